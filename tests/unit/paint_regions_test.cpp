// Painting only what changed: a turn of the loop presents a frame only when
// something on show changed, paints only the changed area, and the frame
// painted by parts equals one painted whole. The control under a resting
// pointer is told when what lies there changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/image_box.h"
#include "platform/labels.h"
#include "platform/shapes.h"
#include "unit/controls_fixture.h"

using namespace platform;
using namespace controls_test;

namespace {

RuntimeOptions painting_options() {
    RuntimeOptions o;
    o.headless = true;
    o.paint_frames = true;
    return o;
}

struct PaintingScreen : ::testing::Test {
    Runtime rt{painting_options()};
    ShownForm shown{rt};
    Form& form = shown.form;
    ImageBox back{"back"};
    ImageBox item{"item"};
    CaptionLabel caption{"caption"};
    ArrowShape arrow{"arrow"};
    LineShape line{"line"};

    void SetUp() override {
        for (Control* c : std::vector<Control*>{&back, &item, &caption, &arrow, &line}) form.add_child(c);
        back.set_Picture(picture_from_surface(quadrants(640, 480, 0x204060, 0x406020, 0x602040, 0x808080)));
        back.Visible = true;
        item.Move(px(100), px(200));
        item.set_Picture(picture_from_surface(quadrants(80, 40, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00)));
        item.Visible = true;
        caption.Move(px(300), px(20), px(200), px(30));
        caption.Caption = "Citta d'arte";
        caption.FontSize = 14;
        caption.ForeColor = rgb(255, 255, 255);
        caption.Visible = true;
        arrow.Move(px(600), px(100), px(20), px(20));
        arrow.FillColor = rgb(200, 200, 0);
        arrow.Visible = true;
        line.X1 = px(10), line.Y1 = px(400), line.X2 = px(300), line.Y2 = px(460);
        line.BorderColor = rgb(255, 255, 255);
        line.BorderWidth = 3;
        line.Visible = true;
        turn();
    }

    // One turn of the loop in which something happened (as input would).
    void turn(std::function<void()> what = [] {}) {
        rt.loop().post(std::move(what));
        rt.loop().do_events();
    }

    // The frame on show equals a frame painted whole.
    void expect_frame_whole(const std::string& what) {
        cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
        rt.render_full(whole);
        cairo_surface_t* shown_frame = rt.render();
        int bad = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(whole, x, y) != pixel(shown_frame, x, y)) ++bad;
        EXPECT_EQ(bad, 0) << what;
        cairo_surface_destroy(whole);
    }
};

TEST_F(PaintingScreen, PointerMovesOverAnUnchangedScreenPresentNoFrame) {
    const int64_t frames = rt.frames_presented();
    for (int i = 0; i < 20; ++i) turn([&] { rt.pointer_move(50 + i * 7, 60 + i * 3); });
    turn();
    EXPECT_EQ(rt.frames_presented(), frames);
}

TEST_F(PaintingScreen, EveryPaintedPropertyShowsInTheNextFrameAndOnlyItsAreaIsPainted) {
    struct Case {
        const char* what;
        std::function<void()> change;
        PixelRect area;  // the area the frame may cover at most
    };
    Picture other = picture_from_surface(quadrants(80, 40, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000));
    const std::vector<Case> cases = {
        {"a picture", [&] { item.set_Picture(other); }, {100, 200, 80, 40}},
        {"hidden", [&] { item.Visible = false; }, {100, 200, 80, 40}},
        {"shown", [&] { item.Visible = true; }, {100, 200, 80, 40}},
        {"moved", [&] { item.Left = px(120); }, {100, 200, 100, 40}},
        {"a window onto the picture", [&] { item.DrawMode = 0, item.SourceX = 20; }, {120, 200, 80, 40}},
        {"a caption", [&] { caption.Caption = "Il Sud"; }, {300, 20, 200, 30}},
        {"a colour", [&] { caption.ForeColor = rgb(255, 255, 0); }, {300, 20, 200, 30}},
        {"an outline", [&] { caption.EffectOn = 1, caption.EffectStyle = 1; }, {300, 20, 200, 30}},
        {"a font", [&] { caption.FontBold = true; }, {300, 20, 200, 30}},
        {"pressed", [&] { arrow.Pressed = true; }, {600, 100, 20, 20}},
        {"an arrow's colour", [&] { arrow.FillColor = rgb(0, 200, 200); }, {600, 100, 20, 20}},
        {"a line's end", [&] { line.Y2 = px(420); }, {0, 390, 320, 80}},
        {"brought to the front", [&] { item.ZOrder(1); }, {120, 200, 80, 40}},
    };
    for (const Case& c : cases) {
        const int64_t frames = rt.frames_presented();
        turn(c.change);
        EXPECT_EQ(rt.frames_presented(), frames + 1) << c.what;
        PixelRect a = rt.last_frame_area();
        EXPECT_GE(a.x, c.area.x) << c.what;
        EXPECT_GE(a.y, c.area.y) << c.what;
        EXPECT_LE(a.x + a.w, c.area.x + c.area.w) << c.what;
        EXPECT_LE(a.y + a.h, c.area.y + c.area.h) << c.what;
        expect_frame_whole(c.what);
    }
}

TEST_F(PaintingScreen, AControlThatGoesAwayLeavesWhatLiesBelow) {
    auto* extra = new ImageBox("extra");
    form.add_child(extra);
    extra->Move(px(400), px(300));
    extra->set_Picture(picture_from_surface(quadrants(30, 30, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF)));
    extra->Visible = true;
    turn();
    EXPECT_EQ(pixel(rt.render(), 410, 310), 0xFFFFFFu);
    turn([&] { delete extra; });
    EXPECT_EQ(pixel(rt.render(), 410, 310), 0x808080u);
    expect_frame_whole("a control destroyed");
}

TEST_F(PaintingScreen, PicturesPaintedOnTheFormShow) {
    turn([&] { back.Visible = false; });
    Picture p = picture_from_surface(quadrants(40, 40, 0x112233, 0x112233, 0x112233, 0x112233));
    turn([&] { form.PaintPicture(p, px(10), px(10), px(40), px(40)); });
    EXPECT_EQ(pixel(rt.render(), 20, 20), 0x112233u);
    PixelRect a = rt.last_frame_area();
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.w, 40);
    turn([&] { form.Cls(); });
    EXPECT_EQ(pixel(rt.render(), 20, 20), 0x000000u);
    expect_frame_whole("the form's own pictures");
}

TEST_F(PaintingScreen, APictureComingInIsPaintedAtEveryStepOverItsAreaOnly) {
    item.TransitionArmed = true;
    item.TransitionEffect = 1;  // a wipe
    item.TransitionDelay = 5;   // half a second
    Picture other = picture_from_surface(quadrants(80, 40, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000));
    const int64_t frames = rt.frames_presented();
    turn([&] { item.set_Picture(other); });
    rt.loop().wait_seconds(0.25);
    PixelRect a = rt.last_frame_area();
    EXPECT_GE(a.x, 100);
    EXPECT_LE(a.x + a.w, 180);
    expect_frame_whole("half way");
    rt.loop().wait_seconds(0.5);
    EXPECT_GT(rt.frames_presented(), frames + 10);
    expect_frame_whole("come in");
}

TEST_F(PaintingScreen, TheControlUnderARestingPointerIsToldWhenWhatLiesThereChanges) {
    int moves_on_item = 0, moves_on_back = 0;
    item.MouseMove = [&](int, int, float, float) { ++moves_on_item; };
    back.MouseMove = [&](int, int, float, float) { ++moves_on_back; };
    turn([&] { rt.pointer_move(120, 210); });
    ASSERT_EQ(moves_on_item, 1);
    // A new screen: the item goes, the background takes its place.
    turn([&] { item.Visible = false; });
    rt.loop().wait_seconds(0.1);
    EXPECT_EQ(moves_on_back, 1);
    // A picture that comes in under the pointer on the same control.
    turn([&] { back.set_Picture(picture_from_surface(quadrants(640, 480, 1, 2, 3, 4))); });
    rt.loop().wait_seconds(0.1);
    EXPECT_EQ(moves_on_back, 2);
    // Nothing changes: nothing more is said.
    rt.loop().wait_seconds(0.5);
    turn();
    EXPECT_EQ(moves_on_back, 2);
    EXPECT_EQ(moves_on_item, 1);
}

}  // namespace

namespace {

// A display that shows 60 frames a second: changes that come quicker wait
// for the next frame and are painted together; a change after a quiet spell
// shows at once.
struct PacedScreen : ::testing::Test {
    static RuntimeOptions options() {
        RuntimeOptions o = painting_options();
        o.frame_rate = 60;
        return o;
    }
    Runtime rt{options()};
    ShownForm shown{rt};
    ImageBox back{"back"};
    ImageBox item{"item"};

    void SetUp() override {
        shown.form.add_child(&back);
        shown.form.add_child(&item);
        back.set_Picture(picture_from_surface(quadrants(640, 480, 0x204060, 0x406020, 0x602040, 0x808080)));
        back.Visible = true;
        item.set_Picture(picture_from_surface(quadrants(80, 40, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00)));
        item.Visible = true;
        rt.loop().do_events();
        rt.loop().wait_seconds(1.0);
    }
};

TEST_F(PacedScreen, ChangesQuickerThanTheDisplayArePaintedAtItsRateAndNothingIsLost) {
    // The item moves every 5 ms for a second, under a resting pointer (whose
    // control is looked at again as what lies under it changes).
    rt.pointer_move(150, 220);
    int step = 0;
    std::function<void()> move = [&] {
        item.Move(px(100 + (++step % 50)), px(200));
        if (step < 200) rt.loop().schedule_in(0.005, move);
    };
    const int64_t frames = rt.frames_presented();
    const double start = rt.loop().now();
    rt.loop().post(move);
    rt.loop().wait_seconds(1.0);
    const int64_t painted = rt.frames_presented() - frames;
    EXPECT_LE(painted, 61);
    EXPECT_GE(painted, 55);
    // The last place shows once its frame has come.
    rt.loop().wait_seconds(0.05);
    EXPECT_EQ(step, 200);
    EXPECT_GT(rt.loop().now() - start, 0.99);
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    rt.render_full(whole);
    const int64_t before_render = rt.frames_presented();
    // The frame on show (not painted again by render: nothing is left to paint).
    cairo_surface_t* frame = rt.render();
    EXPECT_EQ(rt.frames_presented(), before_render);
    int bad = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel(whole, x, y) != pixel(frame, x, y)) ++bad;
    EXPECT_EQ(bad, 0);
    cairo_surface_destroy(whole);
}

TEST_F(PacedScreen, AChangeAfterAQuietSpellShowsInItsOwnTurn) {
    const int64_t frames = rt.frames_presented();
    rt.loop().post([&] { item.Move(px(300), px(300)); });
    rt.loop().do_events();
    EXPECT_EQ(rt.frames_presented(), frames + 1);
    // A second change in the same display frame waits for the next one.
    rt.loop().post([&] { item.Move(px(310), px(300)); });
    rt.loop().do_events();
    EXPECT_EQ(rt.frames_presented(), frames + 1);
    rt.loop().wait_seconds(0.02);
    EXPECT_EQ(rt.frames_presented(), frames + 2);
}

}  // namespace
