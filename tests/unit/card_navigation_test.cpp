#include "engine/card_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_fixture.h"
#include "engine/screen_opener.h"
#include "unit/engine_fixture.h"

namespace {

struct Screen {
    int32_t code;
    int32_t parent;
    const char* tipo;
    int scorrimento;
    int ord;
};

// Families of cards:
//  1 > 11, 12, 13 in the sequence (order 12, 11, 13 by ord_indice then codice), 14 left out;
//  4 > 41 and the grouping 42, whose first child is 421;
//  31 > the list 314 (its card 31411 sits under the list 3141) and the grouping 3142, which leads to 31411;
//  5 > 5001..5035, more cards than a sequence holds;
//  8 > the card 81 and the slide show 82.
std::vector<Screen> screens() {
    std::vector<Screen> s = {
        {1, 0, "menurighe", 0, 1},        {11, 1, "testo+img", 1, 2},         {12, 1, "testo+img", 1, 1},
        {13, 1, "testo+img", 1, 2},       {14, 1, "testo+img", 0, 0},         {4, 0, "menurighe", 0, 2},
        {41, 4, "testo+img", 1, 1},       {42, 4, "raggruppamento", 1, 2},    {421, 42, "testo+img", 1, 1},
        {31, 0, "menurighe", 0, 3},       {314, 31, "testo+lista", 1, 1},     {3141, 314, "testo+lista", 1, 1},
        {31411, 3141, "testo+img", 1, 1}, {3142, 31, "raggruppamento", 1, 2}, {315, 31, "testo+img", 0, 3},
        {5, 0, "menurighe", 0, 4},        {8, 0, "menurighe", 0, 5},          {81, 8, "testo+img", 1, 1},
        {82, 8, "slide", 1, 2},
    };
    for (int32_t c = 5001; c <= 5035; ++c) s.push_back({c, 5, "testo+img", 1, int(c - 5000)});
    return s;
}

class CardNavigation : public engine_test::EngineFixture {
protected:
    TempDir db_dir;

    CardNavigation() : EngineFixture("cardnav") {}

    void SetUp() override {
        std::string sql;
        int i = 0;
        for (const Screen& s : screens()) {
            sql += "insert into struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) values (" +
                   std::to_string(s.code) + ", 'p', 't', " + std::to_string(s.parent) + ", '" + s.tipo + "', " +
                   std::to_string(s.scorrimento) + ", " + std::to_string(s.ord) + ");";
            row(i, s.code, s.tipo);
            g.screen_table[i].padre = s.parent;
            ++i;
        }
        const std::string db = db_dir.file("t.mdb");
        ASSERT_TRUE(make_fixture_db(db, sql));
        g.Data1.DatabaseName = db;
        ASSERT_TRUE(g.Data1.Open());
        fake_kind("scheda_testoimg");
        fake_kind("slide_audio");
    }

    // What a card's build does with the sequence.
    void built() {
        load_card_sequence(g);
        place_card_navigation(g);
    }
    void show(int32_t code) {
        ASSERT_TRUE(jump_to_code(g, code, {.push = false}));
        settle();
        built();
    }
    void click(void (*handler)(Guide&)) {
        handler(g);
        settle();
        built();
    }
    std::vector<int32_t> sequence() const {
        return {g.sequence_codes.begin() + 1, g.sequence_codes.begin() + 1 + g.sequence_count};
    }
    bool arrows_shown() const { return g.main.next_scheda.Visible && g.main.previous_scheda.Visible; }
};

}  // namespace

TEST_F(CardNavigation, TheSequenceIsTheSiblingsInTheListInDisplayOrder) {
    struct Case {
        int32_t card;
        int32_t group;
        std::vector<int32_t> codes;
    } cases[] = {
        {11, 11, {12, 11, 13}},    {14, 14, {12, 11, 13}},  // a card left out of the sequence still shows the arrows
        {421, 42, {41, 42}},                                // under a grouping the grouping stands for the card
        {31411, 314, {314, 3142}},                          // under a list whose code begins with 314 the group is 314
        {81, 81, {81, 82}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        show(c.card);
        EXPECT_EQ(g.group_code, c.group);
        EXPECT_EQ(sequence(), c.codes);
        EXPECT_EQ(g.target_row, find_screen_row(g, c.group));
        EXPECT_TRUE(arrows_shown());
    }
    // A list parent leaves its code in hovered_target.
    show(31411);
    EXPECT_EQ(g.hovered_target, 3141);
}

TEST_F(CardNavigation, NoArrowsWithoutASecondCard) {
    // Under the main menu no sibling of the menu 1 takes part in a sequence.
    g.current_code = 1;
    g.current_row = find_screen_row(g, 1);
    built();
    EXPECT_EQ(g.sequence_count, 0);
    EXPECT_FALSE(arrows_shown());

    // The group row 314 missing from the screen table: no sequence, no arrows, the clicks do nothing.
    show(31411);
    ASSERT_TRUE(arrows_shown());
    g.screen_table[find_screen_row(g, 314)] = ScreenRow{};
    built();
    EXPECT_EQ(g.sequence_count, 0);
    EXPECT_FALSE(arrows_shown());
    calls.clear();
    click(main_form::next_scheda_Click);
    click(main_form::previous_scheda_Click);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.current_code, 31411);
}

TEST_F(CardNavigation, NextAndPreviousWrapAroundAtBothEnds) {
    show(12);
    click(main_form::previous_scheda_Click);
    EXPECT_EQ(g.current_code, 13);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.current_code, 12);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.current_code, 11);
    EXPECT_EQ(g.current_row, find_screen_row(g, 11));
    click(main_form::previous_scheda_Click);
    EXPECT_EQ(g.current_code, 12);
    // Plain cards are not recorded on the history.
    EXPECT_EQ(g.history_count, 0);

    // With two cards both arrows open the other one.
    show(81);
    click(main_form::previous_scheda_Click);
    EXPECT_EQ(g.current_code, 82);
}

TEST_F(CardNavigation, AGroupingOpensItsFirstChild) {
    show(41);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.current_code, 421);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.current_code, 41);
    click(main_form::previous_scheda_Click);
    EXPECT_EQ(g.current_code, 421);

    // 3142 leads to 31411, the card on show: next opens it again, previous does nothing.
    show(31411);
    calls.clear();
    click(main_form::next_scheda_Click);
    EXPECT_EQ(count("build:scheda_testoimg:31411"), 1);
    calls.clear();
    click(main_form::previous_scheda_Click);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.current_code, 31411);
}

TEST_F(CardNavigation, OnlyASlideShowTargetIsRecordedOnTheHistory) {
    show(81);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.screen_kind, "slide_audio");
    ASSERT_EQ(g.history_count, 1);
    EXPECT_EQ(g.history[0].code, 81);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.current_code, 81);
    EXPECT_EQ(g.history_count, 1);
}

TEST_F(CardNavigation, ASequenceKeepsThirtyCards) {
    show(5001);
    EXPECT_EQ(g.sequence_count, kSequenceCapacity);
    EXPECT_EQ(g.sequence_codes[kSequenceCapacity], 5030);
    show(5030);
    click(main_form::next_scheda_Click);
    EXPECT_EQ(g.current_code, 5001);
    // A card beyond the thirty is not in the sequence: its arrows do nothing.
    show(5031);
    EXPECT_TRUE(arrows_shown());
    calls.clear();
    click(main_form::next_scheda_Click);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.current_code, 5031);
}

TEST_F(CardNavigation, ClicksWaitForInputButTheHoverDoesNot) {
    show(11);
    g.input_ready = 0;
    g.hovered_target = 0;
    calls.clear();
    click(main_form::next_scheda_Click);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.hovered_target, 11);

    g.cursor_kind = 0;
    main_form::previous_scheda_MouseMove(g, 0, 0, 0, 0);
    EXPECT_EQ(g.cursor_kind, 1);
    g.cursor_kind = 0;
    main_form::next_scheda_MouseMove(g, 0, 0, 0, 0);
    EXPECT_EQ(g.cursor_kind, 1);
}

TEST_F(CardNavigation, ArrowsSitTopRightAndLowerOnA640Display) {
    g.stage_left = 150;
    g.stage_top = 300;
    show(11);
    EXPECT_EQ(g.main.next_scheda.Left, 615 * 15 + 150);
    EXPECT_EQ(g.main.next_scheda.Top, 25 * 15 + 300);
    EXPECT_EQ(g.main.previous_scheda.Left, 600 * 15 + 150);
    EXPECT_EQ(g.main.previous_scheda.Top, 25 * 15 + 300);
    hide_card_navigation(g);
    EXPECT_FALSE(g.main.next_scheda.Visible);
    EXPECT_FALSE(g.main.previous_scheda.Visible);
    // The sequence stays for the next build.
    EXPECT_EQ(g.sequence_count, 3);

    platform::Runtime wide{{.headless = true, .screen_width = 800, .screen_height = 600}};
    WiredGuide w{wide};
    w.sequence_count = 2;
    place_card_navigation(w);
    EXPECT_EQ(w.main.next_scheda.Top, 20 * 15);
    EXPECT_EQ(w.main.previous_scheda.Top, 20 * 15);
    EXPECT_EQ(w.main.next_scheda.Left, 615 * 15);
    EXPECT_TRUE(w.main.next_scheda.Visible);
}
