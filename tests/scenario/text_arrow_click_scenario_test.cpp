#include <gtest/gtest.h>

#include "engine/screen_opener.h"
#include "harness/scenario.h"

namespace {

constexpr int kStep = 16 * 15;  // one step of the arrows, twips

struct Pointer {
    double x, y;
};
Pointer centre(const platform::Control& c) { return {c.form_x_px() + c.Width / 30.0, c.form_y_px() + c.Height / 30.0}; }

}  // namespace

// A quick click on a text arrow moves the text one step at once; holding the
// arrow goes on stepping on the repeat timer until the release.
TEST(TextArrowClick, AQuickClickScrollsOneStepAndHoldingScrollsMore) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(101));
    Guide& g = s.g();
    ASSERT_EQ(g.input_ready, 1);
    platform::RichText& pane = g.main.testo[0];
    platform::ArrowShape& down = g.main.scrolldown[0];
    platform::ArrowShape& up = g.main.scrollup[0];
    ASSERT_TRUE(down.Visible) << "the demo text must be longer than its pane";
    ASSERT_GT(pane.DocHeight() - pane.Height, 6 * kStep) << "the demo text must scroll several steps";
    const int32_t thumb_top = g.main.ascensore[0].Top;

    // Press and release with no time between them.
    const Pointer d = centre(down);
    s.rt().click(d.x, d.y);
    const int32_t one = pane.ScrollTop();
    EXPECT_EQ(one, kStep);
    EXPECT_EQ(g.text_scroll[0], one);
    EXPECT_GT(g.main.ascensore[0].Top, thumb_top) << "the thumb follows the text";
    EXPECT_FALSE(g.main.timer_scroll_testo.Enabled()) << "the release stops the repeat";
    s.advance(0.5);
    EXPECT_EQ(pane.ScrollTop(), one) << "nothing more after the release";

    // Held for 0.12 s: the step of the press and one per 50 ms tick.
    s.rt().pointer_down(d.x, d.y);
    s.advance(0.12);
    s.rt().pointer_up(d.x, d.y);
    const int32_t four = pane.ScrollTop();
    EXPECT_GT(four, 3 * kStep);
    EXPECT_LT(four, 5 * kStep);
    EXPECT_EQ(four % kStep, 0) << "on the grid after the steps of a hold too";

    // The up arrow works the same way; at the top a click changes nothing.
    const Pointer u = centre(up);
    s.rt().click(u.x, u.y);
    EXPECT_EQ(pane.ScrollTop(), four - kStep);
    for (int k = 0; k < 5; ++k) s.rt().click(u.x, u.y);
    EXPECT_EQ(pane.ScrollTop(), 0);
    EXPECT_EQ(g.text_scroll[0], 0);
    EXPECT_EQ(g.main.ascensore[0].Top, thumb_top);
    EXPECT_FALSE(g.main.timer_scroll_testo.Enabled());
}
