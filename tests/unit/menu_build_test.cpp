// The menu screen "menu" per layout key: which background, items, roll-over
// sheet, caption, text pane, strip and animation its open and build leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menu.h"
#include "unit/menu_fixture.h"

namespace {

using namespace menu_test;

// Screens: 1 "nonno" > 10 "padre" > 100 "own" (rows 0, 1, 2). Each menu has
// one item whose salto tells it apart; the parent's item leads to 100.
const char* kRows =
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (1, 10, 300, 100, 200, 40, 1, 0, 0, 200, 40, 300, 100);"
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (10, 99, 300, 100, 200, 40, 1, 0, 0, 200, 40, 300, 100);"
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (10, 100, 310, 160, 210, 44, 1, 5, 40, 210, 44, 320, 170);"
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (100, 1001, 300, 100, 200, 40, 1, 0, 0, 200, 40, 300, 100);"
    "insert into testi_menu (codice, x, y, l, a) values (100, 40, 60, 200, 150);"
    "insert into animazione (ordine, nome_animazione, x_roll, y_roll, l, a, x_inter, y_inter)"
    "  values (1, 'volo', 16, 8, 30, 20, 100, 50);";

class MenuBuild : public MenuFixture {
protected:
    // Screens are given as code, parent and prefix in table order, so rows 0, 1 and 2 hold codes
    // 1, 10 and 100. Each keeps the default menurighe tipo, so the fixture writes a "_sfd"
    // background and a "_rol" sheet for every prefix.
    MenuBuild() : MenuFixture("menu-build", kRows, {{1, 0, "nonno"}, {10, 1, "padre"}, {100, 10, "own"}}) {}

    // Walks Data1 from first to last and collects each row's salto, which tells whose menu was
    // loaded: {1001} is screen 100's own, {99, 100} the parent's, {10} the grandparent's. The
    // cursor is left at Eof.
    std::vector<int32_t> data1_targets() {
        std::vector<int32_t> t;
        for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext()) t.push_back(g.Data1.Fields("salto").int32());
        return t;
    }

    // The last component of a path written with either separator.
    static std::string file_of(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }
};

// The expected outcome of opening screen 100 with one layout key. The booleans are whether the
// strip, the text pane and the command label are visible.
struct LayoutCase {
    const char* key;
    const char* background;
    std::vector<int32_t> items;  // salto of the Data1 rows
    const char* sheet;
    const char* font;
    int effect_on;
    bool strip;
    bool text;
    int target_row;   // -1: not checked (the hot-spot loader's last probe)
    bool copy_label;  // command-label mode 2
};

TEST_F(MenuBuild, EachLayoutKeyLeavesItsMenuSheetCaptionAndStrip) {
    // Keys with "lista" or "doppio" load an ancestor's menu: "menu+lista" and "menudoppio+testo"
    // the parent's (items 99 and 100, target row 1), "menu+lista+testo" the grandparent's (item
    // 10, row 0). Every other key stays on screen 100's own menu.
    const LayoutCase cases[] = {
        {"menurighe", "own_sfd.bmp", {1001}, "own_rol.bmp", "ARIAL", 0, false, false, -1, false},
        {"menuroll", "own_sfd.bmp", {1001}, "own_rol.bmp", "ARIAL", 0, false, false, -1, false},
        {"Videoaudio+menurighe", "own_sfd.bmp", {1001}, "own_rol.bmp", "ARIAL", 0, false, false, -1, false},
        {"menu+lista", "padre_sfd.bmp", {99, 100}, "padre_rol.bmp", "ARIAL", 0, false, false, 1, false},
        {"menu+lista+testo", "nonno_sfd.bmp", {10}, "nonno_rol.bmp", "ARIAL", 0, false, true, 0, false},
        {"menudoppio+testo", "padre_sfd.bmp", {99, 100}, "padre_rol.bmp", "ARIAL", 0, false, true, 1, true},
        {"menurighe+didaroll", "own_sfd.bmp", {1001}, "own_rol.bmp", "TIMES NEW ROMAN", 1, false, false, -1, false},
        {"slideaudio+menu+didaroll",
         "own_sfd.bmp",
         {1001},
         "own_rol.bmp",
         "TIMES NEW ROMAN",
         1,
         false,
         false,
         -1,
         false},
        {"menurighe+animazione", "own_sfd.bmp", {1001}, "own_rol.bmp", "ARIAL", 0, false, false, -1, false},
        {"menu+didaroll+scorrimento", "own_sfd.bmp", {1001}, "own_rol.bmp", "ARIAL", 1, true, false, -1, false},
        {"slideaudio+menu+didaroll+scorrimento",
         "own_sfd.bmp",
         {1001},
         "own_rol.bmp",
         "TIMES NEW ROMAN",
         1,
         true,
         false,
         -1,
         false},
        {"slideaudio+menu+didaroll+testo",
         "own_sfd.bmp",
         {1001},
         "own_rol.bmp",
         "TIMES NEW ROMAN",
         1,
         false,
         true,
         -1,
         false},
        {"slideaudio+menu+didaroll+testo+scorrimento",
         "own_sfd.bmp",
         {1001},
         "own_rol.bmp",
         "TIMES NEW ROMAN",
         1,
         true,
         true,
         -1,
         false},
    };
    // Each case resets this state first, so the checks below show the open changed it: visited
    // goes 0 to 1, keep_mode viewer to nothing, intro_played 1 to 0.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.key);
        g.main.zoom.Left = 0;
        g.keep_mode = keep::viewer;
        g.intro_played = 1;
        g.screen_table[2].visited = 0;
        open_own(c.key);
        EXPECT_EQ(g.screen_kind, "menu");
        EXPECT_EQ(file_of(g.background_path), c.background);
        EXPECT_EQ(data1_targets(), c.items);
        EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), c.sheet);
        EXPECT_EQ(g.main.fx_roll1.DrawMode, 0);
        EXPECT_EQ(g.main.didascalia.FontName, c.font);
        EXPECT_EQ(g.main.didascalia.EffectOn, c.effect_on);
        // The effect colour is only checked where the case turns the effect on.
        if (c.effect_on) {
            EXPECT_EQ(g.main.didascalia.EffectColor, platform::rgb(255, 255, 255));
        }
        EXPECT_EQ(g.main.finestrazoom.Visible, c.strip);
        EXPECT_EQ(g.main.zoom.Visible, c.strip);
        EXPECT_EQ(g.main.testo[0].Visible, c.text);
        if (c.target_row >= 0) {
            EXPECT_EQ(g.target_row, c.target_row);
        }
        EXPECT_EQ(g.main.lbl_copia.Visible, c.copy_label);
        EXPECT_EQ(g.main.lbl_indice.Visible, true);
        // The slide timer runs exactly when the key contains "animazione".
        EXPECT_EQ(g.main.timer_slide.Enabled(), std::string(c.key).find("animazione") != std::string::npos);
        EXPECT_EQ(g.screen_table[2].visited, 1);
        EXPECT_EQ(g.zoom_not_scrolled, 1);
        EXPECT_EQ(g.input_ready, 1);
        EXPECT_EQ(g.keep_mode, keep::nothing);
        EXPECT_EQ(g.intro_played, 0);
        // Even when an ancestor's items are shown, the current row and code stay on screen 100.
        EXPECT_EQ(g.current_row, 2);
        EXPECT_EQ(g.current_code, 100);
    }
}

// Boxes are in stage pixels. The first two keys expect fixed boxes; the third expects the
// testi_menu row for code 100.
TEST_F(MenuBuild, TextPanesStandInTheirBoxes) {
    struct {
        const char* key;
        int x, y, w, h;
    } cases[] = {
        {"menu+lista+testo", 353, 142, 245, 226},
        {"menudoppio+testo", 270, 125, 325, 270},
        {"slideaudio+menu+didaroll+testo", 40, 60, 200, 150},  // from testi_menu
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.key);
        open_own(c.key);
        const auto& pane = g.main.testo[0];
        // Pixels become twips at 15 per pixel, plus the stage offset of 20 * 15 = 300. For example
        // x 353 gives 353 * 15 + 300 = 5595, and width 245 gives 3675.
        EXPECT_EQ(pane.Left, c.x * kTpp + kStageLeft);
        EXPECT_EQ(pane.Top, c.y * kTpp + kStageTop);
        EXPECT_EQ(pane.Width, c.w * kTpp);
        EXPECT_EQ(pane.Height, c.h * kTpp);
        // The fixture writes only text/1001.atx, and each case expects that file's words in the
        // pane.
        EXPECT_NE(g.main.testo[0].Text().find("accanto al menu"), std::string::npos);
    }
}

// It uses open_kind rather than open_own because open_own always opens row 2. No testi_menu row
// exists for code 10, so the pane stays hidden while the menu still loads and takes input.
TEST_F(MenuBuild, ATextKeyWithoutItsTestiMenuRowShowsNoText) {
    // Screen 10 has no testi_menu row: shown as the own screen on row 1.
    g.screen_table[1].tipo = "slideaudio+menu+didaroll+testo";
    g.current_code = 10;
    g.current_row = 1;
    ASSERT_TRUE(open_kind(g, "menu"));
    settle();
    EXPECT_FALSE(g.main.testo[0].Visible);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(data1_targets(), (std::vector<int32_t>{99, 100}));
}

// The parent's item leading to 100 is (x 310, y 160, x_roll 5, y_roll 40, l_roll 210, a_roll 44).
// Its sheet window comes from the roll fields, and its place is 310 * 15 + 300 = 4950 by 160 * 15
// + 150 = 2550.
TEST_F(MenuBuild, TheDoubleMenuKeepsItsOwnEntryLitAtTheItemsCorner) {
    open_own("menudoppio+testo");
    const auto& roll = g.main.fx_roll1;
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(roll.SourceX, 5);
    EXPECT_EQ(roll.SourceY, 40);
    EXPECT_EQ(roll.Width, 210 * kTpp);
    EXPECT_EQ(roll.Height, 44 * kTpp);
    // The item's own corner, not x_menu, y_menu.
    EXPECT_EQ(roll.Left, 310 * kTpp + kStageLeft);
    EXPECT_EQ(roll.Top, 160 * kTpp + kStageTop);
    // No item is under the pointer, but the entry for the current screen is still lit through
    // target_row.
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.target_row, 1);
    EXPECT_EQ(g.main.lbl_stampa.Visible, true);
}

// The strip window is 375 px wide. "next" shows while the strip's right edge lies beyond the
// window's, and "previous" while Left is below 0. At (375 - 1200) * 15 = -12375 twips the edges
// meet, so only "previous" shows.
TEST_F(MenuBuild, StripArrowsShowOnlyTheWaysTheStripCanMove) {
    struct {
        int width;
        int32_t left;  // twips, as the opener or back leaves it
        bool next, previous;
    } cases[] = {
        {375, 0, false, false},  // fits the window
        {300, 0, false, false},
        {1200, 0, true, false},                    // at its start
        {1200, -600, true, true},                  // moved a little (back)
        {1200, (375 - 1200) * kTpp, false, true},  // at its right end
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.left));
        strip(c.width);
        g.main.zoom.Left = c.left;
        open_own("menu+didaroll+scorrimento");
        // The open keeps whatever Left the strip had and does not reset it to the start.
        EXPECT_EQ(g.main.zoom.Left, c.left);
        EXPECT_EQ(g.main.zoom.Top, 0);
        EXPECT_EQ(g.main.scrollnext.Visible, c.next);
        EXPECT_EQ(g.main.scrollprevious.Visible, c.previous);
        EXPECT_EQ(g.main.scrollnext.Left, 615 * kTpp + kStageLeft);
        EXPECT_EQ(g.main.scrollprevious.Left, 565 * kTpp + kStageLeft);
        EXPECT_EQ(g.main.scrollnext.Top, 90 * kTpp + kStageTop);
    }
    // The strip's window at the stage origin, 375 x 75, with its roll-over sheet.
    EXPECT_EQ(g.main.finestrazoom.Left, kStageLeft);
    EXPECT_EQ(g.main.finestrazoom.Width, 375 * kTpp);
    EXPECT_EQ(g.main.finestrazoom.Height, 75 * kTpp);
    EXPECT_EQ(file_of(g.main.roll_zoom.FileName()), "own_rol2.bmp");
    EXPECT_EQ(g.main.roll_zoom.DrawMode, 0);
    EXPECT_EQ(file_of(g.main.zoom.FileName()), "own_ico.bmp");
}

// The first animazione row gives sheet window 16, 8, size 30 x 20 px (450 x 300 twips) and place
// 100, 50, so Left is 1800 and Top is 900.
TEST_F(MenuBuild, TheAnimationShowsItsFirstFrameAndTicksEvery200Ms) {
    open_own("menurighe+animazione");
    const auto& sprite = g.main.fx_roll2;
    EXPECT_EQ(file_of(sprite.FileName()), "own.bmp");
    EXPECT_TRUE(sprite.Visible);
    EXPECT_EQ(sprite.DrawMode, 0);
    EXPECT_EQ(sprite.SourceX, 16);
    EXPECT_EQ(sprite.SourceY, 8);
    EXPECT_EQ(sprite.Width, 30 * kTpp);
    EXPECT_EQ(sprite.Height, 20 * kTpp);
    EXPECT_EQ(sprite.Left, 100 * kTpp + kStageLeft);
    EXPECT_EQ(sprite.Top, 50 * kTpp + kStageTop);
    EXPECT_EQ(g.main.timer_slide.Interval(), 200);
    // Data2 is left on the sequence being played.
    EXPECT_EQ(g.Data2.Fields("nome_animazione").str(), "volo");

    // Leaving the menu stops the animation and empties the sprite.
    open_own("menurighe");
    EXPECT_FALSE(g.main.timer_slide.Enabled());
    EXPECT_FALSE(sprite.Visible);
    EXPECT_EQ(sprite.PictureWidth(), 0);
}

// keep::list is used up by the open, which resets it to nothing while still loading the parent's
// items 99 and 100.
TEST_F(MenuBuild, AListMenuReachedFromItsListKeepsItAndClearsKeepMode) {
    g.keep_mode = keep::list;
    open_own("menu+lista");
    EXPECT_EQ(g.keep_mode, keep::nothing);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(data1_targets(), (std::vector<int32_t>{99, 100}));
}

// With no row coded 10, the parent and grandparent lookups fail. All three ancestor keys then fall
// back to screen 100's own background, items and sheet.
TEST_F(MenuBuild, AncestorsWithoutARowLeaveTheScreenOnItsOwnMenu) {
    // 100's parent 10 is not in the table any more.
    g.screen_table[1].codice = 11;
    for (const char* key : {"menu+lista", "menu+lista+testo", "menudoppio+testo"}) {
        SCOPED_TRACE(key);
        open_own(key);
        EXPECT_EQ(file_of(g.background_path), "own_sfd.bmp");
        EXPECT_EQ(data1_targets(), (std::vector<int32_t>{1001}));
        EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), "own_rol.bmp");
        EXPECT_EQ(g.input_ready, 1);
    }
}

// Screen 1 has parent 0, so the double menu has no parent menu to show and uses its own background
// and item 10.
TEST_F(MenuBuild, ATopLevelDoubleMenuHasNoParentRowAndShowsItsOwn) {
    // Screen 1's parent is the main menu, which has no row.
    g.screen_table[0].tipo = "menudoppio+testo";
    g.current_code = 1;
    g.current_row = 0;
    ASSERT_TRUE(open_kind(g, "menu"));
    settle();
    EXPECT_EQ(file_of(g.background_path), "nonno_sfd.bmp");
    EXPECT_EQ(data1_targets(), (std::vector<int32_t>{10}));
    EXPECT_FALSE(g.main.fx_roll1.Visible);  // no item of its own menu leads to itself
    EXPECT_EQ(g.input_ready, 1);
}

}  // namespace
