// The text list: what fill_text_list puts in it, the click rules, the scroll
// step and the arrows.
#include "text/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/history.h"
#include "engine/screen_names.h"
#include "unit/db_fixture.h"
#include "unit/engine_fixture.h"

namespace {

// One row of the struttura table: its code, its parent's code, its tipo key and its ord_indice
// place among its siblings.
struct Screen {
    int32_t code, parent;
    const char* tipo;
    int ord;
};

const std::vector<Screen>& screens() {
    // The tree gives each fill rule its own cases. Sibling ord values run against code order (701
    // and 702, 3411 and 3412, 91 and 92), so a list sorted by code instead of ord_indice shows as
    // a failure.
    static const std::vector<Screen> s = {
        // A group with header ("testo+icone+lista").
        {7, 0, "menurighe", 1},
        {70, 7, "testo+icone+lista", 1},
        {702, 70, "testo+icone+lista", 2},
        {701, 70, "testo+icone+lista", 1},
        {703, 70, "testo+img", 3},
        // A lone card ("testo").
        {8, 0, "menurighe", 2},
        {80, 8, "testo", 1},
        // Chapters 3141..3145 under 314, all under 31.
        {31, 0, "menurighe", 3},
        {314, 31, "menurighe", 1},
        {315, 31, "menurighe", 2},
        {3141, 314, "menurighe", 1},
        {3142, 314, "menurighe", 2},
        {31411, 3141, "testo+lista", 1},
        {31412, 3141, "testo+img", 2},
        {31421, 3142, "testo+lista", 1},
        {3151, 315, "testo+lista", 1},
        // Codes beginning 341.
        {34, 0, "menurighe", 4},
        {341, 34, "testo+lista", 1},
        {3411, 341, "testo+lista", 2},
        {3412, 341, "testo+lista", 1},
        {342, 34, "menurighe", 2},
        {3421, 342, "testo+img", 1},
        // The plain rule.
        {9, 0, "menurighe", 5},
        {91, 9, "testo+lista", 2},
        {92, 9, "testo+lista", 1},
        {93, 9, "testo+img", 3},
        {95, 0, "menu+lista", 6},
    };
    return s;
}

class TextList : public engine_test::EngineFixture {
protected:
    // A scratch directory that holds the database file for the fixture's lifetime.
    TempDir db_dir;
    TextList() : EngineFixture("textlist") {}

    // Each screen goes both into the SQL for struttura and into g.screen_table at the same index,
    // with testo set to "T" plus the code. The database and the in-memory table therefore agree,
    // and fill() relies on that to check each row's text against its data.
    void SetUp() override {
        std::string sql;
        int i = 0;
        for (const Screen& s : screens()) {
            sql += "insert into struttura (codice, prefisso, testo, padre, tipo, ord_indice) values (" +
                   std::to_string(s.code) + ", 'p', 'T" + std::to_string(s.code) + "', " + std::to_string(s.parent) +
                   ", '" + s.tipo + "', " + std::to_string(s.ord) + ");";
            row(i, s.code, s.tipo);
            g.screen_table[i].padre = s.parent;
            g.screen_table[i].testo = "T" + std::to_string(s.code);
            ++i;
        }
        const std::string db = db_dir.file("t.mdb");
        // A database that cannot be built or opened stops SetUp, so no test runs against unopened
        // record sets.
        ASSERT_TRUE(make_fixture_db(db, sql));
        ASSERT_NO_FATAL_FAILURE(open_record_sets(g, db));
    }

    // Linear search over the first 601 slots of screen_table. Returns -1 when the code is absent.
    int16_t row_of(int32_t code) const {
        for (int i = 0; i < 601; ++i)
            if (g.screen_table[i].codice == code) return int16_t(i);
        return -1;
    }

    // The rows of the list as "T<code>" texts, a header marked with "*".
    std::vector<std::string> fill(int32_t current, int32_t padre) {
        // current_row is looked up from the code, as the engine has it for a card on show. The
        // list is cleared first so only this call's rows are read back.
        g.current_code = current;
        g.current_row = row_of(current);
        g.main.lista_testo.Clear();
        fill_text_list(g, padre);
        std::vector<std::string> out;
        const platform::TreeList& l = g.main.lista_testo;
        for (int32_t r = 0; r < l.ListCount(); ++r) {
            // Every row must show its card's text and be bold exactly when its font is 10 point,
            // which is how a header is told apart. A header is written with a leading asterisk.
            EXPECT_EQ(l.ItemText(r), "T" + std::to_string(l.ItemData(r)));
            EXPECT_EQ(l.ItemBold(r), l.ItemFontSize(r) == 10.0);
            out.push_back((l.ItemBold(r) ? "*" : "") + std::to_string(l.ItemData(r)));
        }
        return out;
    }
};

TEST_F(TextList, FillRules) {
    struct Case {
        int32_t current, padre;
        std::vector<std::string> rows;
        // group_code is reset to -1 before each case, so -1 here means the fill left it unwritten.
        int32_t group_code;  // -1: not written
    };
    // Rule 4 worked through: for 3411 with padre 341, the parent 341 is testo+lista, so it heads
    // the list and group_code becomes 341, then its children follow by ord, 3412 before 3411. Rule
    // 3 for 31411 gathers the testo+lista cards under 3141 and 3142 and leaves out 31412, a
    // testo+img. Card 95 has no children, so it lists nothing.
    const std::vector<Case> cases = {
        // 1: a member of a header group (its parent is the group card) and the group card itself.
        {701, 70, {"*70", "701", "702"}, 70},
        {70, 7, {"*70", "701", "702"}, 70},
        // 2: a "testo" card lists itself.
        {80, 8, {"80"}, -1},
        // 3: parents 3141..3145 list the chapters of the grandparent, no header.
        {31411, 3141, {"31411", "31421"}, -1},
        // 4: codes beginning 341: the parent as header when it is "testo+lista", else the card.
        {3411, 341, {"*341", "3412", "3411"}, 341},
        {341, 34, {"*341", "3412", "3411"}, 341},
        // 5: the "testo+lista" children of padre, in ord_indice order.
        {91, 9, {"92", "91"}, -1},
        {95, 95, {}, -1},
    };
    for (const Case& c : cases) {
        g.group_code = -1;
        EXPECT_EQ(fill(c.current, c.padre), c.rows) << "card " << c.current;
        EXPECT_EQ(g.group_code, c.group_code) << "card " << c.current;
    }
    // After every rule the list's item colour is white.
    EXPECT_EQ(g.main.lista_testo.ItemColor, platform::rgb(255, 255, 255));
}

TEST_F(TextList, AFailedQueryKeepsTheRowsBeforeIt) {
    // With Data1 closed, rule 5's query fails and yields no rows, while rule 1 still fills because
    // it reads through Data2.
    g.Data1.Close();  // rule 5 queries through Data1
    EXPECT_TRUE(fill(91, 9).empty());
    EXPECT_EQ(fill(701, 70), (std::vector<std::string>{"*70", "701", "702"}));  // Data2 still answers
}

TEST_F(TextList, ClickOpensAnotherCardOnceAndKeepsTheListForCardsWithAList) {
    fake_kind(kind::scheda_lista);
    fake_kind(kind::scheda_testoimg);
    g.screen_kind = kind::scheda_testoimg;
    g.input_ready = 1;
    fill(91, 9);  // rows 92, 91
    platform::TreeList& l = g.main.lista_testo;
    const int before = g.history_count;

    // Row 1 holds card 91, the one on show, so the click neither pushes history nor opens
    // anything.
    l.ListIndex = 1;  // the card on show: nothing
    lista_testo_Click(g);
    EXPECT_EQ(g.history_count, before);
    EXPECT_TRUE(calls.empty());

    l.ListIndex = 0;
    lista_testo_Click(g);
    // Row 0 is card 92, a testo+lista card, so the list is kept (keep::list), one history entry is
    // added and input_ready is back to 1 once the change has settled.
    settle();
    EXPECT_EQ(g.current_code, 92);
    EXPECT_EQ(g.keep_mode, keep::list);
    EXPECT_EQ(g.history_count, before + 1);
    EXPECT_EQ(g.input_ready, 1);
}

TEST_F(TextList, ClickOnACodeWithoutAScreenOrNotPositiveChangesNothing) {
    fake_kind(kind::scheda_lista);
    for (const char* k : {kind::scheda_lista, kind::scheda_testo_iconeimg}) {
        g.screen_kind = k;
        g.input_ready = 1;
        fill(91, 9);
        platform::TreeList& l = g.main.lista_testo;
        const int before = g.history_count;
        // 0 and -5 are not positive and 99999 has no row. On both screen kinds each must leave the
        // current card, the history and input_ready untouched.
        for (int32_t data : {0, -5, 99999}) {
            l.set_ItemData(0, data);
            l.ListIndex = 0;
            lista_testo_Click(g);
            EXPECT_EQ(g.current_code, 91) << k << " " << data;
            EXPECT_EQ(g.history_count, before) << k << " " << data;
            EXPECT_EQ(g.input_ready, 1);
        }
    }
}

TEST_F(TextList, ATargetWithoutAListGivesAFullChangeOfScreen) {
    fake_kind(kind::scheda_lista);
    fake_kind(kind::scheda_testoimg);
    g.screen_kind = kind::scheda_lista;
    g.input_ready = 1;
    fill(91, 9);
    // A third row is added by hand for card 93, a testo+img card that fill_text_list does not
    // list.
    g.main.lista_testo.AddItem("T93");
    g.main.lista_testo.set_ItemData(2, 93);  // "testo+img"
    g.main.lista_testo.ListIndex = 2;
    lista_testo_Click(g);
    settle();
    EXPECT_EQ(g.current_code, 93);
    // Card 93 has no list, so nothing is kept across the change.
    EXPECT_EQ(g.keep_mode, keep::nothing);
}

TEST_F(TextList, ScrollStepsAndArrows) {
    platform::TreeList& l = g.main.lista_testo;
    // The list is 60 pixels tall, too short for 30 rows of 8 point, so at first only the down
    // arrow shows.
    l.Move(20 * 15, 100 * 15, 175 * 15, 60 * 15);
    for (int i = 0; i < 30; ++i) {
        l.AddItem("row " + std::to_string(i));
        l.set_ItemFontSize(i, 8.0);
    }
    g.screen_kind = kind::scheda_lista;
    update_text_list_arrows(g);
    EXPECT_FALSE(g.main.scrollup[1].Visible);
    EXPECT_TRUE(g.main.scrolldown[1].Visible);
    // The arrows sit 12 pixels in from the list's right edge, the up arrow 8 pixels above its top
    // and the down arrow 8 pixels below its bottom.
    EXPECT_EQ(g.main.scrollup[1].Left, l.Left + l.Width - 12 * g.twips_per_pixel_x);
    EXPECT_EQ(g.main.scrollup[1].Top, l.Top - 8 * g.twips_per_pixel_y);
    EXPECT_EQ(g.main.scrolldown[1].Top, l.Top + l.Height + 8 * g.twips_per_pixel_y);

    // Direction 2 scrolls up and 1 scrolls down. A tick moves TopIndex by two rows and stops at
    // either end: up from 0 stays 0, and up from 1 goes to 0.
    g.list_scroll_direction = 2;  // up at the top stays 0
    timer_scroll_lista_Timer(g);
    EXPECT_EQ(l.TopIndex(), 0);
    g.list_scroll_direction = 1;
    timer_scroll_lista_Timer(g);
    EXPECT_EQ(l.TopIndex(), 2);
    EXPECT_TRUE(g.main.scrollup[1].Visible);
    // Thirty ticks are more than the rows need. At the end the last row is visible and the down
    // arrow hides.
    for (int i = 0; i < 30; ++i) timer_scroll_lista_Timer(g);  // held to the end
    EXPECT_EQ(l.LastVisible(), 29);
    EXPECT_FALSE(g.main.scrolldown[1].Visible);
    l.set_TopIndex(1);
    g.list_scroll_direction = 2;
    timer_scroll_lista_Timer(g);
    EXPECT_EQ(l.TopIndex(), 0);
    EXPECT_FALSE(g.main.scrollup[1].Visible);

    // Another screen kind: the tick moves nothing.
    g.screen_kind = kind::mainmenu;
    // The tick scrolls only on list screen kinds, so on mainmenu TopIndex stays 0.
    g.list_scroll_direction = 1;
    timer_scroll_lista_Timer(g);
    EXPECT_EQ(l.TopIndex(), 0);
}

TEST_F(TextList, TheDownArrowStaysWhileTheLastRowIsCutOffByMoreThanThreePixels) {
    platform::TreeList& l = g.main.lista_testo;
    l.AddItem("a");
    l.AddItem("b");
    const double h = l.row_height(0) + l.row_height(1);
    // The list is h minus cut pixels tall, so the last row loses cut pixels: 0 and 3 leave the
    // down arrow hidden, 4 shows it.
    for (int cut : {0, 3, 4}) {
        l.Height = int32_t((h - cut) * g.twips_per_pixel_y);
        update_text_list_arrows(g);
        EXPECT_EQ(g.main.scrolldown[1].Visible, cut > 3) << cut;
    }
}

TEST_F(TextList, IndexListArrowsHideAtTheLastShownRow) {
    platform::TreeList& l = g.main.listaindice;
    // The index list is three rows tall and holds five rows, so only the down arrow shows at
    // first. One down tick on the indice screen moves TopIndex to 2, which shows rows 2 to 4, so
    // the arrows swap.
    l.Height = int32_t(l.row_height(0) * 3 * g.twips_per_pixel_y);
    for (int i = 0; i < 5; ++i) l.AddItem("r");
    update_index_list_arrows(g);
    EXPECT_TRUE(g.main.scrolldown[1].Visible);
    EXPECT_FALSE(g.main.scrollup[1].Visible);
    g.screen_kind = kind::indice;
    g.list_scroll_direction = 1;
    timer_scroll_lista_Timer(g);
    EXPECT_FALSE(g.main.scrolldown[1].Visible);
    EXPECT_TRUE(g.main.scrollup[1].Visible);
}

}  // namespace
