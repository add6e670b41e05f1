/*
 * Tests an image control that loads picture files, clears itself on failed loads, and can bring a
 * new picture in with a timed transition that raises one Notify. The fixture runs a headless
 * runtime with a shown form that hosts the box. It counts Notify calls and records the loop time
 * of each, so tests can check both how many fired and when. Time advances only through the runtime
 * loop's waits, and colours are checked by rendering the frame and reading pixels at screen
 * coordinates. The scratch folder and every file written into it are deleted after each test.
 */
#include "platform/image_box.h"

#include <SDL_image.h>

#include <climits>
#include <vector>

#include "platform/hot_spot_map.h"
#include "unit/controls_fixture.h"

using namespace controls_test;
using platform::ImageBox;

namespace {

// Colours are 0xRRGGBB values in the same form that pixel() returns, which is why the fade check
// can read red with a shift of 16 and green with a shift of 8.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x808080;

class ImageBoxTest : public ::testing::Test {
protected:
    platform::Runtime rt{{.headless = true}};
    ShownForm main{rt};
    ImageBox box{"sfondo"};
    std::filesystem::path dir = scratch_dir("image-box");
    int notified = 0;
    std::vector<double> notified_at;

    ImageBoxTest() {
        main.form.add_child(&box);
        // Recording the loop time lets tests measure the delay, e.g. 0.5 s after the picture for
        // TransitionDelay 5.
        box.Notify = [this] {
            ++notified;
            notified_at.push_back(rt.loop().now());
        };
    }
    ~ImageBoxTest() override { std::filesystem::remove_all(dir); }

    // Giving all four quadrants one colour makes a uniform picture, 40 x 30 unless sizes are
    // given.
    platform::Picture solid(uint32_t colour, int w = 40, int h = 30) {
        return platform::picture_from_surface(quadrants(w, h, colour, colour, colour, colour));
    }
    void wait(double s) { rt.loop().wait_seconds(s); }
    // Renders the current frame and reads one pixel in screen coordinates, so each call sees the
    // state at that moment of the loop.
    uint32_t at(int x, int y) { return pixel(rt.render(), x, y); }
};

// The PNG and BMP are made from the same 64 x 48 surface, and the box takes the picture's pixel
// size as its own Width and Height.
TEST_F(ImageBoxTest, LoadsPicturesAndTakesTheirSize) {
    cairo_surface_t* s = quadrants(64, 48, kRed, kGreen, kBlue, kWhite);
    std::string png = write_png(dir / "menu_sfd.png", s);
    std::string bmp = write_bmp(dir / "menu_sfd.bmp", s);
    // Only the written files are used after this point, so the cairo surface can be released.
    cairo_surface_destroy(s);
    for (const std::string& path : {png, bmp}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(box.set_FileName(path));
        EXPECT_EQ(box.LoadError, 0);
        EXPECT_EQ(box.FileName(), path);
        EXPECT_EQ(box.PictureWidth(), 64);
        EXPECT_EQ(box.PictureHeight(), 48);
        EXPECT_EQ(box.Width, px(64));
        EXPECT_EQ(box.Height, px(48));
    }
    // The empty path clears.
    EXPECT_TRUE(box.set_FileName(""));
    // The empty path counts as success, yet it leaves no picture and a picture width of 0.
    EXPECT_EQ(box.picture(), nullptr);
    EXPECT_EQ(box.PictureWidth(), 0);
}

TEST_F(ImageBoxTest, FailedLoadsSetLoadErrorAndClear) {
    cairo_surface_t* s = quadrants(64, 48, kRed, kGreen, kBlue, kWhite);
    std::string good = write_png(dir / "good.png", s);
    std::string bmp = write_bmp(dir / "good.bmp", s);
    cairo_surface_destroy(s);
    // The JPEG source is a flat SDL surface saved at quality 90; IMG_SaveJPG returns 0 when the
    // file was written.
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(flat, nullptr, 0x336699);
    ASSERT_EQ(IMG_SaveJPG(flat, (dir / "good.jpg").c_str(), 90), 0);
    SDL_FreeSurface(flat);
    // The good files are read back as bytes so that broken copies can be cut from them: the first
    // half of each file, or the first 40 bytes of the BMP.
    std::string png_bytes = read_bytes(good), bmp_bytes = read_bytes(bmp),
                jpg_bytes = read_bytes((dir / "good.jpg").string());
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"missing", (dir / "nothing.bmp").string()},
        {"truncated png", write_text(dir / "cut.png", png_bytes.substr(0, png_bytes.size() / 2))},
        {"truncated bmp", write_text(dir / "cut.bmp", bmp_bytes.substr(0, bmp_bytes.size() / 2))},
        {"bmp header only", write_text(dir / "head.bmp", bmp_bytes.substr(0, 40))},
        {"truncated jpg", write_text(dir / "cut.jpg", jpg_bytes.substr(0, jpg_bytes.size() / 2))},
        {"text named bmp", write_text(dir / "note.bmp", "this is not a picture\n")},
        {"empty file", write_text(dir / "empty.jpg", "")},
        {"a folder", (dir).string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading a good file first shows that a failed load also throws away the previous picture
        // and file name, instead of keeping them.
        ASSERT_TRUE(box.set_FileName(good));
        EXPECT_FALSE(box.set_FileName(c.path));
        EXPECT_NE(box.LoadError, 0);
        EXPECT_EQ(box.picture(), nullptr);
        EXPECT_EQ(box.PictureWidth(), 0);
        EXPECT_EQ(box.FileName(), "");
    }
    // The box is never armed here, and no load, good or failed, raises Notify.
    EXPECT_EQ(notified, 0);
}

// Effect numbers outside the listed families, including negatives and INT_MIN and INT_MAX, still
// map to a family. Delays are tenths of a second, so 5 gives 0.5 s, and zero or negative delays
// give no wait at all.
TEST(TransitionEffects, NumbersMapToFamiliesAndDelaysToSeconds) {
    struct Case {
        int effect, family;
    } cases[] = {{1, platform::kWipeRight},     {10, platform::kFade},     {11, platform::kWipeRight},
                 {22, platform::kWipeLeft},     {-3, platform::kDissolve}, {INT_MIN, platform::kWipeLeft},
                 {INT_MAX, platform::kDissolve}};
    for (const Case& c : cases) EXPECT_EQ(platform::transition_family(c.effect), c.family) << c.effect;
    EXPECT_DOUBLE_EQ(platform::transition_seconds(5), 0.5);
    EXPECT_DOUBLE_EQ(platform::transition_seconds(0), 0.0);
    EXPECT_DOUBLE_EQ(platform::transition_seconds(-4), 0.0);
}

// For each effect, Notify must come exactly once, from the loop. It comes 0.5 s after set_Picture
// for TransitionDelay 5, or at the same loop time for effect 0, and it never repeats after 2 more
// seconds.
TEST_F(ImageBoxTest, ArmedTransitionRaisesOneNotifyAfterItsDelay) {
    // Every family, effect 0 and an out-of-range number: one Notify each, from the loop.
    for (int effect : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 22, -3}) {
        SCOPED_TRACE(effect);
        notified = 0;
        notified_at.clear();
        box.Visible = true;
        box.TransitionArmed = true;
        box.TransitionEffect = effect;
        box.TransitionDelay = 5;
        box.TransitionGrain = 5;
        double start = rt.loop().now();
        // Alternating colours make each picture differ from the one before; -3 % 2 is -1, which is
        // true, so -3 gets red.
        box.set_Picture(solid(effect % 2 ? kRed : kGreen));
        EXPECT_EQ(notified, 0) << "never inside the setter";
        if (effect != 0) {
            wait(0.45);
            EXPECT_EQ(notified, 0);
            EXPECT_TRUE(box.transition_running());
        }
        wait(0.1);
        ASSERT_EQ(notified, 1);
        EXPECT_NEAR(notified_at[0] - start, effect == 0 ? 0.0 : 0.5, 1e-9);
        EXPECT_FALSE(box.transition_running());
        wait(2);
        EXPECT_EQ(notified, 1);
    }
}

// When TransitionArmed is not set, no transition runs and no Notify fires, even with an effect and
// a delay set. A picture set while hidden shows as soon as the box is shown.
TEST_F(ImageBoxTest, UnarmedPictureAppearsAtOnceWithoutNotify) {
    box.Visible = true;
    box.TransitionEffect = 3;
    box.TransitionDelay = 5;
    box.set_Picture(solid(kRed));
    EXPECT_FALSE(box.transition_running());
    EXPECT_EQ(at(10, 10), kRed);
    box.Visible = false;
    box.set_Picture(solid(kGreen));
    box.Visible = true;
    wait(1);
    EXPECT_EQ(at(10, 10), kGreen);
    EXPECT_EQ(notified, 0);
}

// An armed but hidden box holds the new picture as a pending appearance. The transition starts
// only when the box is shown.
TEST_F(ImageBoxTest, HiddenArmedControlBringsThePictureInWhenShown) {
    box.Visible = false;
    box.TransitionArmed = true;
    box.TransitionEffect = 22;
    box.TransitionDelay = 5;
    box.TransitionGrain = 5;
    box.set_Picture(solid(kRed));
    wait(2);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(box.appearance_pending());
    box.Visible = true;
    wait(0.3);
    EXPECT_TRUE(box.transition_running());
    EXPECT_EQ(notified, 0);
    wait(0.3);
    ASSERT_EQ(notified, 1);
    // The expected time is 2 s spent hidden plus the 0.5 s delay, counted from the fixture's loop
    // clock.
    EXPECT_NEAR(notified_at[0], 2.5, 1e-9);
    EXPECT_EQ(at(20, 20), kRed);
    // Hiding and showing again without a new picture is no new appearance.
    box.Visible = false;
    wait(0.1);
    box.Visible = true;
    wait(1);
    EXPECT_EQ(notified, 1);
}

// The box itself is visible but sits in a frame that is not shown. The 0.2 s transition starts
// only after frame.Visible is set, which proves that showing a container counts as showing the
// box.
TEST_F(ImageBoxTest, ShownContainerCountsAsShowing) {
    // A picture box inside a hidden frame appears when the frame is shown.
    ImageBox frame("finestrazoom");
    main.form.add_child(&frame);
    frame.add_child(&box);
    box.Visible = true;
    box.TransitionArmed = true;
    box.TransitionEffect = 1;
    box.TransitionDelay = 2;
    box.set_Picture(solid(kRed));
    wait(1);
    EXPECT_EQ(notified, 0);
    frame.Visible = true;
    wait(1);
    EXPECT_EQ(notified, 1);
}

// Only the latest picture may notify. A transition or pending appearance that is replaced, cleared
// with nullptr, or followed by a failed load raises nothing for the replaced picture.
TEST_F(ImageBoxTest, SupersededAppearanceRaisesNoNotify) {
    box.TransitionArmed = true;
    box.TransitionEffect = 6;
    box.TransitionDelay = 5;
    // Running: a second picture 0.2 s in replaces the first; only it notifies, 0.5 s after it came.
    box.Visible = true;
    box.set_Picture(solid(kRed));
    wait(0.2);
    double second = rt.loop().now();
    box.set_Picture(solid(kGreen));
    wait(2);
    ASSERT_EQ(notified, 1);
    EXPECT_NEAR(notified_at[0] - second, 0.5, 1e-9);
    // Pending: two pictures while hidden, then shown: one Notify.
    notified = 0;
    box.Visible = false;
    box.set_Picture(solid(kRed));
    box.set_Picture(solid(kBlue));
    box.Visible = true;
    wait(2);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(at(5, 5), kBlue);
    // Cleared while running, or a failed load: no Notify at all.
    notified = 0;
    box.set_Picture(solid(kRed));
    wait(0.1);
    // Clearing stops the running transition. The green picture that follows is itself cut short
    // 0.1 s later by the failed load.
    box.set_Picture(nullptr);
    box.set_Picture(solid(kGreen));
    wait(0.1);
    EXPECT_FALSE(box.set_FileName((dir / "missing.bmp").string()));
    wait(2);
    EXPECT_EQ(notified, 0);
}

// The handler disarms the box, paints its picture onto the form, hides and empties the box, and
// then runs the loop itself. Build count 1 proves that re-entering the loop from Notify starts no
// second appearance.
TEST_F(ImageBoxTest, BackgroundHandshakeBuildsOnceAndMayReloadFromNotify) {
    // As the screen engine does: armed, hidden, placed, loaded, shown, events
    // let run; the handler disarms, paints onto the window and empties the control.
    cairo_surface_t* s = quadrants(640, 480, kRed, kRed, kBlue, kBlue);
    std::string path = write_bmp(dir / "men_sfd.bmp", s);
    cairo_surface_destroy(s);
    int builds = 0;
    box.Notify = [&] {
        ++builds;
        box.TransitionArmed = false;
        box.TransitionEffect = 0;
        // The picture is painted at the box's position and at its own pixel size, so it stays on
        // the window after the box is emptied.
        main.form.PaintPicture(box.picture(), box.Left, box.Top, px(box.PictureWidth()), px(box.PictureHeight()));
        box.Visible = false;
        box.set_Picture(nullptr);
        rt.loop().wait_seconds(0.1);  // a build lets events run
    };
    box.TransitionArmed = true;
    box.Visible = false;
    box.TransitionEffect = 22;
    box.TransitionDelay = 5;
    box.TransitionGrain = 5;
    ASSERT_TRUE(box.set_FileName(path));
    // Events run between loading and showing, and again after showing, in the same order as the
    // screen engine's steps.
    rt.loop().do_events();
    box.Visible = true;
    rt.loop().do_events();
    wait(3);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(box.Visible);
    // The top half of the 640 x 480 picture is red and the bottom half blue, so (10, 10) and (10,
    // 400) land on each half.
    EXPECT_EQ(at(10, 10), kRed);  // painted onto the window
    EXPECT_EQ(at(10, 400), kBlue);
}

// TransitionDelay 10 gives one second, so after 0.5 s the progress is exactly 0.5. Each case
// checks one pixel of the new red picture already shown and one pixel of the earlier green picture
// still covering it. After the transition ends, the uncovered pixel must show red.
TEST_F(ImageBoxTest, TransitionUncoversThePictureOverTime) {
    box.Visible = true;
    box.set_Picture(solid(kGreen, 100, 50));
    box.TransitionArmed = true;
    box.TransitionDelay = 10;  // one second
    struct Case {
        int effect;
        int x, y;    // a pixel uncovered at half time
        int cx, cy;  // a pixel still covered
    } cases[] = {
        {1, 20, 25, 80, 25},  // wipe from the left
        {2, 80, 25, 20, 25},  // from the right
        {3, 50, 10, 50, 40},  // from the top
        {4, 50, 40, 50, 10},  // from the bottom
        {5, 50, 1, 50, 4},    // horizontal blinds, grain 6: rows 0..2 of each stripe
        {8, 50, 25, 2, 2},    // box out
        {9, 2, 2, 50, 25},    // box in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        box.TransitionEffect = c.effect;
        box.TransitionGrain = 6;
        box.set_Picture(solid(kRed, 100, 50));
        wait(0.5);
        EXPECT_NEAR(box.transition_progress(), 0.5, 1e-9);
        EXPECT_EQ(at(c.x, c.y), kRed);
        EXPECT_EQ(at(c.cx, c.cy), kGreen);  // the earlier picture still shows
        wait(1);
        EXPECT_EQ(at(c.cx, c.cy), kRed);
        // Disarming puts the green picture in place at once, so every case starts from the same
        // covered state.
        box.TransitionArmed = false;
        box.set_Picture(solid(kGreen, 100, 50));
        box.TransitionArmed = true;
    }
    // Fade: half of each; dissolve: about half the blocks.
    box.TransitionEffect = 10;
    box.set_Picture(solid(kRed, 100, 50));
    wait(0.5);
    uint32_t mid = at(50, 25);
    // At half time the fade shows a half mix: red and green channels each near 128, within 3.
    EXPECT_NEAR(double(mid >> 16), 128, 3);
    EXPECT_NEAR(double((mid >> 8) & 0xFF), 128, 3);
    wait(1);
    box.TransitionArmed = false;
    box.set_Picture(solid(kGreen, 100, 50));
    box.TransitionArmed = true;
    box.TransitionEffect = 7;
    box.TransitionGrain = 5;
    box.set_Picture(solid(kRed, 100, 50));
    wait(0.5);
    cairo_surface_t* frame = rt.render();
    int red = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) red += pixel(frame, x, y) == kRed;
    // At half time with grain 5, between 30% and 70% of the 5000 pixels of the 100 x 50 picture
    // must already be red.
    EXPECT_GT(red, 5000 * 3 / 10);
    EXPECT_LT(red, 5000 * 7 / 10);
}

// In DrawMode 0 the box shows a window of its own size, cut from the picture at SourceX and
// SourceY. So offset (20, 0) puts the green quadrant at the box's corner (100, 60), and pixel
// (120, 60), just past the window, stays black (0).
TEST_F(ImageBoxTest, DrawModeZeroShowsTheWindowAtTheSourceOffset) {
    // A 40 x 40 sheet of four 20 x 20 squares, seen through a 20 x 20 window at (100, 60).
    box.set_Picture(platform::picture_from_surface(quadrants(40, 40, kRed, kGreen, kBlue, kWhite)));
    box.DrawMode = 0;
    box.Move(px(100), px(60), px(20), px(20));
    box.Visible = true;
    struct Case {
        int sx, sy;
        uint32_t colour;
    } cases[] = {{0, 0, kRed}, {20, 0, kGreen}, {0, 20, kBlue}, {20, 20, kWhite}};
    for (const Case& c : cases) {
        box.SourceX = c.sx;
        box.SourceY = c.sy;
        EXPECT_EQ(at(100, 60), c.colour);
        EXPECT_EQ(at(119, 79), c.colour);
        EXPECT_EQ(at(120, 60), 0u) << "nothing outside the window";
    }
    // Mode 1: the whole picture from its corner.
    box.DrawMode = 1;
    box.Move(px(100), px(60), px(40), px(40));
    EXPECT_EQ(at(100, 60), kRed);
    EXPECT_EQ(at(139, 99), kWhite);
}

// Pointer positions are turned into picture points by subtracting the box's position (160, 120).
// Earlier areas take precedence over later ones. Rectangle 4 spans x 10 to 50 and y 10 to 40 with
// its right and bottom edges excluded: (209, 159) gives point (49, 39), inside; (210, 159) gives
// (50, 39), which falls to area 9.
TEST_F(ImageBoxTest, HotSpotIdNamesTheAreaUnderThePointer) {
    platform::HotSpotMap map;
    map.areas.push_back(platform::HotSpotArea::rect(4, 10, 10, 50, 40));
    // A triangle with corners (100, 0), (200, 0) and (100, 100): point (110, 5) lies inside it,
    // while (250, 5) lies outside and falls to area 9.
    map.areas.push_back(platform::HotSpotArea::polygon(7, {100, 200, 100}, {0, 0, 100}));
    map.areas.push_back(platform::HotSpotArea::rect(9, 0, 0, 300, 200));  // behind the others
    std::string hsp = write_text(dir / "it_sfd.hsp", platform::format_hot_spot_map(map));
    box.set_Picture(solid(kGrey, 320, 240));
    box.Move(px(160), px(120));
    box.Visible = true;
    box.HotSpotsEnabled = true;
    box.set_HotSpotFile(hsp);
    int handler_moves = 0;
    box.MouseMove = [&](int, int, float, float) { ++handler_moves; };
    EXPECT_LT(box.HotSpotId(), 0) << "no move yet";
    struct Case {
        int x, y;  // screen pixels (the control is at 160, 120)
        int id;
    } cases[] = {
        {170, 130, 4},  {209, 159, 4}, {210, 159, 9},  // rectangle edges: the right edge is outside it
        {270, 125, 7},  {300, 125, 7}, {410, 125, 9},  // inside the triangle, then beside it
        {470, 330, -1},                                // on the picture but in no area
        {459, 319, 9},                                 // the last pixel of the map's last area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        rt.pointer_move(c.x, c.y);
        EXPECT_EQ(box.HotSpotId(), c.id);
    }
    // Hot-spot tracking does not replace the control's own MouseMove; each of the 8 moves still
    // reaches it.
    EXPECT_EQ(handler_moves, 8) << "the control's own MouseMove still runs";
    // Off the control (over the form) the last move over the control still counts.
    rt.pointer_move(50, 50);
    EXPECT_EQ(box.HotSpotId(), 9);
    rt.pointer_move(170, 130);
    EXPECT_EQ(box.HotSpotId(), 4);
    box.HotSpotsEnabled = false;
    // Turning hot spots off makes HotSpotId negative, whatever the last position was.
    EXPECT_LT(box.HotSpotId(), 0);
    box.HotSpotsEnabled = true;
    // In window mode the map moves with the picture: pointer (10, 10) is picture point (x + 10, 10).
    box.DrawMode = 0;
    box.SourceX = 100;
    // The last pointer (170, 130) is local point (10, 10). With SourceX 100 that is picture point
    // (110, 10), inside the triangle. With SourceX 200 it is (210, 10), beyond the hypotenuse, so
    // area 9.
    EXPECT_EQ(box.HotSpotId(), 7);
    box.SourceX = 200;
    EXPECT_EQ(box.HotSpotId(), 9);
    box.set_HotSpotFile("");
    EXPECT_LT(box.HotSpotId(), 0);
}

// A single malformed line makes the whole file give no area, even though its first rectangle
// covers the pointer. A missing file gives no area either. A good file is looked up at the last
// pointer position without a new move.
TEST_F(ImageBoxTest, CorruptHotSpotFileGivesNoArea) {
    box.set_Picture(solid(kGrey, 100, 100));
    box.Visible = true;
    box.HotSpotsEnabled = true;
    box.set_HotSpotFile(write_text(dir / "bad.hsp", "HSP 1\nrect 1 0 0 100 100\nrect 2 0 0 oops 5\n"));
    rt.pointer_move(50, 50);
    EXPECT_LT(box.HotSpotId(), 0);
    box.set_HotSpotFile((dir / "none.hsp").string());
    EXPECT_LT(box.HotSpotId(), 0);
    box.set_HotSpotFile(write_text(dir / "good.hsp", "HSP 1\nrect 1 0 0 100 100\n"));
    EXPECT_EQ(box.HotSpotId(), 1);
}

TEST_F(ImageBoxTest, ControlGoingAwayMidTransitionIsSafe) {
    auto extra = std::make_unique<ImageBox>("fx_roll1");
    main.form.add_child(extra.get());
    int fired = 0;
    extra->Notify = [&] { ++fired; };
    extra->TransitionArmed = true;
    extra->TransitionEffect = 3;
    extra->TransitionDelay = 5;
    extra->set_Picture(solid(kRed));  // hidden: pending
    extra->Visible = true;
    wait(0.1);
    EXPECT_TRUE(extra->transition_running());
    // The control is destroyed while its transition runs. The loop keeps running, and no Notify
    // reaches the destroyed control's handler.
    extra.reset();
    wait(2);
    EXPECT_EQ(fired, 0);
}

}  // namespace
