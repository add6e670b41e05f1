#include <gtest/gtest.h>

#include "harness/scenario.h"
#include "menus/roll_clicks.h"

// The demo's main menu: its item "Città d'arte" opens menu 100. The lit
// item's roll-over lies over it and takes the pointer.
TEST(RollClicksScenario, TheLitRollOverTakesTheClickAndOpensTheItemsTarget) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    platform::ImageBox& roll = g.main.fx_roll1;
    const harness::Rect item = s.item_rect(0, 100);
    const harness::Point centre = item.centre();

    s.move(item.x + 8, centre.y);
    ASSERT_TRUE(roll.Visible);
    ASSERT_EQ(g.hovered_target, 100);
    ASSERT_EQ(s.rt().control_at(g.stage_left / 15.0 + centre.x, g.stage_top / 15.0 + centre.y), &roll);

    // Moves over the roll-over reach the window's hover: the item stays lit.
    s.move(centre);
    s.move(item.x + item.l - 12, item.y + 2);
    EXPECT_EQ(g.pointer_x, item.x + item.l - 12);
    EXPECT_EQ(g.pointer_y, item.y + 2);
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(g.hovered_target, 100);
    EXPECT_EQ(roll.Top, g.stage_top + item.y * 15);
    EXPECT_EQ(g.cursor_kind, 1);

    // While input is blocked the click does nothing.
    g.input_ready = 0;
    s.click(centre);
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.current_code, 0);
    EXPECT_EQ(g.history_count, 0);
    g.input_ready = 1;

    s.click(centre);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, 100);
    EXPECT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.history[0].kind, "mainmenu");
    EXPECT_TRUE(s.desktop().messages_shown.empty());
}

TEST(RollClicksScenario, AMoveOffTheItemHandedBackByTheRollOverIsAMiss) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    platform::ImageBox& roll = g.main.fx_roll1;
    const harness::Rect item = s.item_rect(0, 200);  // "Il Sud e le isole"
    const harness::Point inside = {item.x + 8, item.y + item.a / 2};
    s.move(inside);
    ASSERT_TRUE(roll.Visible);
    const int32_t lit = g.hovered_target;
    ASSERT_EQ(lit, 200);

    // A point of the roll-over's own frame right of the item, where no item
    // stands (as a larger sheet window would cover).
    const float off_x = float(roll.Width + 5 * 15), off_y = 10 * 15;
    main_form::fx_roll1_MouseMove(g, 0, 0, off_x, off_y);
    EXPECT_FALSE(roll.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.pointer_x, item.x + item.l + 5);
    EXPECT_EQ(g.pointer_y, item.y + 10);
    EXPECT_EQ(g.cursor_kind, 0);

    // The same move while input is blocked is not handed on.
    s.move(inside);
    ASSERT_TRUE(roll.Visible);
    g.input_ready = 0;
    main_form::fx_roll1_MouseMove(g, 0, 0, off_x, off_y);
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(g.hovered_target, lit);
}
