#include "platform/shapes.h"

#include "unit/controls_fixture.h"

using namespace controls_test;

namespace {

class ShapesTest : public ::testing::Test {
protected:
    platform::Runtime rt{{.headless = true}};
    ShownForm main{rt};
    // Pixels of a w x h area at (x, y) as a string of '#' (ink) and '.'.
    std::string picture(int x, int y, int w, int h) {
        cairo_surface_t* f = rt.render();
        std::string s;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) s += pixel(f, x + i, y + j) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    // Sum of red over an area: how much and how bright the ink is.
    long red(int x, int y, int w, int h) {
        cairo_surface_t* f = rt.render();
        long sum = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) sum += pixel(f, x + i, y + j) >> 16;
        return sum;
    }
};

TEST_F(ShapesTest, ArrowKindsPointTheirWayAndPressedLooksDifferent) {
    platform::ArrowShape arrow("scrollup", 0);
    main.form.add_child(&arrow);
    arrow.Visible = true;
    arrow.Move(px(10), px(10), px(20), px(20));
    arrow.FillColor = arrow.LineColor = platform::rgb(255, 0, 0);
    // Ink in the row or column at the tip's end is narrow, at the far end wide.
    auto ink_in = [&](int x, int y, int w, int h) {
        std::string p = picture(x, y, w, h);
        return static_cast<int>(std::count(p.begin(), p.end(), '#'));
    };
    struct Case {
        int kind;
        int tip_x, tip_y, tip_w, tip_h;  // a strip at the tip
        int far_x, far_y, far_w, far_h;  // the strip at the opposite side
    } cases[] = {
        {10, 10, 11, 20, 2, 10, 27, 20, 2},  // up: tip at the top
        {12, 10, 27, 20, 2, 10, 11, 20, 2},  // down
        {11, 11, 10, 2, 20, 27, 10, 2, 20},  // left
        {9, 27, 10, 2, 20, 11, 10, 2, 20},   // right
        {1, 10, 11, 20, 2, 10, 27, 20, 2},   // triangles: up
        {2, 10, 27, 20, 2, 10, 11, 20, 2},   // down
        {3, 11, 10, 2, 20, 27, 10, 2, 20},   // left
        {4, 27, 10, 2, 20, 11, 10, 2, 20},   // right
    };
    for (const Case& c : cases) {
        arrow.ShapeKind = c.kind;
        EXPECT_LT(ink_in(c.tip_x, c.tip_y, c.tip_w, c.tip_h), ink_in(c.far_x, c.far_y, c.far_w, c.far_h))
            << "kind " << c.kind << "\n"
            << picture(10, 10, 20, 20);
    }
    // An arrow's shaft is narrower than its head; a triangle's base is the full width.
    arrow.ShapeKind = 10;
    int arrow_base = ink_in(10, 28, 20, 1);
    arrow.ShapeKind = 1;
    EXPECT_GT(ink_in(10, 28, 20, 1), arrow_base);

    arrow.ShapeKind = 12;
    arrow.Pressed = false;
    std::string up_look = picture(10, 10, 20, 20);
    long up_red = red(10, 10, 20, 20);
    arrow.Pressed = true;
    EXPECT_NE(picture(10, 10, 20, 20), up_look);
    EXPECT_LT(red(10, 10, 20, 20), up_red) << "pressed is darker";
    // A held button presses the shape; releasing it, even elsewhere, lets it up.
    arrow.Pressed = false;
    rt.pointer_down(20, 20);
    EXPECT_TRUE(arrow.Pressed);
    rt.pointer_up(200, 200);
    EXPECT_FALSE(arrow.Pressed);
}

TEST_F(ShapesTest, FramesAndLinesDrawAndLetThePointerThrough) {
    platform::ArrowShape under("under");
    platform::FrameShape frame("cornice");
    platform::LineShape line("Line2");
    for (platform::Control* c : std::initializer_list<platform::Control*>{&under, &frame, &line}) {
        main.form.add_child(c);
        c->Visible = true;
    }
    under.Move(px(50), px(50), px(40), px(40));
    frame.Move(px(40), px(40), px(60), px(60));
    frame.BorderColor = platform::rgb(0, 255, 0);
    line.X1 = px(0), line.Y1 = px(200), line.X2 = px(100), line.Y2 = px(200);
    line.BorderColor = platform::rgb(0, 0, 255);
    cairo_surface_t* f = rt.render();
    EXPECT_EQ(pixel(f, 40, 70), 0x00FF00u);
    EXPECT_EQ(pixel(f, 99, 70), 0x00FF00u);
    EXPECT_EQ(pixel(f, 45, 45), 0u) << "not filled";
    EXPECT_EQ(pixel(f, 50, 200), 0x0000FFu);
    EXPECT_EQ(pixel(f, 50, 201), 0u);
    frame.FillOn = true;
    frame.FillColor = platform::rgb(0, 0, 255);
    EXPECT_EQ(pixel(rt.render(), 45, 45), 0x0000FFu);
    EXPECT_EQ(rt.control_at(70, 70), &under);
    EXPECT_EQ(rt.control_at(45, 45), &main.form);
    EXPECT_EQ(rt.control_at(50, 200), &main.form);
}

}  // namespace
