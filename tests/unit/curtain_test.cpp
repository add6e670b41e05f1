#include "menus/curtain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/wired_guide.h"
#include "unit/curtain_fixture.h"

namespace {

using curtain_test::entry;
using curtain_test::T;

// A guide on a display `width` pixels wide with the given index entries.
struct Rig {
    std::unique_ptr<platform::Runtime> rt;
    std::unique_ptr<WiredGuide> g;
    explicit Rig(int width, const std::vector<IndexEntry>& entries) {
        platform::RuntimeOptions o;
        o.headless = true;
        o.screen_width = width;
        o.screen_height = 480;
        rt = std::make_unique<platform::Runtime>(o);
        g = std::make_unique<WiredGuide>(*rt);
        g->main.Width = rt->screen_width_twips();
        g->main.Height = rt->screen_height_twips();
        curtain_test::set_entries(*g, entries);
    }
};

}  // namespace

TEST(CurtainBar, ItemsArePlacedByScreenWidthAndPosition) {
    struct Case {
        int width, first, gap;
    };
    for (Case c : {Case{640, 10, 20}, Case{641, 50, 18}, Case{800, 50, 18}}) {
        SCOPED_TRACE(c.width);
        // Out of table order; a level-1 entry with a bar slot's posizione; a code above 16 bits.
        Rig r(c.width, {entry(0, 1, 40000, 0, "Seconda voce lunga"), entry(1, 2, 7, 40000, "Figlio"),
                        entry(0, 0, 5, 0, "Prima")});
        Guide& g = *r.g;
        init_curtain_bar(g);
        forms::MainForm& m = g.main;
        EXPECT_EQ(g.curtain_top_count, 2);
        EXPECT_EQ(g.curtain_levels[0].items[0].target, 5);
        EXPECT_EQ(g.curtain_levels[0].items[1].target, 40000);
        EXPECT_EQ(m.voce_tenda[0].Caption, "Prima");
        EXPECT_TRUE(m.voce_tenda[1].Visible);
        EXPECT_FALSE(m.voce_tenda[2].Visible);
        EXPECT_FALSE(m.voce_tenda[0].FontBold);
        EXPECT_DOUBLE_EQ(m.voce_tenda[0].FontSize, 8.25);
        EXPECT_EQ(m.voce_tenda[0].Left, c.first * T);
        EXPECT_EQ(m.voce_tenda[1].Left, m.voce_tenda[0].Left + m.voce_tenda[0].Width + c.gap * T);
        EXPECT_GT(m.voce_tenda[1].Width, m.voce_tenda[0].Width);  // placed by its own text width
        EXPECT_EQ(m.voce_tenda[1].Top, 7 * T);
        EXPECT_EQ(m.tendina.Width, c.width * T);
        EXPECT_EQ(m.tendina.Height, 25 * T);
        EXPECT_EQ(m.Line1.X2, c.width * T);
        EXPECT_EQ(m.Line1.Y1, 24 * T);
        EXPECT_FALSE(m.tendina.Visible);
        EXPECT_EQ(m.triangolo2[15].Width, 6 * T);
        EXPECT_EQ(m.voce_tenda_aperta3[0].FontName, "Arial");
    }
}

TEST(CurtainBar, DuplicatesMissingAndStrayEntries) {
    // Two entries in slot 0: the later owns it and both are counted.
    Rig dup(640, {entry(0, 0, 1, 0, "Uno"), entry(0, 0, 2, 0, "Due")});
    init_curtain_bar(*dup.g);
    EXPECT_EQ(dup.g->curtain_top_count, 2);
    EXPECT_EQ(dup.g->main.voce_tenda[0].Caption, "Due");
    EXPECT_EQ(dup.g->curtain_levels[0].items[0].target, 2);

    // No level-0 entry: no item.
    Rig none(640, {entry(1, 0, 1, 0, "Figlio")});
    init_curtain_bar(*none.g);
    EXPECT_EQ(none.g->curtain_top_count, 0);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(none.g->main.voce_tenda[i].Visible) << i;

    // A posizione beyond the eight labels is left out, and nothing breaks.
    Rig stray(640, {entry(0, 9, 1, 0, "Fuori"), entry(0, -1, 2, 0, "Prima"), entry(0, 0, 3, 0, "Dentro")});
    init_curtain_bar(*stray.g);
    EXPECT_EQ(stray.g->curtain_top_count, 1);
    EXPECT_EQ(stray.g->curtain_levels[0].items[0].target, 3);
}

TEST(CurtainPanels, RowsSlotsAndMarkers) {
    Rig r(640, {entry(0, 0, 40000, 0, "Menu"), entry(1, 3, 41000, 40000, "Solo nello slot tre", 1),
                entry(2, 0, 9, 40000, "Altro livello"), entry(1, 1, 42000, 40000, "Seconda", 2),
                entry(2, 0, 50, 41000, "Sotto", 1), entry(3, 0, 60, 50, "Terzo", 1), entry(4, 0, 70, 60, "Quarto", 1)});
    Guide& g = *r.g;
    forms::MainForm& m = g.main;
    init_curtain_bar(g);
    g.curtain_levels[0].hovered = 0;
    g.input_ready = 1;
    open_curtain_panel_1(g);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(m.tenda1.Visible);
    // The height follows the highest slot: (3 + 1) x 15 + 5.
    EXPECT_EQ(m.tenda1.Height, 65 * T);
    EXPECT_EQ(m.voce_tenda_aperta[3].Top, 50 * T);
    EXPECT_EQ(g.curtain_levels[1].items[3].target, 41000);
    EXPECT_FALSE(m.voce_tenda_aperta[0].Visible);  // the level-2 entry with this padre is not listed
    EXPECT_TRUE(m.triangolo[3].Visible);
    EXPECT_EQ(m.triangolo[3].Top, 51 * T);
    EXPECT_FALSE(m.triangolo[1].Visible);  // figli 2: no marker, the flag kept as it is
    EXPECT_EQ(g.curtain_levels[1].items[1].has_children, 2);
    // Every row as wide as the widest text; the markers right of it.
    EXPECT_EQ(m.voce_tenda_aperta[1].Width, m.voce_tenda_aperta[3].Width);
    EXPECT_EQ(m.tenda1.Width, m.voce_tenda_aperta[3].Width + 16 * T);
    EXPECT_EQ(m.triangolo[3].Left, m.voce_tenda_aperta[3].Width + 6 * T);

    // Down to level 4 through the hover handlers; a code above 16 bits is matched whole.
    main_form::voce_tenda_aperta_MouseMove(g, 3);
    ASSERT_TRUE(m.tenda2.Visible);
    EXPECT_EQ(m.voce_tenda_aperta2[0].Caption, "Sotto");
    EXPECT_EQ(m.tenda2.Top, m.voce_tenda_aperta[3].Top + 18 * T);
    main_form::voce_tenda_aperta2_MouseMove(g, 0);
    main_form::voce_tenda_aperta3_MouseMove(g, 0);
    ASSERT_TRUE(m.tenda4.Visible);
    EXPECT_EQ(g.curtain_levels[4].items[0].target, 70);
    EXPECT_EQ(m.tenda4.Top, m.voce_tenda_aperta3[0].Top + m.tenda3.Top - 2 * T);

    // Back on another level-1 item: the deeper panels close; the same item again rebuilds nothing.
    main_form::voce_tenda_aperta_MouseMove(g, 1);
    EXPECT_FALSE(m.tenda2.Visible);
    EXPECT_FALSE(m.tenda4.Visible);
    EXPECT_EQ(g.curtain_levels[2].hovered, -1);
    main_form::voce_tenda_aperta_MouseMove(g, 3);
    m.voce_tenda_aperta2[0].Caption = "untouched";
    main_form::voce_tenda_aperta_MouseMove(g, 3);
    EXPECT_EQ(m.voce_tenda_aperta2[0].Caption, "untouched");
}

TEST(CurtainPanels, HorizontalPlace) {
    const std::string long_text = "Una voce piuttosto lunga del menu";
    Rig r(640, {entry(0, 0, 1, 0, "Menu"), entry(1, 0, 2, 1, long_text, 1), entry(2, 0, 3, 2, long_text)});
    Guide& g = *r.g;
    forms::MainForm& m = g.main;
    init_curtain_bar(g);
    const int32_t screen = 640 * T;

    // Panel 1 under an item near the right edge ends at the screen's edge.
    m.voce_tenda[0].Left = 600 * T;
    g.curtain_levels[0].hovered = 0;
    open_curtain_panel_1(g);
    EXPECT_EQ(m.tenda1.Left + m.tenda1.Width, screen);
    EXPECT_LT(m.tenda1.Left, m.voce_tenda[0].Left);
    g.curtain_levels[1].hovered = 0;
    open_curtain_panel_2(g);
    const int32_t w = m.tenda2.Width - 16 * T;  // the item width of level 2

    struct Case {
        const char* name;
        int32_t p_left, p_width, expected;
    };
    const int32_t room = screen - w - 16 * T;  // a panel right of P ends exactly at the edge when P ends here
    for (Case c : {Case{"room on the right", 0, 100 * T, 100 * T},
                   Case{"exactly at the edge goes left", room - 40 * T, 40 * T, room - 40 * T - w - 16 * T},
                   Case{"no room on either side", 20 * T, screen - 40 * T, 0}}) {
        SCOPED_TRACE(c.name);
        m.tenda1.Left = c.p_left;
        m.tenda1.Width = c.p_width;
        g.curtain_levels[1].hovered = 0;
        open_curtain_panel_2(g);
        EXPECT_EQ(m.tenda2.Left, c.expected);
    }
}

TEST(CurtainHandlers, ClicksAndTheIntroPause) {
    Rig r(640, {entry(0, 0, 1, 0, "Menu")});
    Guide& g = *r.g;
    forms::MainForm& m = g.main;
    init_curtain_bar(g);

    // While the start-up pause runs, bar items ignore the pointer and a click on the bar lets input in.
    g.bars_intro_active = 1;
    m.tendina.Visible = true;
    main_form::voce_tenda_MouseMove(g, 0);
    EXPECT_EQ(g.curtain_levels[0].hovered, -1);
    EXPECT_FALSE(m.tenda1.Visible);
    main_form::tendina_Click(g);
    EXPECT_FALSE(m.tendina.Visible);
    EXPECT_EQ(g.bars_intro_active, 0);
    EXPECT_EQ(g.input_ready, 1);

    // A target without a screen row opens nothing and pushes nothing.
    m.tendina.Visible = true;
    g.current_code = 5;
    main_form::voce_tenda_Click(g, 0);
    EXPECT_EQ(g.current_code, 5);
    EXPECT_EQ(g.history_count, 0);
}
