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
    EXPECT_EQ(s.rt().focus(), &roll);  // the lit item of a fixed menu takes the focus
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

// The zoom-roll menu 950 lights its own item in its parent's menu on
// fx_roll1. A move over it changes nothing (the wide picture's items, whose
// places are pixels of the picture, are not looked for under it); a click
// opens what the hover remembered: right after the build, the parent.
TEST(RollClicksScenario, TheZoomRollMenusLitItemTakesNoMoveAndItsClickOpensTheRememberedTarget) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(950, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menu_zoomroll");
    const int32_t parent = g.screen_table[size_t(g.current_row)].padre;
    ASSERT_EQ(g.hovered_target, parent);
    platform::ImageBox& roll = g.main.fx_roll1;
    ASSERT_TRUE(roll.Visible);
    const harness::Point on_roll = harness::inside(g, roll, roll.Width / 30, roll.Height / 30);
    ASSERT_EQ(s.rt().control_at(g.stage_left / 15.0 + on_roll.x, g.stage_top / 15.0 + on_roll.y), &roll);
    const int16_t cursor = g.cursor_kind;
    const int32_t source_y = roll.SourceY;
    s.move(on_roll);
    s.move(on_roll.x + 2, on_roll.y + 1);
    EXPECT_EQ(g.hovered_target, parent);
    EXPECT_EQ(g.cursor_kind, cursor);
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(roll.SourceY, source_y);

    const int16_t history = g.history_count;
    s.click(on_roll);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, parent);
    ASSERT_EQ(g.history_count, history + 1);
    EXPECT_EQ(g.history[size_t(history)].code, 950);
}

// The text card 511 shows its item in its grandparent's menu on fx_roll1 and
// fx_roll2. Over the first piece the pointer gets the lens; a click there
// opens the item of that menu the hover remembered (after the build, the
// card's parent), and when that is the card's own item, the card again,
// keeping the code of the card left.
TEST(RollClicksScenario, AnAncestorTextCardsLitItemGivesTheLensAndItsClickIsTheAncestorJump) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(511, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    const int32_t parent = g.screen_table[size_t(g.current_row)].padre;
    platform::ImageBox& roll = g.main.fx_roll1;
    ASSERT_TRUE(roll.Visible);
    const harness::Point on_roll = harness::inside(g, roll, roll.Width / 30, roll.Height / 30);
    ASSERT_EQ(s.rt().control_at(g.stage_left / 15.0 + on_roll.x, g.stage_top / 15.0 + on_roll.y), &roll);
    ASSERT_EQ(g.hovered_target, parent);
    g.cursor_kind = 0;
    s.move(on_roll);
    EXPECT_EQ(g.cursor_kind, 2);
    EXPECT_EQ(g.hovered_target, parent);

    struct Case {
        const char* what;
        int32_t target;
    } cases[] = {{"the parent, remembered by the build", parent}, {"the card's own item", 511}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (g.current_code != 511) {
            ASSERT_TRUE(s.open_code(511, 1.0));
        }
        ASSERT_EQ(g.screen_kind, "scheda_testoimg");
        const int16_t history = g.history_count;
        g.hovered_target = c.target;
        s.click(on_roll);
        s.advance(1.0);
        EXPECT_EQ(g.current_code, c.target);
        EXPECT_EQ(g.history_count, history + 1);
        EXPECT_EQ(g.history[size_t(history)].code, 511);
        EXPECT_EQ(g.panorama_return_code, 511);
    }
}
