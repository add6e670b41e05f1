// What a menu shows on a small title of its own: the frames of its sprite
// animation tick by tick, the text list beside it with the screen on show
// selected (and kept as the user left it), and hot spots whose corners are
// rounded as the title's fractional pixels say.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/screen_table.h"
#include "menus/hover_kinds.h"
#include "menus/menu.h"
#include "pictures/slide_shows.h"
#include "unit/menu_fixture.h"

namespace {

using namespace menu_test;

// Screens: 1 "nonno" > 10 "padre" > 100 "own", and 101, a card beside 100
// that is also an item of 100's picture strip.
// The parent's cards 100 and 101 are listed under it as "testo+lista" rows.
// The sprite has two sequences: "volo" (two frames) and "tuffo" (one).
// Screen 100 carries hot spots whose fields have fractions of a pixel.
const char* kRows =
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (1, 10, 300, 100, 200, 40, 1, 0, 0, 200, 40, 300, 100);"
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (10, 100, 310, 160, 210, 44, 1, 5, 40, 210, 44, 320, 170);"
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (100, 1001, 300, 100, 200, 40, 1, 0, 0, 200, 40, 300, 100);"
    "insert into struttura (codice, prefisso, testo, padre, tipo, ord_indice)"
    "  values (101, 'fratello', 'Il fratello', 10, 'testo+lista', 1);"
    "insert into struttura (codice, prefisso, testo, padre, tipo, ord_indice)"
    "  values (100, 'own', 'Il menu stesso', 10, 'testo+lista', 2);"
    "insert into animazione (ordine, nome_animazione, x_roll, y_roll, l, a, x_inter, y_inter)"
    "  values (1, 'volo', 0, 0, 30, 20, 100, 50);"
    "insert into animazione (ordine, nome_animazione, x_roll, y_roll, l, a, x_inter, y_inter)"
    "  values (2, 'volo', 30, 0, 30, 20, 110, 46);"
    "insert into animazione (ordine, nome_animazione, x_roll, y_roll, l, a, x_inter, y_inter)"
    "  values (3, 'tuffo', 60, 20, 24, 16, 200, 300);"
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu)"
    "  values (100, 101, 50, 10, 60, 40, 2, 0, 0, 60, 40, 50, 10);"
    "insert into hotspot_menu values (100, 7001, 10.4, 20.4, 20.4, 10.4);"
    "insert into hotspot_menu values (100, 7002, 100.5, 200.5, 2, 2);"
    "insert into hotspot_menu values (100, 7003, 300, 400, 2.5, 3.5);";

class MenuGuard : public MenuFixture {
protected:
    MenuGuard()
        : MenuFixture(
              "menu-guard", kRows,
              {{1, 0, "nonno"}, {10, 1, "padre"}, {100, 10, "own"}, {101, 10, "fratello", layout::testo_lista}}) {}

    // The rows of the text list: code, and whether it is shown selected.
    std::vector<std::pair<int32_t, bool>> list_rows() {
        std::vector<std::pair<int32_t, bool>> rows;
        const platform::TreeList& l = g.main.lista_testo;
        for (int32_t r = 0; r < l.ListCount(); ++r) rows.emplace_back(l.ItemData(r), l.Selected(r));
        return rows;
    }
};

using ListRows = std::vector<std::pair<int32_t, bool>>;

}  // namespace

// Each tick of the slide timer shows the next frame of the sheet (its window,
// its size, its place on the stage), and after the last the first again.
TEST_F(MenuGuard, TheSpriteShowsEachFrameInTurnAndStartsOver) {
    open_own("menurighe+animazione");
    platform::Timer& timer = g.main.timer_slide;
    ASSERT_TRUE(timer.Enabled());
    // The ticks run by hand from here on.
    timer.set_Enabled(false);
    const platform::ImageBox& sprite = g.main.fx_roll2;
    struct Frame {
        int sx, sy, l, a, x, y;
    } frames[] = {
        {0, 0, 30, 20, 100, 50},     // "volo" 1
        {30, 0, 30, 20, 110, 46},    // "volo" 2
        {60, 20, 24, 16, 200, 300},  // "tuffo"
    };
    // The frame on show after the ticks that ran while the menu settled.
    int k = -1;
    for (int i = 0; i < 3; ++i)
        if (sprite.SourceX == frames[i].sx) k = i;
    ASSERT_GE(k, 0) << sprite.SourceX;
    for (int tick = 0; tick <= 4; ++tick) {
        if (tick > 0) main_form::timer_slide_Timer(g);
        const Frame& f = frames[(k + tick) % 3];
        SCOPED_TRACE("tick " + std::to_string(tick) + ", frame at " + std::to_string(f.sx));
        EXPECT_TRUE(sprite.Visible);
        EXPECT_EQ(sprite.SourceX, f.sx);
        EXPECT_EQ(sprite.SourceY, f.sy);
        EXPECT_EQ(sprite.Width, f.l * kTpp);
        EXPECT_EQ(sprite.Height, f.a * kTpp);
        EXPECT_EQ(sprite.Left, f.x * kTpp + kStageLeft);
        EXPECT_EQ(sprite.Top, f.y * kTpp + kStageTop);
    }
    // The ticks come from the timer itself, one every 200 ms of the clock.
    const int on_show = (k + 4) % 3;
    timer.set_Enabled(true);
    settle(0.15);
    EXPECT_EQ(sprite.SourceX, frames[on_show].sx) << "no tick before 200 ms";
    settle(0.1);
    EXPECT_EQ(sprite.SourceX, frames[(on_show + 1) % 3].sx) << "one tick at 200 ms";
    settle(0.2);
    EXPECT_EQ(sprite.SourceX, frames[(on_show + 2) % 3].sx) << "the next 200 ms later";
}

// The list beside a "menu+lista+testo" menu lists the parent's cards and shows
// the row of the screen on show selected.
TEST_F(MenuGuard, TheListMenuSelectsTheRowOfTheScreenOnShow) {
    open_own("menu+lista+testo");
    EXPECT_TRUE(g.main.lista_testo.Visible);
    EXPECT_EQ(list_rows(), (ListRows{{101, false}, {100, true}}));
}

// Reached with keep::list (a click in its own list), the list stays as the
// user left it: the same rows, the clicked row selected, nothing reselected.
TEST_F(MenuGuard, AListKeptWithKeepMode2StaysAsTheUserLeftIt) {
    open_own("menu+lista+testo");
    ASSERT_EQ(list_rows(), (ListRows{{101, false}, {100, true}}));
    platform::TreeList& list = g.main.lista_testo;
    // The user's row: 101, the other one no longer selected.
    list.set_Selected(1, false);
    list.set_Selected(0, true);
    list.set_TopIndex(0);
    g.keep_mode = keep::list;
    open_own("menu+lista+testo");
    EXPECT_TRUE(list.Visible);
    EXPECT_EQ(list_rows(), (ListRows{{101, true}, {100, false}}));
    EXPECT_EQ(g.keep_mode, keep::nothing);
    // Without keep::list the list is filled and selected afresh.
    open_own("menu+lista+testo");
    EXPECT_EQ(list_rows(), (ListRows{{101, false}, {100, true}}));
}

// A hot spot's far corner is the title's x + l (y + a) rounded once, to the
// nearest whole pixel with a half going to the even one: a spot at 10.4 that is
// 20.4 wide reaches pixel 30 (its edge is 31), which rounding each field alone
// (10 + 20) would leave out.
TEST_F(MenuGuard, HotSpotCornersAreRoundedFromTheirSums) {
    open_own("menurighe");
    ASSERT_EQ(g.hot_spot_count, 3);
    struct Case {
        int32_t target;
        int x1, y1, x2, y2;
    } cases[] = {
        {7001, 10, 20, 31, 31},      // 30.8 and 30.8
        {7002, 100, 200, 102, 202},  // 100.5 -> 100, 102.5 -> 102 (halves to even)
        {7003, 300, 400, 302, 404},  // 302.5 -> 302, 403.5 -> 404
    };
    for (int i = 1; i <= 3; ++i) {
        const HotSpot& h = g.hot_spot_table[i];
        const Case& c = cases[i - 1];
        SCOPED_TRACE(c.target);
        EXPECT_EQ(h.salto, c.target);
        EXPECT_EQ(h.x1, c.x1);
        EXPECT_EQ(h.y1, c.y1);
        EXPECT_EQ(h.x2, c.x2);
        EXPECT_EQ(h.y2, c.y2);
    }
    // The pointer at (30, 30) is on the first spot.
    EXPECT_EQ(find_hot_spot_at(g, 30, 30), 1);
    EXPECT_EQ(find_hot_spot_at(g, 31, 30), 0);
}

// On a menu with a picture strip, the strip's item under the pointer is the
// one a click opens.
TEST_F(MenuGuard, AStripItemUnderThePointerIsWhatAClickOpens) {
    fake_kind("scheda_testoimg");
    open_own("menu+didaroll+scorrimento");
    ASSERT_TRUE(g.main.finestrazoom.Visible);
    // Inside the strip's item (50, 10) 60 x 40, in pixels of the strip.
    main_form::zoom_MouseMove(g, 0, 0, 80 * kTpp, 30 * kTpp);
    EXPECT_EQ(g.hovered_target, 101);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_TRUE(g.main.roll_zoom.Visible);
    main_form::zoom_Click(g);
    EXPECT_EQ(count("open:scheda_testoimg"), 1);
    EXPECT_EQ(g.current_code, 101);
}
