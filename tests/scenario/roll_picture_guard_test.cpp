// The lit pieces fx_roll1 and fx_roll2 as the pointer meets them, screen by
// screen: the picture of a card (the lens), a slide show in a window over its
// parent menu (the hand, and a click opens the card at its first picture), a
// slide show over half the screen (a click goes back where the user came
// from), the buttons of the text cards (the hand), and the lit items of a
// parent's or an ancestor's menu, whose moves some screens hand on to the
// window's hover as if the piece were not there; and the background picture,
// which goes from the stage at the first move unless it is still coming in or
// carries a map.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"

namespace {

constexpr int kDefault = 0, kHand = 1, kLens = 2;
// The cursor as the move found it: the piece takes the move and does nothing.
constexpr int kUnchanged = -1;

}  // namespace

TEST(RollPictureGuard, ThePointerOnALitPieceActsByScreen) {
    struct Case {
        const char* what;
        int code;
        const char* kind;
        int piece;                // 1: fx_roll1, 2: fx_roll2
        int cursor;               // after the move, when the move is not handed to the window
        bool handed;              // the window's hover takes the move (it records the pointer)
        const char* after_click;  // the screen kind a click opens; empty: no click
    } cases[] = {
        {"a card's picture", 101, "scheda_testoimg", 1, kLens, false, ""},
        {"the quotations card's picture", 501, "scheda_testoimgcitazioni", 1, kLens, false, ""},
        {"the narrated card's picture", 502, "scheda_audiotestoimg", 1, kLens, false, ""},
        {"the narrated card's button", 502, "scheda_audiotestoimg", 2, kHand, false, ""},
        {"the double card's picture", 508, "scheda_doppiotestoimg", 1, kLens, false, ""},
        {"the double card's button", 508, "scheda_doppiotestoimg", 2, kHand, false, ""},
        {"the menu-picture card's picture", 507, "scheda_menu_img", 1, kLens, false, ""},
        {"the menu-picture card's lit item", 507, "scheda_menu_img", 2, kDefault, true, ""},
        {"a slide show over its parent menu", 404, "slide_img_icone", 1, kHand, false, "scheda_menu_img"},
        {"the lit item beside that slide show", 404, "slide_img_icone", 2, kDefault, true, ""},
        {"a slide show over half the screen", 405, "slidemezzo_menunoroll", 1, kUnchanged, false, "menu"},
        {"the parent's lit item on a menu beside a menu", 920, "menunoroll_menuroll", 1, kDefault, true, ""},
        {"the parent's lit item over a wide picture", 950, "menu_zoomroll", 1, kDefault, true, ""},
        {"the lit item beside a clip among icons", 974, "videoaudio_icone", 2, kDefault, true, ""},
        {"a text card's item in its grandparent's menu", 511, "scheda_testoimg", 1, kLens, true, ""},
        {"the second piece of that item", 511, "scheda_testoimg", 2, kDefault, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(100, 1.0));
        Guide& g = s.g();
        ASSERT_TRUE(s.open_code(c.code, 1.0));
        // A lead-in show comes first on some of them.
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == c.kind && g.input_ready == 1; }, 60.0))
            << g.screen_kind;
        const platform::ImageBox& roll = c.piece == 1 ? g.main.fx_roll1 : g.main.fx_roll2;
        if (!roll.Visible) {
            // The bare window lights the screen's own item again.
            const harness::Point bare = harness::bare_point(s);
            s.move(bare);
            s.move(bare.x + 1, bare.y);
        }
        ASSERT_TRUE(roll.Visible);
        const harness::Point on_roll = harness::inside(g, roll, roll.Width / 30, roll.Height / 30);
        ASSERT_EQ(s.control_at(on_roll), &roll);
        // The window's hover records every move it takes, also the first.
        constexpr int16_t kNowhere = -7, kNone = 7;  // no place on the stage, no cursor of the guide's
        g.pointer_x = g.pointer_y = kNowhere;
        g.cursor_kind = kNone;
        s.move(on_roll);
        if (c.handed) {
            EXPECT_EQ(g.pointer_x, on_roll.x) << "the window's hover took the move";
            EXPECT_EQ(g.pointer_y, on_roll.y);
        } else {
            EXPECT_EQ(g.pointer_x, kNowhere) << "the piece kept the move";
            EXPECT_EQ(g.cursor_kind, c.cursor == kUnchanged ? kNone : c.cursor);
        }
        if (*c.after_click == 0) continue;
        g.picture_index = 3;
        s.click(on_roll);
        s.advance(1.0);
        EXPECT_EQ(g.screen_kind, c.after_click);
        if (c.code == 404) {
            EXPECT_EQ(g.current_code, 404);
            EXPECT_EQ(g.picture_index, 1);
        } else {
            EXPECT_EQ(g.current_code, 100);  // back on the menu it came from
        }
    }
}

TEST(RollPictureGuard, TheBackgroundPictureLeavesTheStageOnlyOutsideATransitionAndOffAMap) {
    struct Case {
        const char* what;
        int code;
        int16_t pending;
        bool stays;
    } cases[] = {
        {"a menu", 100, 0, false},
        {"a menu while its background comes in", 100, 1, true},
        {"a map", 300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(c.code, 1.0));
        Guide& g = s.g();
        platform::ImageBox& sfondo = g.main.sfondo;
        sfondo.Move(g.stage_left, g.stage_top, 640 * g.twips_per_pixel_x, 480 * g.twips_per_pixel_y);
        sfondo.Visible = true;
        sfondo.ZOrder(0);
        g.build_pending = c.pending;
        s.move(320, 300);
        s.move(321, 301);
        EXPECT_EQ(sfondo.Visible, c.stays);
        g.build_pending = 0;
    }
}
