#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/screen_opener.h"
#include "harness/scenario.h"

namespace {

// Centre of a control in screen pixels.
struct Point {
    double x, y;
};
Point centre(const platform::Control& c) { return {c.form_x_px() + c.Width / 30.0, c.form_y_px() + c.Height / 30.0}; }

}  // namespace

// The demo's curtain: three top-level entries (100, 200, 300), each with three
// cards below it. Pointer positions are screen pixels.
TEST(CurtainScenario, BarPanelsAndClicksOnTheDemo) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    forms::MainForm& m = g.main;
    ASSERT_EQ(g.screen_kind, "mainmenu");
    ASSERT_EQ(g.input_ready, 1);
    EXPECT_FALSE(m.tendina.Visible);

    // Into the top band: the bar with the level-0 entries, left to right.
    s.rt().pointer_move(320, 4);
    ASSERT_TRUE(m.tendina.Visible);
    EXPECT_EQ(g.curtain_levels[0].hovered, -1);
    ASSERT_EQ(g.curtain_top_count, 3);
    const std::vector<std::string> captions = {"Città d'arte", "Il Sud e le isole", "Carta d'Italia"};
    const std::vector<int32_t> targets = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m.voce_tenda[i].Visible) << i;
        EXPECT_EQ(m.voce_tenda[i].Caption, captions[i]);
        EXPECT_EQ(g.curtain_levels[0].items[i].target, targets[i]);
        EXPECT_EQ(m.voce_tenda[i].Top, 7 * 15);
    }
    EXPECT_EQ(m.voce_tenda[0].Left, 10 * 15);
    EXPECT_EQ(m.voce_tenda[1].Left, m.voce_tenda[0].Left + m.voce_tenda[0].Width + 20 * 15);
    EXPECT_FALSE(m.voce_tenda[3].Visible);

    // Hovering an item drops its panel with the item's children, lit in the hover colour.
    const auto hover = static_cast<platform::Color>(g.colour_curtain_hover);
    const auto idle = static_cast<platform::Color>(g.colour_curtain);
    Point item1 = centre(m.voce_tenda[1]);
    s.rt().pointer_move(item1.x, item1.y);
    EXPECT_EQ(g.curtain_levels[0].hovered, 1);
    EXPECT_EQ(m.voce_tenda[1].ForeColor, hover);
    EXPECT_EQ(m.voce_tenda[0].ForeColor, idle);
    ASSERT_TRUE(m.tenda1.Visible);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(m.tenda1.Left, m.voce_tenda[1].Left);
    EXPECT_EQ(m.tenda1.Top, 20 * 15);
    EXPECT_EQ(m.tenda1.Height, (2 + 1) * 15 * 15 + 5 * 15);
    const std::vector<std::string> rows = {"Napoli", "Costiera amalfitana", "Sicilia"};
    int32_t widest = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m.voce_tenda_aperta[i].Visible) << i;
        EXPECT_EQ(m.voce_tenda_aperta[i].Caption, rows[i]);
        EXPECT_EQ(m.voce_tenda_aperta[i].Top, (15 * i + 5) * 15);
        EXPECT_EQ(g.curtain_levels[1].items[i].target, 201 + i);
        EXPECT_EQ(g.curtain_levels[1].items[i].has_children, 0);
        widest = std::max(widest, m.voce_tenda_aperta[i].Width);
    }
    EXPECT_EQ(m.tenda1.Width, widest + 16 * 15);
    EXPECT_FALSE(m.voce_tenda_aperta[3].Visible);
    EXPECT_EQ(g.curtain_levels[1].items[1].link, 0);  // Costiera amalfitana is no link
    EXPECT_EQ(g.cursor_kind, 1);

    // A row that is no link shows the default cursor; a link shows the hand.
    Point row1 = centre(m.voce_tenda_aperta[1]);
    s.rt().pointer_move(row1.x, row1.y);
    EXPECT_EQ(g.curtain_levels[1].hovered, 1);
    EXPECT_EQ(m.voce_tenda_aperta[1].ForeColor, hover);
    EXPECT_EQ(g.cursor_kind, 0);
    Point row0 = centre(m.voce_tenda_aperta[0]);
    s.rt().pointer_move(row0.x, row0.y);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_EQ(m.voce_tenda_aperta[1].ForeColor, idle);
    std::string png = s.screenshot("curtain");
    EXPECT_TRUE(std::filesystem::exists(png));

    // The empty part of the bar closes the panel and puts the colours back.
    s.rt().pointer_move(630, 20);
    EXPECT_FALSE(m.tenda1.Visible);
    EXPECT_TRUE(m.tendina.Visible);
    EXPECT_EQ(g.curtain_levels[0].hovered, -1);
    EXPECT_EQ(m.voce_tenda[1].ForeColor, idle);

    // A click on a bar item opens its menu with one history entry and closes the curtain.
    const int16_t history_before = g.history_count;
    Point item0 = centre(m.voce_tenda[0]);
    s.rt().click(item0.x, item0.y);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, 100);
    EXPECT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(g.history_count, history_before + 1);
    EXPECT_FALSE(m.tendina.Visible);
    EXPECT_FALSE(m.tenda1.Visible);

    // On the menu, the bar item of the menu on show does nothing; a panel row opens its card.
    s.rt().pointer_move(320, 4);
    item0 = centre(m.voce_tenda[0]);
    s.rt().click(item0.x, item0.y);
    s.advance(0.2);
    EXPECT_EQ(g.current_code, 100);
    EXPECT_EQ(g.history_count, history_before + 1);
    EXPECT_TRUE(m.tenda1.Visible);
    Point card = centre(m.voce_tenda_aperta[2]);
    s.rt().click(card.x, card.y);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, 103);
    EXPECT_EQ(g.current_row, find_screen_row(g, 103));
    EXPECT_EQ(g.history_count, history_before + 2);
    EXPECT_FALSE(m.tendina.Visible);
    EXPECT_EQ(g.section_changed, 0);

    // On that card its own row gives the default cursor, its siblings the hand; a
    // click on its own row does nothing and leaves the curtain open.
    s.rt().pointer_move(320, 4);
    item0 = centre(m.voce_tenda[0]);
    s.rt().pointer_move(item0.x, item0.y);
    ASSERT_TRUE(m.tenda1.Visible);
    ASSERT_EQ(g.curtain_levels[1].items[2].target, 103);
    ASSERT_EQ(g.curtain_levels[1].items[2].link, 1);
    const Point sibling = centre(m.voce_tenda_aperta[0]), own = centre(m.voce_tenda_aperta[2]);
    s.rt().pointer_move(sibling.x, sibling.y);
    EXPECT_EQ(g.cursor_kind, 1);
    s.rt().pointer_move(own.x, own.y);
    EXPECT_EQ(g.cursor_kind, 0);
    s.rt().pointer_move(own.x + 1, own.y);
    EXPECT_EQ(g.cursor_kind, 0);
    s.rt().click(own.x, own.y);
    s.advance(0.2);
    EXPECT_EQ(g.current_code, 103);
    EXPECT_EQ(g.history_count, history_before + 2);
    EXPECT_TRUE(m.tenda1.Visible);
}
