// After a screen is built, the control under a resting pointer is told of the
// pointer, as the desktop does when what lies under it changes: a click right
// after a screen change, without a move, reaches the item under the pointer.
#include <gtest/gtest.h>

#include "harness/scenario.h"

namespace {

// The menu on show's item that covers a stage point: its target, or -1.
int32_t item_at(Guide& g, int x, int y, int& cx, int& cy) {
    for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext()) {
        int ix = g.Data1.Fields("x").int32(), iy = g.Data1.Fields("y").int32();
        int iw = g.Data1.Fields("l").int32(), ih = g.Data1.Fields("a").int32();
        if (x >= ix && x < ix + iw && y >= iy && y < iy + ih) {
            cx = ix + iw / 2, cy = iy + ih / 2;
            return g.Data1.Fields("salto").int32();
        }
    }
    return -1;
}

// The rectangle of the item of the menu on show that leads to `target`.
harness::Rect item_rect(Guide& g, int32_t target) {
    for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext())
        if (g.Data1.Fields("salto").int32() == target)
            return {g.Data1.Fields("x").int32(), g.Data1.Fields("y").int32(), g.Data1.Fields("l").int32(),
                    g.Data1.Fields("a").int32()};
    return {};
}

int32_t item_centre(Guide& g, int32_t target, int& cx, int& cy) {
    harness::Rect r = item_rect(g, target);
    if (r.empty()) return -1;
    cx = r.centre().x, cy = r.centre().y;
    return target;
}

platform::RuntimeOptions painting() {
    platform::RuntimeOptions o = harness::Scenario::headless();
    o.paint_frames = true;  // turns of the loop present frames, as with a window
    return o;
}

}  // namespace

TEST(RepointScenario, AClickRightAfterAScreenChangeReachesTheItemUnderThePointer) {
    harness::Scenario s(harness::demo_title_dir(), painting());
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    int x = 0, y = 0;
    ASSERT_EQ(item_centre(g, 100, x, y), 100);
    s.click(x, y);
    s.advance(1.0);
    ASSERT_EQ(g.current_code, 100);
    // The chapter's menu has an item where the pointer rests.
    int cx = 0, cy = 0;
    const int32_t under = item_at(g, x, y, cx, cy);
    ASSERT_GT(under, 0) << "no item of menu 100 under the pointer";
    EXPECT_EQ(g.hovered_target, under);
    // Pressed and released without a move.
    const double sx = s.rt().pointer_x(), sy = s.rt().pointer_y();
    s.rt().pointer_down(sx, sy);
    s.rt().pointer_up(sx, sy);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, under);
}

// On the main menu a move over the empty background, or within a lit item,
// presents no frame; a roll-over that lights or goes out repaints its item only.
TEST(RepointScenario, ARollOverRepaintsOnlyItsItem) {
    harness::Scenario s(harness::demo_title_dir(), painting());
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    const harness::Rect item = item_rect(g, 100);
    ASSERT_FALSE(item.empty());
    platform::Runtime& rt = s.rt();
    // Each move is a turn of the loop, as a motion the window receives.
    auto frames_after = [&](int x, int y) {
        const int64_t before = rt.frames_presented();
        rt.loop().post([&s, x, y] { s.move(x, y); });
        rt.loop().do_events();
        s.advance(0.2);
        return rt.frames_presented() - before;
    };
    auto inside_item = [&](const char* what) {
        const platform::PixelRect a = rt.last_frame_area();
        EXPECT_GE(a.x, item.x) << what;
        EXPECT_GE(a.y, item.y) << what;
        EXPECT_LE(a.x + a.w, item.x + item.l) << what;
        EXPECT_LE(a.y + a.h, item.y + item.a) << what;
    };
    frames_after(20, 20);
    EXPECT_EQ(frames_after(21, 20), 0) << "a move over the background";
    EXPECT_EQ(frames_after(item.centre().x, item.centre().y), 1) << "the roll-over lights";
    EXPECT_EQ(g.hovered_target, 100);
    inside_item("lit");
    EXPECT_EQ(frames_after(item.centre().x + 2, item.centre().y + 1), 0) << "a move within the lit item";
    EXPECT_EQ(frames_after(20, 20), 1) << "the roll-over goes out";
    inside_item("put out");
}
