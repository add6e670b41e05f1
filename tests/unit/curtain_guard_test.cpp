// The curtain's deeper panels and its item clicks, as a user meets them: where
// the rows and markers of levels 2 to 4 stand, which screens a click on the
// item of the screen on show opens again, and what the screen being closed
// learns about a change of section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/kind_routines.h"
#include "menus/curtain.h"
#include "unit/curtain_fixture.h"
#include "unit/engine_fixture.h"

namespace {

using platform::ArrowShape;
using platform::ControlArray;
using platform::Label;

using curtain_test::entry;
using curtain_test::T;

class CurtainGuard : public engine_test::EngineFixture {
protected:
    CurtainGuard() : EngineFixture("curtain-guard") {}
    void entries(const std::vector<IndexEntry>& list) {
        curtain_test::set_entries(g, list);
        init_curtain_bar(g);
    }
};

}  // namespace

// Each deeper panel: its rows 15 px apart from 2 px down, the marker of a row
// with children 2 px below the row's top on levels 2 and 3, and no marker on
// level 4; the panel's first row level with the item it drops from.
TEST_F(CurtainGuard, DeeperPanelsPlaceTheirRowsAndMarkers) {
    // Each level: an entry in slot 0 and one with children in slot 2.
    entries({entry(0, 0, 1, 0, "Bar"), entry(1, 1, 10, 1, "Uno", 1), entry(2, 0, 20, 10, "Due a"),
             entry(2, 2, 21, 10, "Due b", 1), entry(3, 0, 30, 21, "Tre a"), entry(3, 2, 31, 21, "Tre b", 1),
             entry(4, 0, 40, 31, "Quattro a"), entry(4, 2, 41, 31, "Quattro b", 1)});
    forms::MainForm& m = g.main;
    g.curtain_levels[0].hovered = 0;
    open_curtain_panel_1(g);
    main_form::voce_tenda_aperta_MouseMove(g, 1);
    main_form::voce_tenda_aperta2_MouseMove(g, 2);
    main_form::voce_tenda_aperta3_MouseMove(g, 2);

    struct Level {
        int level;
        platform::ImageBox* panel;
        ControlArray<Label>* rows;
        ControlArray<ArrowShape>* marks;  // none on level 4
        const platform::Control* from;    // the hovered item above, and its panel
        const platform::Control* from_panel;
        int32_t target;
    } levels[] = {
        {2, &m.tenda2, &m.voce_tenda_aperta2, &m.triangolo2, &m.voce_tenda_aperta[1], &m.tenda1, 21},
        {3, &m.tenda3, &m.voce_tenda_aperta3, &m.triangolo3, &m.voce_tenda_aperta2[2], &m.tenda2, 31},
        {4, &m.tenda4, &m.voce_tenda_aperta4, nullptr, &m.voce_tenda_aperta3[2], &m.tenda3, 41},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        ASSERT_TRUE(l.panel->Visible);
        EXPECT_EQ((*l.rows)[0].Top, 2 * T);
        EXPECT_EQ((*l.rows)[2].Top, 32 * T);
        EXPECT_TRUE((*l.rows)[2].Visible);
        EXPECT_FALSE((*l.rows)[1].Visible);
        // Three rows high, from slot 0 to the highest slot.
        EXPECT_EQ(l.panel->Height, (3 * 15 + 5) * T);
        // The first row stands level with the hovered item above.
        EXPECT_EQ(l.panel->Top + (*l.rows)[0].Top, l.from_panel->Top + l.from->Top);
        if (l.marks) {
            EXPECT_TRUE((*l.marks)[2].Visible);
            EXPECT_EQ((*l.marks)[2].Top, 34 * T);
            EXPECT_FALSE((*l.marks)[0].Visible);
        } else {
            // Level 4 has no markers, whatever the entry's children flag says.
            for (const platform::Control* c : l.panel->children())
                EXPECT_FALSE(c->Visible && dynamic_cast<const ArrowShape*>(c)) << "a marker on the last level";
        }
    }
    EXPECT_EQ(g.curtain_levels[4].items[2].target, 41);
}

// A click on the curtain's item of the screen on show: it opens nothing and the
// curtain stays, except on the main menu, the index, the album and the help
// pages, where it opens that screen again.
TEST_F(CurtainGuard, TheItemOfTheScreenOnShowOpensItAgainOnlyOnFourKinds) {
    entries({entry(0, 0, 1, 0, "Bar"), entry(1, 0, 10, 1, "Dieci")});
    row(0, 10, "menurighe");
    fake_kind("menu");
    struct Case {
        const char* kind;
        bool opens;
    } cases[] = {{"menu", false}, {"scheda_testoimg", false}, {"indice", true}, {"album", true},
                 {"help", true},  {"mainmenu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        calls.clear();
        g.screen_kind = c.kind;
        g.current_code = 10;
        g.current_row = 0;
        g.input_ready = 1;
        g.main.tendina.Visible = true;
        g.curtain_levels[0].hovered = 0;
        open_curtain_panel_1(g);
        main_form::voce_tenda_aperta_Click(g, 0);
        EXPECT_EQ(count("open:menu"), c.opens ? 1 : 0);
        EXPECT_EQ(g.main.tendina.Visible, !c.opens);
        EXPECT_EQ(g.main.tenda1.Visible, !c.opens);
    }
}

// The close routine of the screen on show learns from section_changed whether
// the screen a panel item opens belongs to another section (another parent,
// not 4); a bar item never says so, and the flag is down again afterwards.
TEST_F(CurtainGuard, TheScreenBeingClosedSeesAChangeOfSection) {
    entries({entry(0, 0, 1, 0, "Bar"), entry(1, 0, 10, 1, "Stessa sezione"), entry(1, 1, 30, 1, "Altra sezione"),
             entry(1, 2, 40, 1, "Sotto il quattro"), entry(0, 1, 30, 0, "Bar altra")});
    row(0, 10, "menurighe");
    row(1, 20, "menurighe");
    row(2, 30, "menurighe");
    row(3, 40, "menurighe");
    g.screen_table[0].padre = 5;
    g.screen_table[1].padre = 5;
    g.screen_table[2].padre = 6;
    g.screen_table[3].padre = 4;
    std::vector<int> seen;
    harness::replace_routines(g, "menu",
                              {[](Guide& gg) {
                                   gg.input_ready = 0;
                                   close_current_screen(gg);
                                   gg.screen_kind = "menu";
                                   gg.input_ready = 1;
                               },
                               {},
                               [&seen](Guide& gg) { seen.push_back(gg.section_changed); }});
    struct Case {
        const char* what;
        bool bar;
        int slot;
        int seen;
    } cases[] = {
        {"a screen of the same parent", false, 0, 0},
        {"a screen of another parent", false, 1, 1},
        {"a screen under parent 4", false, 2, 0},
        {"a bar item to another parent", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        g.screen_kind = "menu";
        g.current_code = 20;
        g.current_row = 1;
        g.input_ready = 1;
        g.curtain_levels[0].hovered = 0;
        open_curtain_panel_1(g);
        if (c.bar)
            main_form::voce_tenda_Click(g, c.slot);
        else
            main_form::voce_tenda_aperta_Click(g, c.slot);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.seen);
        EXPECT_EQ(g.section_changed, 0);
    }
}
