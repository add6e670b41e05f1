/*
 * Drives a card's text pane as a user would, through the scenario harness's pointer and virtual
 * clock: the down arrow held on card 101, a link found by probing the visible pane and clicked,
 * and the thumb of card 203 dragged to the bottom. Control positions are in twips and are turned
 * into screen pixels by dividing by 15. Each check compares the Guide's own state (text_scroll,
 * history, thumb_dragging) with the pane's ScrollTop and the thumb's place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/background.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "harness/scenario.h"
#include "text/text_pane.h"

namespace {

// Screen pixel of a control's centre.
double centre_x(const platform::Control& c) { return (c.Left + c.Width / 2.0) / platform::kTwipsPerPixel; }
// Uses Top/Height as centre_x uses Left/Width; the result is a form pixel, which is what
// pointer_move takes.
double centre_y(const platform::Control& c) { return (c.Top + c.Height / 2.0) / platform::kTwipsPerPixel; }

}  // namespace

TEST(TextPaneScenario, ACardTextScrollsWithItsArrowAndALinkOpensItsCard) {
    harness::Scenario s;
    // Rome's card, as a link or a menu would open it.
    ASSERT_TRUE(s.start_on(101));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    ASSERT_EQ(g.input_ready, 1);
    platform::RichText& pane = g.main.testo[0];
    ASSERT_TRUE(pane.Visible);
    EXPECT_NE(pane.Text().find("Colosseo"), std::string::npos);
    ASSERT_TRUE(g.main.scrolldown[0].Visible) << "the demo text must be longer than its pane";
    ASSERT_GE(pane.document().links().size(), 3u);
    // Nothing visited yet but Rome: its links show the unvisited colour.
    const platform::Color unvisited = platform::Color(platform::round_half_even(g.colour_link_unvisited));
    // The colours are kept as doubles; rounding half to even gives the Color value the text styles
    // carry.
    const platform::Color visited = platform::Color(platform::round_half_even(g.colour_link_visited));
    EXPECT_EQ(pane.document().style_at(pane.document().links()[0].start).color, unvisited);

    // Hold the down arrow for half a second: steps of 16 pixels, the thumb follows.
    platform::ArrowShape& down = g.main.scrolldown[0];
    const int32_t thumb_before = g.main.ascensore[0].Top;
    s.rt().pointer_move(centre_x(down), centre_y(down));
    s.rt().pointer_down(centre_x(down), centre_y(down));
    s.advance(0.5);
    s.rt().pointer_up(centre_x(down), centre_y(down));
    const int32_t scrolled = g.text_scroll[0];
    // Half a second of repeat yields at least three steps of 16 pixels, that is 3 × 240 twips.
    EXPECT_GE(scrolled, 3 * 16 * 15);
    EXPECT_EQ(scrolled % (16 * 15), 0);
    EXPECT_EQ(pane.ScrollTop(), scrolled);
    EXPECT_GT(g.main.ascensore[0].Top, thumb_before);
    s.advance(0.5);
    EXPECT_EQ(g.text_scroll[0], scrolled) << "the release stops the repeat";
    EXPECT_FALSE(g.main.timer_scroll_testo.Enabled());

    const std::string shot = s.screenshot("text_pane_scrolled");
    EXPECT_TRUE(std::filesystem::exists(shot));

    // Find a link on show and click it as the user would.
    const double pane_x = pane.Left / 15.0, pane_y = pane.Top / 15.0, scroll_px = pane.ScrollTop() / 15.0;
    int32_t value = 0;
    double at_x = 0, at_y = 0;
    // Probes a 3-pixel grid, 2 pixels in from each edge, and stops at the first hit.
    for (double y = 2; y < pane.Height / 15.0 - 2 && !value; y += 3)
        for (double x = 2; x < pane.Width / 15.0 - 2 && !value; x += 3) {
            // link_at works in document pixels, so the scroll is added to the probe's y.
            int32_t v = pane.view().link_at(x, y + scroll_px);
            // A link value of ten times a code plus a digit names screen v/10; only links whose
            // screen is in the table count.
            if (v > 0 && find_screen_row(g, v / 10) >= 0) value = v, at_x = x, at_y = y;
        }
    ASSERT_GT(value, 0) << "no link in view";
    const int16_t history_before = g.history_count;
    s.rt().pointer_move(pane_x + at_x, pane_y + at_y);
    s.rt().pointer_down(pane_x + at_x, pane_y + at_y);
    s.rt().pointer_up(pane_x + at_x, pane_y + at_y);
    s.advance(3.0);

    EXPECT_EQ(g.current_code, value / 10);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.history_count, history_before + 1);
    // The card left, 101, becomes the newest history entry.
    EXPECT_EQ(g.history[g.history_count - 1].code, 101);
    // The new card's text file is its code × 10 + 1, for example 1021.atx for value 1021.
    EXPECT_NE(pane.FileName.find(std::to_string(value / 10 * 10 + 1) + ".atx"), std::string::npos);
    EXPECT_EQ(g.text_scroll[0], 0);
    // The new text's links: Rome is visited now, the others not.
    for (const auto& link : pane.document().links()) {
        const int16_t row = find_screen_row(g, link.value / 10);
        ASSERT_GE(row, 0);
        EXPECT_EQ(pane.document().style_at(link.start).color, g.screen_table[row].visited == 1 ? visited : unvisited)
            << link.value;
    }
}

TEST(TextPaneScenario, DraggingTheThumbToTheBottomShowsTheEndOfTheText) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(203));
    Guide& g = s.g();
    platform::RichText& pane = g.main.testo[0];
    platform::ImageBox& thumb = g.main.ascensore[0];
    ASSERT_TRUE(thumb.Visible);

    const double x = centre_x(thumb), y = centre_y(thumb);
    s.rt().pointer_move(x, y);
    s.rt().pointer_down(x, y);
    // Twenty moves of 20 pixels carry the pointer 400 pixels down, well past the track's end.
    for (int k = 1; k <= 20; ++k) {
        s.rt().pointer_move(x, y + 20 * k);  // the thumb keeps the pointer even outside it
        s.advance(0.02);
    }
    s.rt().pointer_up(x, y + 400);
    EXPECT_EQ(g.thumb_dragging[0], -1);
    // The drag clamps at the furthest scroll, the document's height less the pane's.
    EXPECT_EQ(pane.ScrollTop(), pane.DocHeight() - pane.Height);
    EXPECT_EQ(g.text_scroll[0], pane.ScrollTop());
    // At the bottom the thumb's lower edge lies one pixel (15 twips) over the down arrow's top.
    EXPECT_EQ(thumb.Top, g.main.scrolldown[0].Top - thumb.Height + 15);
    s.screenshot("text_pane_end");
}
