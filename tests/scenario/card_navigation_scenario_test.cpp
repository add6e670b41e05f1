/*
 * Checks the next and previous arrows of a card screen through the scenario harness. The first
 * test opens card 101 and checks where its arrows sit, in stage pixels times twips per pixel plus
 * the stage offset. It then checks that hovering gives the hand and that the arrows leaf through
 * the three-card sequence both ways, wrapping at the ends. Leafing adds nothing to the back
 * history, and jumping to menu 100 hides the arrows. The second test takes 102 and 103 out of the
 * sequence in a copied title, so card 101 stands alone and shows no arrows.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/screen_opener.h"
#include "harness/scenario.h"

namespace {

// Clicks the centre of a control of the main window (its place is in twips of the screen).
void click_on(harness::Scenario& s, const platform::Control& c) {
    const Guide& g = s.g();
    // Left and Top are twips that already include the stage offset, so dividing by twips per pixel
    // gives the window pixels the runtime expects.
    s.rt().click((c.Left + c.Width / 2.0) / g.twips_per_pixel_x, (c.Top + c.Height / 2.0) / g.twips_per_pixel_y);
    s.advance(1.0);
}

void move_on(harness::Scenario& s, const platform::Control& c) {
    const Guide& g = s.g();
    s.rt().pointer_move((c.Left + c.Width / 2.0) / g.twips_per_pixel_x, (c.Top + c.Height / 2.0) / g.twips_per_pixel_y);
    // Lets the loop handle the move so hover code updates cursor_kind before the caller reads it.
    s.rt().loop().do_events();
}

}  // namespace

TEST(CardNavigationScenario, TheArrowsLeafThroughTheCitiesAndWrapAround) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(101, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");

    forms::MainForm& m = g.main;
    EXPECT_TRUE(m.next_scheda.Visible);
    EXPECT_TRUE(m.previous_scheda.Visible);
    EXPECT_EQ(g.sequence_count, 3);
    EXPECT_EQ(m.next_scheda.Left, 615 * g.twips_per_pixel_x + g.stage_left);
    EXPECT_EQ(m.next_scheda.Top, 25 * g.twips_per_pixel_y + g.stage_top);
    EXPECT_EQ(m.previous_scheda.Left, 600 * g.twips_per_pixel_x + g.stage_left);
    EXPECT_EQ(m.next_scheda.Width, 6 * g.twips_per_pixel_x);

    const int16_t history = g.history_count;
    // Reset first, so a hand seen after the move can only come from hovering the arrow.
    g.cursor_kind = 0;
    move_on(s, m.next_scheda);
    EXPECT_EQ(g.cursor_kind, 1);

    // From 101, next gives 102, then 103, then wraps back to 101.
    for (int32_t expected : {102, 103, 101}) {
        click_on(s, m.next_scheda);
        EXPECT_EQ(g.current_code, expected);
        EXPECT_EQ(g.screen_kind, "scheda_testoimg");
        EXPECT_TRUE(m.next_scheda.Visible);
    }
    // From 101, previous wraps to 103, then gives 102.
    click_on(s, m.previous_scheda);
    EXPECT_EQ(g.current_code, 103);
    click_on(s, m.previous_scheda);
    EXPECT_EQ(g.current_code, 102);
    // Cards are not recorded on the back history.
    EXPECT_EQ(g.history_count, history);

    // Leaving the card for its menu hides the arrows.
    ASSERT_TRUE(jump_to_code(g, 100));
    s.advance(1.0);
    EXPECT_FALSE(m.next_scheda.Visible);
    EXPECT_FALSE(m.previous_scheda.Visible);
}

TEST(CardNavigationScenario, ACardWithoutSiblingsInTheSequenceShowsNoArrows) {
    const std::string title = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(title, "update struttura set scorrimento=0 where codice in (102, 103)"), "");

    harness::Scenario s(title);
    ASSERT_TRUE(s.start_on(101, 1.0));
    ASSERT_EQ(s.g().screen_kind, "scheda_testoimg");
    EXPECT_EQ(s.g().sequence_count, 1);
    EXPECT_FALSE(s.g().main.next_scheda.Visible);
    EXPECT_FALSE(s.g().main.previous_scheda.Visible);
}
