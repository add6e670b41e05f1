// The panorama screen's 200-ms step keeps the turning view inside the screen's
// bounds: a tilt that reaches a bound is stopped there, a zoom is stopped only
// once it lies beyond one.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"
#include "media/panorama_screen.h"
#include "platform/panorama.h"

TEST(PanoramaStepGuard, TiltStopsOnItsBoundsZoomOnlyBeyondThem) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(701, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "panorama");
    ASSERT_GE(g.panorama_handle, 0);
    g.pointer_over_panorama = 0;  // no pointer move to replay
    constexpr double kTilt = 0, kZoom = 40;
    struct Case {
        const char* what;
        int16_t tilt_min, tilt_max, zoom_min, zoom_max;
        bool tilt_stops, zoom_stops;
    } cases[] = {
        {"both inside", -10, 10, 30, 50, false, false},
        {"tilt on its upper bound", -10, 0, 30, 50, true, false},
        {"tilt on its lower bound", 0, 10, 30, 50, true, false},
        {"tilt above its upper bound", -10, -1, 30, 50, true, false},
        {"zoom on its lower bound", -10, 10, 40, 50, false, false},
        {"zoom on its upper bound", -10, 10, 30, 40, false, false},
        {"zoom below its lower bound", -10, 10, 41, 50, false, true},
        {"zoom above its upper bound", -10, 10, 30, 39, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double pan = 0, tilt = 0, roll = 0, zoom = 0;
        platform::GX_SetVisPan(g.panorama_rate, 0, 0);
        platform::GX_SetVisTilt(g.panorama_rate, 0, 0);
        platform::GX_SetVisZoom(g.panorama_rate, 0, 0);
        platform::GX_GetVisDir(pan, tilt, roll, zoom);
        platform::GX_SetVisDir(pan, kTilt, 0, kZoom, 1);
        platform::GX_GetVisDir(pan, tilt, roll, zoom);
        ASSERT_DOUBLE_EQ(tilt, kTilt);
        ASSERT_DOUBLE_EQ(zoom, kZoom);
        g.tilt_min = c.tilt_min;
        g.tilt_max = c.tilt_max;
        g.zoom_min = c.zoom_min;
        g.zoom_max = c.zoom_max;
        // Both axes moving slowly, the tilt down and the zoom wider: still
        // inside every bound above after a fifth of a second.
        platform::GX_SetVisTilt(-8, -1, 0);
        platform::GX_SetVisZoom(8, -1, 0);
        panorama_timer_step(g);
        s.advance(0.2);
        platform::GX_GetVisDir(pan, tilt, roll, zoom);
        if (c.tilt_stops)
            EXPECT_DOUBLE_EQ(tilt, kTilt);
        else
            EXPECT_LT(tilt, kTilt);
        if (c.zoom_stops)
            EXPECT_DOUBLE_EQ(zoom, kZoom);
        else
            EXPECT_GT(zoom, kZoom);
    }
}
