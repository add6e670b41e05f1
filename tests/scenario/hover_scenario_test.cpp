#include <gtest/gtest.h>

#include <filesystem>

#include "harness/scenario.h"
#include "menus/hover.h"

// The demo's main menu: item i shows the band of the roll-over sheet
// "men_rol.bmp" that its row names, at its own place.
TEST(HoverScenario, TheMainMenuItemsLightUnderThePointer) {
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
    EXPECT_EQ(targets, harness::menu_targets(s.title_dir(), 0));

    for (size_t i = 0; i < targets.size(); ++i) {
        const harness::Rect item = s.item_rect(0, targets[i]);
        const harness::Rows band =
            harness::query(s.title_dir(), "SELECT x_roll, y_roll FROM menu WHERE codice_menu = 0 AND salto = " +
                                              std::to_string(targets[i]));
        ASSERT_EQ(band.size(), 1u);
        s.move(item.x + 8, item.y + item.a / 2);
        EXPECT_TRUE(roll.Visible) << i;
        EXPECT_EQ(g.hovered_target, targets[i]);
        EXPECT_EQ(roll.SourceX, std::stoi(band[0].at("x_roll")));
        EXPECT_EQ(roll.SourceY, std::stoi(band[0].at("y_roll")));
        EXPECT_EQ(roll.Left, g.stage_left + item.x * 15);
        EXPECT_EQ(roll.Top, g.stage_top + item.y * 15);
        EXPECT_EQ(roll.Width, item.l * 15);
        EXPECT_EQ(roll.Height, item.a * 15);
        EXPECT_EQ(g.cursor_kind, 1);
        ASSERT_NE(s.rt().cursor_shown(), nullptr);
        EXPECT_FALSE(g.main.didascalia.Visible);
        if (i == 1) {
            std::string png = s.screenshot("hover-mainmenu-item1");
            EXPECT_TRUE(std::filesystem::exists(png));
        }
        // Another move within the lit item: the roll-over passes it on to the window, and nothing changes.
        const int32_t source_y = roll.SourceY;
        roll.SourceY = 999;
        main_form::Form_MouseMove(g, 0, 0, float(roll.Left + 300), float(roll.Top + 150));
        EXPECT_EQ(roll.SourceY, 999);
        EXPECT_EQ(g.hovered_target, targets[i]);
        roll.SourceY = source_y;
    }

    // Off every item: the idle state and the default cursor.
    s.move(200, 300);
    EXPECT_FALSE(roll.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_EQ(s.rt().cursor_shown(), nullptr);

    // Between two items is no item either.
    const harness::Rect first = s.item_rect(0, targets[0]), second = s.item_rect(0, targets[1]);
    ASSERT_LT(first.bottom() + 1, second.y) << "the demo's items stand apart";
    s.move(first.centre());
    s.move(first.x + 28, (first.bottom() + second.y) / 2);
    EXPECT_FALSE(roll.Visible);
    EXPECT_EQ(g.hovered_target, -1);

    // The top band shows the curtain bar in front; the next move below it shuts it.
    s.move(300, 4);
    EXPECT_TRUE(g.main.tendina.Visible);
    EXPECT_EQ(g.main.children().back(), &g.main.tendina);
    s.move(200, 300);
    EXPECT_FALSE(g.main.tendina.Visible);
}
