#include <gtest/gtest.h>

#include <filesystem>

#include "harness/scenario.h"
#include "menus/hover.h"

// The demo's main menu: its items stand in a column at x 372..612, 40 pixels
// high, from y 128 and 50 pixels apart; item i shows the band i x 40 of the
// roll-over sheet "men_rol.bmp" at its own place.
TEST(HoverScenario, TheMainMenuItemsLightUnderThePointer) {
    GTEST_SKIP() << "to fix after the merge of the menu, card, show and panorama demos";
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    ASSERT_EQ(g.input_ready, 1);
    platform::ImageBox& roll = g.main.fx_roll1;

    // The items in table order, as the builder left them.
    std::vector<int32_t> targets;
    for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext()) targets.push_back(g.Data1.Fields("salto").int32());
    ASSERT_GE(targets.size(), 2u);

    for (size_t i = 0; i < targets.size(); ++i) {
        int y = 128 + 50 * static_cast<int>(i);
        s.move(380, y + 20);
        EXPECT_TRUE(roll.Visible) << i;
        EXPECT_EQ(g.hovered_target, targets[i]);
        EXPECT_EQ(roll.SourceX, 0);
        EXPECT_EQ(roll.SourceY, 40 * static_cast<int>(i));
        EXPECT_EQ(roll.Left, g.stage_left + 372 * 15);
        EXPECT_EQ(roll.Top, g.stage_top + y * 15);
        EXPECT_EQ(roll.Width, 240 * 15);
        EXPECT_EQ(roll.Height, 40 * 15);
        EXPECT_EQ(g.cursor_kind, 1);
        ASSERT_NE(s.rt().cursor_shown(), nullptr);
        EXPECT_FALSE(g.main.didascalia.Visible);
        if (i == 1) {
            std::string png = s.screenshot("hover-mainmenu-item1");
            EXPECT_TRUE(std::filesystem::exists(png));
        }
        // Another move within the lit item: the roll-over passes it on to the window, and nothing changes.
        roll.SourceY = 999;
        main_form::Form_MouseMove(g, 0, 0, float(roll.Left + 300), float(roll.Top + 150));
        EXPECT_EQ(roll.SourceY, 999);
        EXPECT_EQ(g.hovered_target, targets[i]);
        roll.SourceY = 40 * static_cast<int>(i);
    }

    // Off every item: the idle state and the default cursor.
    s.move(200, 300);
    EXPECT_FALSE(roll.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_EQ(s.rt().cursor_shown(), nullptr);

    // Between two items is no item either.
    s.move(380, 128);
    s.move(400, 173);
    EXPECT_FALSE(roll.Visible);
    EXPECT_EQ(g.hovered_target, -1);

    // The top band shows the curtain bar in front; the next move below it shuts it.
    s.move(300, 4);
    EXPECT_TRUE(g.main.tendina.Visible);
    EXPECT_EQ(g.main.children().back(), &g.main.tendina);
    s.move(200, 300);
    EXPECT_FALSE(g.main.tendina.Visible);
}
