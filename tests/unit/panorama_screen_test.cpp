// The panorama screen's rules that need no panorama: the bounds by screen
// code, the targets in hot-spot descriptions, and the speed rules of the
// mouse control.
#include "media/panorama_screen.h"

#include <gtest/gtest.h>

#include "app/wired_guide.h"

namespace {

TEST(PanoramaBounds, ByScreenCode) {
    struct Case {
        int32_t code;
        int16_t tilt_min, tilt_max, zoom_min, zoom_max;
    } cases[] = {
        {0, -15, 40, 0, 0},  // the main menu's panorama: no zoom range at all
        {2, 0, 0, 80, 80},   // first decimal digit 2
        {201, 0, 0, 80, 80},   {2999999, 0, 0, 80, 80}, {401, -20, 20, 65, 90},  // any other first digit
        {12, -20, 20, 65, 90}, {-2, -20, 20, 65, 90},                            // the first character is the sign
    };
    for (const Case& c : cases) {
        PanoramaBounds b = panorama_bounds(c.code);
        EXPECT_EQ(b.tilt_min, c.tilt_min) << c.code;
        EXPECT_EQ(b.tilt_max, c.tilt_max) << c.code;
        EXPECT_EQ(b.zoom_min, c.zoom_min) << c.code;
        EXPECT_EQ(b.zoom_max, c.zoom_max) << c.code;
    }
}

TEST(PanoramaHotSpotTarget, DescriptionsReadLikeANumber) {
    struct Case {
        const char* description;
        int32_t target;
    } cases[] = {
        {"101", 101},
        {"  102 chiesa", 102},  // a number followed by other text
        {"+7", 7},
        {"-5", -5},
        {"10000", kNoPanoramaTarget},
        {"", kNoPanoramaTarget},
        {"chiesa 101", kNoPanoramaTarget},
        {" - 3", kNoPanoramaTarget},
        {"99999999999999999999", kNoPanoramaTarget},  // does not fit 32 bits
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(panorama_hot_spot_target(c.description), c.target) << c.description;
}

// The speed rules on a box of 560 x 340 pixels (8400 x 5100 twips).
class PanoramaSpeeds : public ::testing::Test {
protected:
    platform::Runtime rt{{.headless = true}};
    WiredGuide g{rt};
    static constexpr float W = 8400, H = 5100;
    PanoramaSpeeds() {
        g.panorama_rate = 250.0;
        g.panorama_tilt = 0, g.panorama_zoom = 70;
        g.tilt_min = -20, g.tilt_max = 20, g.zoom_min = 65, g.zoom_max = 90;
    }
    PanoramaMotion at(float x, float y, bool drag = false) { return panorama_motion(g, x, y, W, H, drag); }
};

TEST_F(PanoramaSpeeds, PointingTurnsTowardsThePointer) {
    // At the edges: pan 250 either way, tilt 125.
    PanoramaMotion m = at(W, H / 2);
    EXPECT_TRUE(m.pan && !m.tilt && !m.zoom && !m.centre);
    EXPECT_EQ(m.pan_speed, -250);
    EXPECT_EQ(at(0, H / 2).pan_speed, 250);
    m = at(W / 2, 0);
    EXPECT_TRUE(m.tilt && !m.pan);
    EXPECT_EQ(m.tilt_speed, 125);
    EXPECT_EQ(at(W / 2, H).tilt_speed, -125);
    // Half way from the zone to the edge, half the speed (truncated).
    EXPECT_EQ(at(W * 0.8f, H / 2).pan_speed, -125);
    // A corner moves both axes.
    m = at(W, 0);
    EXPECT_TRUE(m.pan && m.tilt);
}

TEST_F(PanoramaSpeeds, ZoneLinesAndCentre) {
    EXPECT_TRUE(at(W / 2, H / 2).centre);
    // Exactly on a line: neither in the centre nor beyond it; nothing on that axis.
    PanoramaMotion m = at(W * 6 / 10, H / 2);
    EXPECT_FALSE(m.centre);
    EXPECT_FALSE(m.pan);
    EXPECT_FALSE(m.tilt);
    m = at(W / 2, H * 4 / 10);
    EXPECT_FALSE(m.centre || m.pan || m.tilt);
    // One pixel inside the line is the centre.
    EXPECT_TRUE(at(W * 6 / 10 - 15, H / 2).centre);
}

TEST_F(PanoramaSpeeds, TiltStopsAtItsBounds) {
    g.panorama_tilt = 20;  // at tilt_max: looking further up stops the tilt
    PanoramaMotion m = at(W / 2, 0);
    EXPECT_TRUE(m.tilt);
    EXPECT_EQ(m.tilt_speed, 0);
    EXPECT_EQ(at(W / 2, H).tilt_speed, -125);  // down is still allowed
    g.panorama_tilt = -20;
    EXPECT_EQ(at(W / 2, H).tilt_speed, 0);
    // Screens whose code begins with 2: both tilt bounds 0.
    g.tilt_min = g.tilt_max = 0, g.panorama_tilt = 0;
    EXPECT_EQ(at(W / 2, 0).tilt_speed, 0);
    EXPECT_EQ(at(W / 2, H).tilt_speed, 0);
}

TEST_F(PanoramaSpeeds, DraggingPansFasterAndZooms) {
    // Pan: +500 at the left edge, about -333 at the right (its divisor is X60).
    PanoramaMotion m = at(0, H / 2, true);
    EXPECT_EQ(m.pan_speed, 500);
    EXPECT_EQ(at(W, H / 2, true).pan_speed, -333);
    // The vertical position zooms instead of tilting: wider below the middle.
    m = at(W / 2 + 3000, H, true);
    EXPECT_FALSE(m.tilt);
    EXPECT_TRUE(m.zoom);
    EXPECT_NEAR(m.zoom_speed, 250, 1);
    EXPECT_NEAR(at(W / 2 + 3000, 0, true).zoom_speed, -250, 1);
    // At the bounds the zoom stops.
    g.panorama_zoom = 90;
    EXPECT_EQ(at(W / 2 + 3000, H, true).zoom_speed, 0);
    g.panorama_zoom = 65;
    EXPECT_EQ(at(W / 2 + 3000, 0, true).zoom_speed, 0);
    // The main menu's panorama (both zoom bounds 0): the view may only narrow.
    g.zoom_min = g.zoom_max = 0, g.panorama_zoom = 70;
    EXPECT_EQ(at(W / 2 + 3000, H, true).zoom_speed, 0);
    EXPECT_LT(at(W / 2 + 3000, 0, true).zoom_speed, 0);
}

}  // namespace
