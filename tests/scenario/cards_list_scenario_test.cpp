// The text list on the demo's list card and on its card with icon strip and
// list, reached from the "Schede" menu as a user reaches them: the list in
// its place with its rows, a click on a row, the list's arrows, back.
#include <gtest/gtest.h>

#include <string>

#include "demo_cards.h"
#include "engine/history.h"
#include "engine/screen_opener.h"
#include "engine/toolbar.h"
#include "harness/scenario.h"
#include "platform/database.h"

namespace {

using namespace demo::cards;
constexpr int kTwips = 15;

struct Box {
    int x, y, w, h;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

class ListCards {
public:
    ListCards() {
        s.start();
        s.advance(2.0);
    }
    Guide& g() { return s.g(); }

    // Clicks the item of a menu that leads to `target`, at the middle of its
    // hot rectangle in the title's menu table.
    void click_menu_item(int menu, int target) {
        platform::RecordSet rs;
        rs.DatabaseName = g().Data1.DatabaseName;
        ASSERT_TRUE(rs.Open());
        ASSERT_TRUE(rs.query("select x, y, l, a from menu where codice_menu=" + std::to_string(menu) +
                             " and salto=" + std::to_string(target)));
        ASSERT_FALSE(rs.Eof()) << menu << " -> " << target;
        const int x = rs.Fields("x").int32() + rs.Fields("l").int32() / 2;
        const int y = rs.Fields("y").int32() + rs.Fields("a").int32() / 2;
        s.move(x, y);
        s.advance(0.2);
        s.click(x, y);
        s.advance(2.0);
    }
    // From the main menu through "Schede" to one of its cards (the icon-strip group through its menu).
    void open_from_section(int card) {
        click_menu_item(0, kSection);
        ASSERT_EQ(g().current_code, kSection);
        if (card == kStripGroup) {
            click_menu_item(kSection, kStripMenu);
            ASSERT_EQ(g().current_code, kStripMenu);
            click_menu_item(kStripMenu, card);
        } else {
            click_menu_item(kSection, card);
        }
        ASSERT_EQ(g().current_code, card);
        ASSERT_EQ(g().input_ready, 1);
    }
    // A click on row r of the text list, in the middle of its box.
    void click_row(int r) {
        const platform::TreeList& list = g().main.lista_testo;
        int16_t rect[4] = {0, 0, 0, 0};
        ASSERT_TRUE(list.ItemRect(r, 1, rect)) << r;
        ASSERT_GE(rect[1], 0) << "row " << r << " is above the view";
        ASSERT_LE(rect[3] * kTwips, list.Height) << "row " << r << " is below the view";
        s.click(stage(list).x + 40, stage(list).y + (rect[1] + rect[3]) / 2);
        s.advance(2.0);
    }
    // Holds a list arrow down for a while, as a user does.
    void hold(platform::ArrowShape& arrow, double seconds) {
        ASSERT_TRUE(arrow.Visible);
        arrow.MouseDown(1, 0, 0, 0);
        s.advance(seconds);
        arrow.MouseUp(1, 0, 0, 0);
        s.advance(0.1);
    }
    void main_menu() {
        main_form::lbl_mainmenu_Click(g());
        s.advance(1.5);
    }
    void back() {
        main_form::lbl_indietro_Click(g());
        s.advance(2.0);
    }
    Box stage(const platform::Control& c) {
        return {(c.Left - g().stage_left) / kTwips, (c.Top - g().stage_top) / kTwips, c.Width / kTwips,
                c.Height / kTwips};
    }
    std::vector<int32_t> selected_codes() {
        const platform::TreeList& list = g().main.lista_testo;
        std::vector<int32_t> v;
        for (int32_t r = 0; r < list.ListCount(); ++r)
            if (list.Selected(r)) v.push_back(list.ItemData(r));
        return v;
    }
    bool text_shows(const std::string& words) { return g().main.testo[0].Text().find(words) != std::string::npos; }

    harness::Scenario s;
};

}  // namespace

TEST(CardsListScenario, ListCardShowsItsCardsOpensOneAndKeepsTheListThroughBack) {
    ListCards c;
    Guide& g = c.g();
    auto& list = g.main.lista_testo;
    auto& up = g.main.scrollup[1];
    auto& down = g.main.scrolldown[1];

    c.open_from_section(kList);
    ASSERT_EQ(g.screen_kind, "scheda_lista");
    // The card's children in their order, where a card with a list shows it.
    ASSERT_TRUE(list.Visible);
    EXPECT_EQ(c.stage(list), (Box{20, 123, 175, 200}));
    ASSERT_EQ(list.ListCount(), kListChildCount);
    EXPECT_EQ(list.ItemText(0), "Gli Uffizi");
    EXPECT_EQ(list.ItemData(0), kListFirstChild);
    EXPECT_EQ(list.ItemData(kListChildCount - 1), kListFirstChild + kListChildCount - 1);
    EXPECT_TRUE(c.selected_codes().empty());
    // More rows than the list shows: the down arrow, at the list's right edge below it; no up arrow yet.
    EXPECT_TRUE(down.Visible);
    EXPECT_FALSE(up.Visible);
    EXPECT_LT(list.LastVisible(), list.ListCount() - 1);
    c.s.screenshot("cards_list_card");

    // The down arrow held moves the rows up, two at a tick, until the last row is in view.
    c.hold(down, 2.0);
    EXPECT_GT(list.TopIndex(), 0);
    EXPECT_EQ(list.LastVisible(), list.ListCount() - 1);
    EXPECT_TRUE(up.Visible);
    EXPECT_FALSE(down.Visible);
    // The up arrow brings the first rows back: a quick press moves two rows.
    c.hold(up, 0.02);
    const int32_t top = list.TopIndex();
    EXPECT_GT(top, 0);
    EXPECT_TRUE(down.Visible);

    // A row opens its card; the list stays as it was, the clicked row selected.
    const int32_t row = top + 2;
    const int32_t code = list.ItemData(row);
    c.click_row(row);
    ASSERT_EQ(g.current_code, code);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_TRUE(c.text_shows(list.ItemText(row)));
    EXPECT_TRUE(list.Visible);
    EXPECT_EQ(list.ListCount(), kListChildCount);
    EXPECT_EQ(list.TopIndex(), top);
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{code});
    c.s.screenshot("cards_list_card_opened");

    // A second row: another card, and one entry on the history for the first.
    const int32_t other = list.ItemData(row + 1);
    c.click_row(row + 1);
    ASSERT_EQ(g.current_code, other);
    EXPECT_EQ(list.TopIndex(), top);

    // Away to the main menu: no list, no arrows.
    c.main_menu();
    EXPECT_FALSE(list.Visible);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_FALSE(up.Visible);
    EXPECT_FALSE(down.Visible);

    // Back: the card, its list filled again in its place with the card's row selected.
    c.back();
    ASSERT_EQ(g.current_code, other);
    ASSERT_TRUE(list.Visible);
    EXPECT_EQ(c.stage(list), (Box{20, 123, 175, 200}));
    EXPECT_EQ(list.ListCount(), kListChildCount);
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{other});
    EXPECT_TRUE(down.Visible);
    // Back again: the card opened first from the list.
    c.back();
    ASSERT_EQ(g.current_code, code);
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{code});
    EXPECT_TRUE(c.text_shows(list.ItemText(row)));
    // The list card keeps no history entry: back again leads to the menu it was opened from.
    c.back();
    EXPECT_EQ(g.current_code, kSection);
    EXPECT_FALSE(list.Visible);
    EXPECT_FALSE(down.Visible);
}

TEST(CardsListScenario, StripCardListsItsGroupAndChangesTheCardInPlace) {
    ListCards c;
    Guide& g = c.g();
    auto& list = g.main.lista_testo;

    c.open_from_section(kStripGroup);
    ASSERT_EQ(g.screen_kind, "scheda_testo_iconeimg");
    ASSERT_TRUE(list.Visible);
    EXPECT_EQ(c.stage(list), (Box{20, 123, 155, 205}));
    // The group card as a bold header, then its children.
    ASSERT_EQ(list.ListCount(), 4);
    EXPECT_EQ(list.ItemText(0), "Mercati di Toscana");
    EXPECT_TRUE(list.ItemBold(0));
    EXPECT_EQ(list.ItemData(1), kStripChildren[0]);
    EXPECT_FALSE(list.ItemBold(1));
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{kStripGroup});
    // Four rows fit: no arrows.
    EXPECT_FALSE(g.main.scrolldown[1].Visible);
    EXPECT_FALSE(g.main.scrollup[1].Visible);
    c.s.screenshot("cards_strip_card_list");

    // A child's row: the card changes in place, its icons in colour.
    c.click_row(2);
    ASSERT_EQ(g.current_code, kStripChildren[1]);
    EXPECT_EQ(g.screen_kind, "scheda_testo_iconeimg");
    EXPECT_TRUE(c.text_shows("Lucca"));
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{kStripChildren[1]});
    EXPECT_EQ(c.s.rt().focus(), &g.main.testo[0]);  // the keys go to the text beside the list
    EXPECT_NE(g.main.icona_app[6].FileName().find("ico_alb"), std::string::npos);
    EXPECT_NE(g.main.icona_app[1].FileName().find("ico_dis"), std::string::npos);

    // Away and back: the child again, with the group's list and its row selected.
    c.main_menu();
    EXPECT_FALSE(list.Visible);
    c.back();
    ASSERT_EQ(g.current_code, kStripChildren[1]);
    ASSERT_TRUE(list.Visible);
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_EQ(list.ItemText(0), "Mercati di Toscana");
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{kStripChildren[1]});
    // Back once more: the group card the in-place change left.
    c.back();
    ASSERT_EQ(g.current_code, kStripGroup);
    EXPECT_EQ(c.selected_codes(), std::vector<int32_t>{kStripGroup});
}

// Whatever screen comes next, the list goes with the card that showed it.
TEST(CardsListScenario, EveryCloseThatFindsTheListHidesIt) {
    const int from[] = {kList, kStripGroup};
    const int to[] = {kQuotations, kFourTexts, kIconText, kMenuPicture, kDouble, kNarrated};
    for (int card : from) {
        for (int next : to) {
            SCOPED_TRACE(std::to_string(card) + " -> " + std::to_string(next));
            ListCards c;
            Guide& g = c.g();
            ASSERT_TRUE(jump_to_code(g, card, {.skip_lead_in = true}));
            c.s.advance(1.5);
            ASSERT_TRUE(g.main.lista_testo.Visible);
            ASSERT_TRUE(jump_to_code(g, next, {.skip_lead_in = true}));
            c.s.advance(1.5);
            ASSERT_EQ(g.current_code, next);
            EXPECT_FALSE(g.main.lista_testo.Visible);
            EXPECT_EQ(g.main.lista_testo.ListCount(), 0);
        }
    }
}

// The list that a screen before left on show over a card, with its arrows: when the
// card closes for the next screen, it takes the list away.
TEST(CardsListScenario, ACardThatFindsTheListOnShowHidesItWhenItCloses) {
    struct Case {
        int card;
        const char* kind;
    } cases[] = {
        {kMenuPicture, "scheda_menu_img"},   {kIconText, "scheda_testoicone"},   {kStripGroup, "scheda_testo_iconeimg"},
        {kNarrated, "scheda_audiotestoimg"}, {kDouble, "scheda_doppiotestoimg"}, {kFourTexts, "scheda_testi_multipli"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        ListCards c;
        Guide& g = c.g();
        platform::TreeList& list = g.main.lista_testo;
        ASSERT_TRUE(jump_to_code(g, k.card, {.skip_lead_in = true}));
        ASSERT_TRUE(c.s.advance_until([&] { return g.screen_kind == k.kind && g.input_ready == 1; }, 10.0))
            << "on show: " << g.screen_kind;
        ASSERT_EQ(g.keep_mode, 0);
        if (list.ListCount() == 0) list.AddItem("Gli Uffizi");
        list.Visible = true;
        g.main.scrolldown[1].Visible = true;
        g.main.scrollup[1].Visible = true;
        c.main_menu();
        ASSERT_EQ(g.screen_kind, "mainmenu");
        EXPECT_FALSE(list.Visible);
        EXPECT_EQ(list.ListCount(), 0);
        EXPECT_FALSE(g.main.scrolldown[1].Visible);
        EXPECT_FALSE(g.main.scrollup[1].Visible);
    }
}

TEST(CardsListScenario, IconTextCardNamesTheIconUnderThePointerAndOpensItsPicture) {
    ListCards c;
    Guide& g = c.g();
    ASSERT_TRUE(jump_to_code(g, kIconText, {.skip_lead_in = true}));
    c.s.advance(1.5);
    ASSERT_EQ(g.screen_kind, "scheda_testoicone");
    auto& caption = g.main.didascalia;

    // Over the first icon (stage 200, 360, 44 x 44): the lens, the card's title under the icons.
    c.s.move(222, 382);
    c.s.advance(0.2);
    EXPECT_EQ(g.cursor_kind, 2);
    EXPECT_EQ(g.hovered_icon_order, 1);
    EXPECT_EQ(g.hovered_target, kIconText);
    ASSERT_TRUE(caption.Visible);
    EXPECT_EQ(caption.Caption, "Il Palio di Siena");
    EXPECT_EQ(caption.Left, g.caption_left);
    EXPECT_EQ(caption.Top, g.caption_top);
    // Straight onto the second icon, which leads to the same card: its own picture number.
    c.s.move(282, 382);
    c.s.advance(0.2);
    EXPECT_EQ(g.hovered_icon_order, 2);
    EXPECT_EQ(caption.Left, g.caption_left);
    // Off the icons: no caption, no target, no picture, the default cursor.
    c.s.move(100, 300);
    c.s.advance(0.2);
    EXPECT_FALSE(caption.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.hovered_icon_order, -1);
    EXPECT_EQ(g.cursor_kind, 0);

    // A click on the third icon shows its picture full screen.
    c.s.move(342, 382);
    c.s.advance(0.2);
    c.s.click(342, 382);
    c.s.advance(1.0);
    EXPECT_TRUE(g.main.fullpict.Visible);
    EXPECT_NE(g.main.imgfull.FileName().find("palio3n.jpg"), std::string::npos) << g.main.imgfull.FileName();
}

// Rows that the screen before kept on show (keep::list) do not mix with the list card's own.
TEST(CardsListScenario, ListCardListsOnlyItsOwnCardsAfterAKeptList) {
    ListCards c;
    Guide& g = c.g();
    auto& list = g.main.lista_testo;
    list.AddItem("riga rimasta");
    list.set_ItemData(0, 9999);
    list.Visible = true;
    g.keep_mode = keep::list;
    ASSERT_TRUE(jump_to_code(g, kList, {.skip_lead_in = true}));
    c.s.advance(1.5);
    ASSERT_EQ(g.screen_kind, "scheda_lista");
    ASSERT_EQ(list.ListCount(), kListChildCount);
    EXPECT_EQ(list.ItemData(0), kListFirstChild);
}

// A "testo" card lists only itself, beside its text, with no arrows and no row selected.
TEST(CardsListScenario, PlainTextCardListsItselfWithoutSelection) {
    const std::string title = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(title, "UPDATE struttura SET tipo = 'testo' WHERE codice = 532;"), "");
    harness::Scenario s(title);
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, 532, {.skip_lead_in = true}));
    s.advance(1.5);
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    const auto& list = g.main.lista_testo;
    ASSERT_TRUE(list.Visible);
    EXPECT_EQ((list.Left - g.stage_left) / kTwips, 20);
    EXPECT_EQ((list.Top - g.stage_top) / kTwips, 123);
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.ItemData(0), 532);
    EXPECT_FALSE(list.Selected(0));
    EXPECT_FALSE(g.main.scrollup[1].Visible);
    EXPECT_FALSE(g.main.scrolldown[1].Visible);
}

// The text list shows whole rows, wherever a user meets it: on the list card at its first rows and
// scrolled, on a card opened from it (the list kept) and on a card of the group opened afresh (the
// list placed again), and so does the index's list. The last row in view ends at the list's foot:
// none is cut through.
TEST(CardsListScenario, EveryListShowsWholeRowsToItsFoot) {
    ListCards c;
    Guide& g = c.g();
    auto last_row_ends_at_foot = [&](const platform::TreeList& list, const char* where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(list.Visible);
        ASSERT_LT(list.LastVisible(), list.ListCount() - 1) << "every row fits: none to cut";
        int16_t rect[4] = {0, 0, 0, 0};
        ASSERT_TRUE(list.ItemRect(list.LastVisible(), 1, rect));
        EXPECT_EQ(rect[3], list.Height / kTwips)
            << "row " << list.LastVisible() << " (" << rect[1] << " .. " << rect[3] << ") cut by the list's foot";
    };
    const platform::TreeList& list = g.main.lista_testo;
    c.open_from_section(kList);
    last_row_ends_at_foot(list, "the list card");
    c.hold(g.main.scrolldown[1], 0.02);
    ASSERT_GT(list.TopIndex(), 0);
    last_row_ends_at_foot(list, "the list card, scrolled");
    c.s.screenshot("cards_list_whole_rows");
    c.click_row(list.TopIndex() + 1);
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    last_row_ends_at_foot(list, "a card opened from the list");

    c.main_menu();
    ASSERT_TRUE(c.s.open_code(535, 2.0));
    ASSERT_EQ(g.current_code, 535);
    last_row_ends_at_foot(list, "a card of the list opened afresh");

    main_form::lbl_indice_Click(g);
    c.s.advance(3.0);
    ASSERT_EQ(g.screen_kind, "indice");
    platform::TreeList& index = g.main.listaindice;
    ASSERT_GT(index.ListCount(), 0);
    // Its sections opened until the rows run past its foot.
    for (int32_t r = 0; r < index.ListCount() && index.LastVisible() >= index.ListCount() - 1; ++r)
        if (index.ChildCount(r) > 0) index.set_Expanded(r, true);
    last_row_ends_at_foot(index, "the index");
}
