// The lit window fx_roll1 as the pointer meets it on three screens: the
// picture of a card (the lens), a slide show in a window over its parent menu
// (the hand, and a click opens the card at its first picture), and a slide
// show over half the screen (a click goes back where the user came from);
// and the background picture, which goes from the stage at the first move
// unless it is still coming in or carries a map.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"

namespace {

constexpr int kDefault = 0, kHand = 1, kLens = 2;

}  // namespace

TEST(RollPictureGuard, ThePointerOnTheLitWindowActsByScreen) {
    struct Case {
        const char* what;
        int code;
        const char* kind;
        int cursor;
        const char* after_click;  // the screen kind a click opens; empty: no click
    } cases[] = {
        {"a card's picture", 101, "scheda_testoimg", kLens, ""},
        {"a slide show over its parent menu", 404, "slide_img_icone", kHand, "scheda_menu_img"},
        {"a slide show over half the screen", 405, "slidemezzo_menunoroll", kDefault, "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(100, 1.0));
        Guide& g = s.g();
        ASSERT_TRUE(s.open_code(c.code, 1.0));
        ASSERT_EQ(g.screen_kind, c.kind);
        ASSERT_EQ(g.input_ready, 1);
        const platform::ImageBox& roll = g.main.fx_roll1;
        ASSERT_TRUE(roll.Visible);
        const harness::Point on_roll = harness::inside(g, roll, roll.Width / 30, roll.Height / 30);
        g.cursor_kind = static_cast<int16_t>(c.cursor == kDefault ? kHand : kDefault);
        s.move(on_roll);
        if (c.cursor != kDefault) {
            EXPECT_EQ(g.cursor_kind, c.cursor);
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
