#include "platform/panorama.h"

#include <cmath>
#include <functional>
#include <vector>

#include "make-demo-title/demo_panorama.h"
#include "unit/controls_fixture.h"

using namespace controls_test;
using namespace platform;

namespace {

constexpr int kPicW = 1440, kPicH = 240;
constexpr int kBoxLeft = 40, kBoxTop = 70, kBoxW = 560, kBoxH = 340;

// A test picture whose colour tells where a pixel lies: red = column / 6,
// green = row, blue 128.
cairo_surface_t* gradient_picture(int w = kPicW, int h = kPicH) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            row[x] = uint32_t(x * 255 / std::max(w - 1, 1)) << 16 | uint32_t(y & 0xFF) << 8 | 128u;
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Where a pixel of the gradient picture lies (column to within a few pixels).
void decode(uint32_t c, double& col, double& row, int width = kPicW) {
    col = ((c >> 16) & 0xFF) * (width - 1) / 255.0;
    row = (c >> 8) & 0xFF;
}

double ring_distance(double a, double b, double ring) {
    double d = std::fabs(a - b);
    return std::min(d, ring - d);
}

std::unique_ptr<PanoramaImage> gradient_panorama(double pan0 = 500, double horizon = 120, int width = kPicW) {
    PanoramaManifest m;
    std::string error;
    EXPECT_TRUE(parse_pan_manifest(
        "PAN 1\npicture p.png\npan0 " + std::to_string(pan0) + "\nhorizon " + std::to_string(horizon) + "\n", m, error))
        << error;
    auto p = PanoramaImage::create(m, picture_from_surface(gradient_picture(width)), error);
    EXPECT_NE(p, nullptr) << error;
    return p;
}

// ---- Projection -------------------------------------------------------------

TEST(PanoramaProjection, GeometryOfTheView) {
    auto p = gradient_panorama(500);
    const int w = 320, h = 200;
    double px, py;
    // Pan 0 puts the pan-0 column in the middle of the box, on the horizon.
    ASSERT_TRUE(p->box_to_picture({0, 0, 70}, w, h, w / 2.0, h / 2.0, px, py));
    EXPECT_NEAR(px, 500, 1e-9);
    EXPECT_NEAR(py, 120, 1e-9);
    // A larger pan looks left: pan 90 shows the column a quarter turn to the left.
    ASSERT_TRUE(p->box_to_picture({90, 0, 70}, w, h, w / 2.0, h / 2.0, px, py));
    EXPECT_NEAR(px, 500 - kPicW / 4.0, 1e-9);
    // Zoom is the horizontal field of view: the box's side edges lie zoom / 2 either side.
    for (double zoom : {30.0, 45.0, 70.0}) {
        ASSERT_TRUE(p->box_to_picture({0, 0, zoom}, w, h, 0, h / 2.0, px, py));
        EXPECT_NEAR(px, 500 - zoom / 2 * kPicW / 360, 1e-6) << zoom;
        ASSERT_TRUE(p->box_to_picture({0, 0, zoom}, w, h, w, h / 2.0, px, py));
        EXPECT_NEAR(px, 500 + zoom / 2 * kPicW / 360, 1e-6) << zoom;
    }
    // Pan wraps at 360, either way.
    PanoramaView a = p->clamp({370, 0, 70}, w, h), b = p->clamp({-10, 0, 70}, w, h), c = p->clamp({720, 0, 70}, w, h);
    EXPECT_NEAR(a.pan, 10, 1e-9);
    EXPECT_NEAR(b.pan, 350, 1e-9);
    EXPECT_EQ(c.pan, 0);
    EXPECT_EQ(p->clamp({1e300, 0, 70}, w, h).pan >= 0, true);
    // The picture point and the box point are inverses of each other.
    for (PanoramaView v : {PanoramaView{0, 0, 70}, PanoramaView{123, 3, 50}, PanoramaView{300, -4, 40}}) {
        v = p->clamp(v, w, h);
        for (double bx : {1.0, 100.5, 319.0})
            for (double by : {2.0, 99.5, 198.0}) {
                double qx, qy, bx2, by2;
                ASSERT_TRUE(p->box_to_picture(v, w, h, bx, by, qx, qy));
                ASSERT_TRUE(p->picture_to_box(v, w, h, qx, qy, bx2, by2));
                EXPECT_NEAR(bx2, bx, 1e-6);
                EXPECT_NEAR(by2, by, 1e-6);
            }
    }
}

TEST(PanoramaProjection, TiltAndZoomStayInsideThePicture) {
    auto p = gradient_panorama(0, 80);  // horizon above the middle: less above than below
    const int w = 320, h = 200;
    for (double zoom : {20.0, 45.0, 60.0}) {
        SCOPED_TRACE(zoom);
        PanoramaView up = p->clamp({0, 89, zoom}, w, h), down = p->clamp({0, -89, zoom}, w, h);
        double px, py;
        // Looking as far up as allowed, the top edge meets the picture's first row.
        ASSERT_TRUE(p->box_to_picture(up, w, h, w / 2.0, 1e-6, px, py));
        EXPECT_NEAR(py, 0, 1e-3);
        EXPECT_FALSE(p->box_to_picture({0, up.tilt + 0.5, zoom}, w, h, w / 2.0, 0, px, py));
        // And as far down, the bottom edge meets the last row.
        ASSERT_TRUE(p->box_to_picture(down, w, h, w / 2.0, h - 1e-6, px, py));
        EXPECT_NEAR(py, kPicH, 1e-3);
        EXPECT_GT(up.tilt, down.tilt);
        EXPECT_LT(up.tilt, p->top_degrees());
    }
    // Zoom between the narrowest view and the widest whose height the picture covers.
    EXPECT_EQ(p->clamp({0, 0, 1}, w, h).zoom, kMinZoom);
    PanoramaView wide = p->clamp({0, 0, 179}, w, h);
    EXPECT_NEAR(wide.zoom, p->max_zoom(w, h), 1e-9);
    double lo, hi;
    p->tilt_bounds(wide.zoom, w, h, lo, hi);
    EXPECT_NEAR(lo, hi, 1e-6);  // the whole height is on show: no room to tilt
    // Non-finite values fall back to the level default view.
    PanoramaView nan = p->clamp({NAN, NAN, INFINITY}, w, h), level = p->clamp({0, 0, 70}, w, h);
    EXPECT_EQ(nan.pan, 0);
    EXPECT_EQ(nan.tilt, level.tilt);
    EXPECT_EQ(nan.zoom, 70);
}

TEST(PanoramaProjection, RenderedFrameMatchesTheProjection) {
    auto p = gradient_panorama(500);
    struct Case {
        int w, h;
        PanoramaView v;
    };
    const Case cases[] = {
        {320, 200, {0, 0, 70}},    {320, 200, {90, 0, 45}}, {321, 199, {359.5, 6, 60}},
        {560, 340, {200, -5, 50}}, {64, 48, {10, 2, 30}},
    };
    PanoramaRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " pan " << c.v.pan << " tilt " << c.v.tilt);
        PanoramaView v = p->clamp(c.v, c.w, c.h);
        std::vector<uint32_t> frame(size_t(c.w * c.h), 0);
        renderer.render(*p, v, frame.data(), c.w, c.h, c.w);
        for (int by = 0; by < c.h; by += 7)
            for (int bx = 0; bx < c.w; bx += 5) {
                double px, py, col, row;
                ASSERT_TRUE(p->box_to_picture(v, c.w, c.h, bx + 0.5, by + 0.5, px, py));
                uint32_t colour = frame[size_t(by * c.w + bx)];
                ASSERT_EQ(colour >> 24, 0xFFu);
                decode(colour, col, row);
                // Away from the picture's seam, where the gradient jumps.
                if (ring_distance(px, 0, kPicW) < 12) continue;
                ASSERT_LE(std::fabs(col - px), 8.0) << bx << "," << by;
                ASSERT_LE(std::fabs(row - py), 1.5) << bx << "," << by;
            }
    }
}

TEST(PanoramaProjection, ARendererFollowsEachNewPanorama) {
    // The second panorama is narrower and usually takes the first one's memory:
    // the renderer's tables must be made again for it all the same.
    PanoramaRenderer renderer;
    std::vector<uint32_t> frame(320 * 200);
    const PanoramaView v{20, 0, 60};
    for (int width : {kPicW, 480}) {
        SCOPED_TRACE(width);
        auto p = gradient_panorama(100, 120, width);
        renderer.render(*p, v, frame.data(), 320, 200, 320);
        for (int bx : {0, 100, 319}) {
            double px, py, col, row;
            ASSERT_TRUE(p->box_to_picture(v, 320, 200, bx + 0.5, 100.5, px, py));
            decode(frame[size_t(100 * 320 + bx)], col, row, width);
            EXPECT_LE(std::fabs(col - px), width / 255.0 + 2) << bx;
        }
    }
}

// ---- The .pan reader --------------------------------------------------------

class PanoramaFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir = scratch_dir("panorama-file");
    ~PanoramaFileTest() override { std::filesystem::remove_all(dir); }

    std::string pan(const std::string& name, const std::string& text) { return write_text(dir / name, text); }
    void picture(const std::string& name, int w, int h) {
        cairo_surface_t* s = gradient_picture(w, h);
        write_png(dir / name, s);
        cairo_surface_destroy(s);
    }
};

// A PNG header that claims a size, followed by nothing a decoder could use.
std::string png_header(uint32_t w, uint32_t h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
    b += std::string(20, '\x42');
    return b;
}

// A BMP header that claims a size.
std::string bmp_header(int32_t w, int32_t h) {
    std::string b = "BM" + std::string(12, '\0');
    auto le = [&](uint32_t v) {
        for (int s = 0; s < 32; s += 8) b += char((v >> s) & 0xFF);
    };
    le(40), le(uint32_t(w)), le(uint32_t(h));
    b += std::string(40, '\0');
    return b;
}

TEST_F(PanoramaFileTest, GoodAndBadManifests) {
    picture("good.png", kPicW, kPicH);
    picture("tiny.png", 1, 1);
    picture("square.png", 1000, 1000);
    write_text(dir / "huge_side.png", png_header(20000, 2000));
    write_text(dir / "huge_area.bmp", bmp_header(16000, 16000));
    write_text(dir / "corrupt.png", png_header(1440, 240));
    write_text(dir / "notes.txt", "hello");
    std::string many = "PAN 1\npicture good.png\n";
    for (int i = 0; i < 10000; ++i) many += "hotspot " + std::to_string(i) + " 10 10 5 5 " + std::to_string(i) + "\n";

    const std::string good = "PAN 1\npicture good.png\n";
    struct Case {
        const char* name;
        std::string text;
        bool opens;
        size_t hot_spots;
        size_t warnings;
    };
    const std::vector<Case> cases = {
        {"minimal", good, true, 0, 0},
        {"full",
         "# comment\r\n\r\nPAN 1\r\npicture Good.PNG\r\npan0 700.5\r\nhorizon 100\r\nvertical 50\r\nview 10 2 60\r\n"
         "hotspot 7 100 50 40 30 1210 the church\r\n",
         true, 1, 0},
        {"empty file", "", false, 0, 0},
        {"only comments", "# nothing\n\n", false, 0, 0},
        {"no header", "picture good.png\n", false, 0, 0},
        {"garbage", std::string("\x89\x00\xff\x13garbage\n\x01\x02", 14), false, 0, 0},
        {"other version", "PAN 2\npicture good.png\n", false, 0, 0},
        {"no picture line", "PAN 1\npan0 3\n", false, 0, 0},
        {"picture in another folder", "PAN 1\npicture ../good.png\n", false, 0, 0},
        {"picture with a path", "PAN 1\npicture /etc/passwd\n", false, 0, 0},
        {"missing picture", "PAN 1\npicture absent.png\n", false, 0, 0},
        {"not a picture", "PAN 1\npicture notes.txt\n", false, 0, 0},
        {"1x1 picture", "PAN 1\npicture tiny.png\n", false, 0, 0},
        {"20000x2000 picture", "PAN 1\npicture huge_side.png\n", false, 0, 0},
        {"256-megapixel picture", "PAN 1\npicture huge_area.bmp\n", false, 0, 0},
        {"undecodable picture", "PAN 1\npicture corrupt.png\n", false, 0, 0},
        {"not a 360 picture", "PAN 1\npicture square.png\nvertical 60\n", false, 0, 0},
        {"too high for a 360 picture", "PAN 1\npicture good.png\nvertical 10\n", false, 0, 0},
        {"bad numbers", good + "pan0 -5\nhorizon nan\nvertical 1e400\nview 1 2\npan0 inf\n", true, 0, 5},
        {"numbers outside the picture", good + "pan0 1440\nhorizon 240\n", true, 0, 2},
        {"huge view", good + "view 1e300 -1e300 1e300\n", true, 0, 0},
        {"10,000 hot spots", many, true, kMaxHotSpots, 1},
        {"1,000-character description", good + "hotspot 1 10 10 5 5 " + std::string(1000, '7') + "\n", true, 0, 1},
        {"20-character description", good + "hotspot 1 10 10 5 5 " + std::string(20, '7') + "\n", true, 1, 0},
        {"bad hot spots",
         good + "hotspot -1 10 10 5 5 1\nhotspot 1 10 10 0 5 1\nhotspot 1 x 10 5 5 1\nhotspot 1 10 10 5 5\n"
                "hotspot 99999999999 1 1 1 1 1\nhotspot 1 1 1 1 1 a\x01z\n",
         true, 0, 6},
        {"regions outside the picture",
         good + "hotspot 1 -5 10 5 5 1\nhotspot 2 1440 10 5 5 2\nhotspot 3 10 240 5 5 3\nhotspot 4 10 -50 5 50 4\n"
                "hotspot 5 10 -50 5 60 5\nhotspot 6 1400 230 100000 100000 6\n",
         true, 2, 4},
        {"unknown lines", good + "colour red\nmystery\n", true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::vector<std::string> warnings;
        auto p = PanoramaImage::open(pan("case.pan", c.text), error, &warnings);
        ASSERT_EQ(p != nullptr, c.opens) << error;
        if (!p) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(p->hot_spots().size(), c.hot_spots);
        EXPECT_EQ(warnings.size(), c.warnings) << (warnings.empty() ? "" : warnings.front());
    }
    std::string error;
    EXPECT_EQ(PanoramaImage::open((dir / "absent.pan").string(), error), nullptr);
    EXPECT_EQ(PanoramaImage::open(dir.string(), error), nullptr);  // a folder
    write_text(dir / "big.pan", good + std::string(kMaxManifestBytes, '#'));
    EXPECT_EQ(PanoramaImage::open((dir / "big.pan").string(), error), nullptr);
}

TEST_F(PanoramaFileTest, ValuesAndRegionsAsRead) {
    picture("good.png", kPicW, kPicH);
    std::string error;
    auto p = PanoramaImage::open(pan("v.pan",
                                     "PAN 1\npicture good.png\npan0 700.5\nhorizon 100\nview 10 2 60\n"
                                     "hotspot 6 1400 230 100000 100000 6\nhotspot 9 10 -50 5 60 77 and more\n"),
                                 error);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_EQ(p->pan0(), 700.5);
    EXPECT_EQ(p->horizon(), 100);
    EXPECT_TRUE(p->manifest().has_view);
    // The natural cylinder: the rows have the columns' scale.
    EXPECT_NEAR(p->vertical_scale(), kPicW / (2 * M_PI), 1e-9);
    ASSERT_EQ(p->hot_spots().size(), 2u);
    const PanoramaHotSpot& a = p->hot_spots()[0];
    EXPECT_EQ(a.x, 1400);
    EXPECT_EQ(a.width, kPicW);  // the whole ring at most
    EXPECT_EQ(a.y, 230);
    EXPECT_EQ(a.height, 10);  // cut at the bottom
    EXPECT_EQ(p->hot_spots()[1].y, 0);
    EXPECT_EQ(p->hot_spots()[1].height, 10);
    EXPECT_EQ(p->hot_spots()[1].description, "77 and more");
    // Regions that cross the right edge go on from the left one.
    EXPECT_EQ(p->hot_spot_at(1420, 235), 0);
    EXPECT_EQ(p->hot_spot_at(5, 235), 0);
    EXPECT_EQ(p->hot_spot_at(12, 5), 1);
    EXPECT_EQ(p->hot_spot_at(16, 5), -1);
    // A stated vertical coverage sets the scale of the rows.
    auto q = PanoramaImage::open(pan("w.pan", "PAN 1\npicture good.png\nvertical 40\n"), error);
    ASSERT_NE(q, nullptr) << error;
    EXPECT_NEAR(q->top_degrees() + q->bottom_degrees(), 40, 1e-6);
}

// ---- The library calls -----------------------------------------------------------

class PanoramaViewerTest : public ::testing::Test {
protected:
    Runtime rt{{.headless = true}};
    ShownForm main{rt};
    PanoramaBox box{"panorama"};
    std::filesystem::path dir = scratch_dir("panorama-viewer");

    PanoramaViewerTest() {
        main.form.add_child(&box);
        box.Move(px(kBoxLeft), px(kBoxTop), px(kBoxW), px(kBoxH));
        box.Visible = true;
    }
    ~PanoramaViewerTest() override {
        GX_Distruggi();
        std::filesystem::remove_all(dir);
    }

    // The gradient picture with two hot-spot rectangles painted in colours of their own.
    std::string spots_panorama() {
        cairo_surface_t* s = gradient_picture();
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 1);  // magenta: hot spot 41, left of the pan-0 column
        cairo_rectangle(cr, 400, 90, 60, 40);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 1, 1);  // cyan: hot spot 42, across the seam
        cairo_rectangle(cr, 1420, 100, 20, 30);
        cairo_rectangle(cr, 0, 100, 20, 30);
        cairo_fill(cr);
        cairo_destroy(cr);
        write_png(dir / "spots.png", s);
        cairo_surface_destroy(s);
        return write_text(dir / "spots.pan",
                          "PAN 1\npicture spots.png\npan0 500\nhorizon 120\n"
                          "hotspot 41 400 90 60 40 1210\nhotspot 42 1420 100 40 30 10000\n");
    }

    uint32_t at_box(int x, int y) { return pixel(rt.render(), kBoxLeft + x, kBoxTop + y); }
    void view(double& pan, double& tilt, double& zoom) {
        double roll = -1;
        GX_GetVisDir(pan, tilt, roll, zoom);
        EXPECT_EQ(roll, 0);
    }
};

TEST_F(PanoramaViewerTest, EveryCallIsSafeWithNothingOpen) {
    for (int round = 0; round < 2; ++round) {  // before anything was opened, and after a close
        SCOPED_TRACE(round);
        GX_Distruggi();
        GX_Distruggi();
        EXPECT_EQ(current_panorama(), nullptr);
        EXPECT_FALSE(box.holds_panorama());
        GX_SetVisDir(10, 1, 0, 50, 1);
        double pan = 7, tilt = 8, roll = 9, zoom = 10;
        GX_GetVisDir(pan, tilt, roll, zoom);
        EXPECT_EQ(pan, 7);
        EXPECT_EQ(zoom, 10);
        EXPECT_EQ(GX_SetVisPan(250, -1, 0), 0);  // nothing to start
        EXPECT_EQ(GX_SetVisTilt(250, -1, 0), 0);
        EXPECT_EQ(GX_SetVisZoom(250, -1, 0), 0);
        EXPECT_EQ(GX_SetVisPan(250, 0, 0), 1);  // nothing moves: stopped
        EXPECT_EQ(GX_SetVisTilt(0.0, 0, 0), 1);
        EXPECT_EQ(GX_SetVisZoom(250, 0, 0), 1);
        EXPECT_EQ(GX_VisualizzaFrames(-1, 0), 0);
        EXPECT_EQ(GX_VisualizzaFrames(1, 1), 0);
        EXPECT_EQ(GX_VisualizzaFrames(0, 0), 1);
        int32_t one = 1;
        EXPECT_EQ(GX_Probe(10, 10, one), -1);
        EXPECT_EQ(GX_GetHotSpot(-1), -1);
        EXPECT_EQ(GX_GetHotSpot(0), -1);
        std::string buffer = "stale";
        GH_GetDescriz(-1, buffer, 20);
        EXPECT_EQ(buffer, "");
        rt.loop().wait_seconds(1);
        EXPECT_EQ(at_box(kBoxW / 2, kBoxH / 2), 0x000000u);  // the box's black background
        ASSERT_GE(GX_Crea(spots_panorama(), box, 0, 0), 1);
    }
}

TEST_F(PanoramaViewerTest, OpensDrawsAndCloses) {
    std::string path = spots_panorama();
    int16_t h1 = GX_Crea(path, box, 0, 0);
    ASSERT_GE(h1, 1);
    EXPECT_TRUE(box.holds_panorama());
    double pan, tilt, zoom;
    view(pan, tilt, zoom);
    EXPECT_EQ(pan, 0);
    EXPECT_EQ(tilt, 0);
    EXPECT_EQ(zoom, 70);
    // Pan 0: the middle of the box shows the pan-0 column (red = 500 / 6 ~ 88).
    double col, row;
    decode(at_box(kBoxW / 2, kBoxH / 2), col, row);
    EXPECT_NEAR(col, 500, 7);
    EXPECT_NEAR(row, 120, 2);
    // The box is placed after GX_Crea: the frame follows its new rectangle.
    box.Move(px(0), px(0), px(320), px(240));
    uint32_t corner = pixel(rt.render(), 319, 239);
    EXPECT_EQ(corner & 0xFF, 128u);  // drawn by the panorama
    EXPECT_EQ(pixel(rt.render(), 330, 250), 0u);
    box.Move(px(kBoxLeft), px(kBoxTop), px(kBoxW), px(kBoxH));

    // A second GX_Crea replaces the first, also into another box.
    PanoramaBox other{"other"};
    main.form.add_child(&other);
    other.Move(0, 0, px(100), px(100));
    other.Visible = true;
    int16_t h2 = GX_Crea(path, other, 0, 0);
    EXPECT_GE(h2, 1);
    EXPECT_NE(h2, h1);
    EXPECT_TRUE(other.holds_panorama());
    EXPECT_FALSE(box.holds_panorama());
    EXPECT_EQ(at_box(kBoxW / 2, kBoxH / 2), 0u);

    // A failed GX_Crea leaves nothing open.
    EXPECT_EQ(GX_Crea((dir / "absent.pan").string(), box, 0, 0), -1);
    EXPECT_EQ(current_panorama(), nullptr);
    EXPECT_FALSE(other.holds_panorama());

    // Destroying the box that holds the panorama closes it.
    {
        PanoramaBox temporary{"temporary"};
        ASSERT_GE(GX_Crea(path, temporary, 0, 0), 1);
    }
    EXPECT_EQ(current_panorama(), nullptr);
    main.form.remove_child(&other);
}

TEST_F(PanoramaViewerTest, SetViewWrapsAndClamps) {
    ASSERT_GE(GX_Crea(spots_panorama(), box, 0, 0), 1);
    double pan, tilt, zoom;
    GX_SetVisDir(-30, 1000, 45, 1e9, 1);
    view(pan, tilt, zoom);
    const PanoramaImage* p = current_panorama();
    double lo, hi;
    p->tilt_bounds(zoom, kBoxW, kBoxH, lo, hi);
    EXPECT_NEAR(pan, 330, 1e-9);
    EXPECT_NEAR(zoom, p->max_zoom(kBoxW, kBoxH), 1e-9);
    EXPECT_NEAR(tilt, hi, 1e-9);
    GX_SetVisDir(NAN, 0, 0, 40, 1);  // a NaN leaves that part alone
    view(pan, tilt, zoom);
    EXPECT_NEAR(pan, 330, 1e-9);
    EXPECT_EQ(zoom, 40);
    EXPECT_EQ(GX_VisualizzaFrames(1, 1), 1);
    // The top row of the frame stays inside the picture.
    GX_SetVisDir(0, 90, 0, 40, 1);
    double col, row;
    decode(at_box(kBoxW / 2, 0), col, row);
    EXPECT_LE(row, 2);
    EXPECT_NEAR(col, 500, 7);
}

TEST_F(PanoramaViewerTest, ProbeFindsTheHotSpotUnderARenderedPixel) {
    ASSERT_GE(GX_Crea(spots_panorama(), box, 0, 0), 1);
    int32_t one = 1;
    for (double pan : {0.0, 8.0, 150.0, 353.0}) {
        SCOPED_TRACE(pan);
        GX_SetVisDir(pan, 0, 0, 70, 1);
        cairo_surface_t* frame = rt.render();
        int found_magenta = 0, found_cyan = 0;
        for (int y = 0; y < kBoxH; y += 3)
            for (int x = 0; x < kBoxW; x += 3) {
                uint32_t c = pixel(frame, kBoxLeft + x, kBoxTop + y);
                int16_t index = GX_Probe(x, y, one);
                // Inside a painted rectangle (away from its blended edge) the probe names its hot spot.
                bool magenta = c == 0xFF00FFu, cyan = c == 0x00FFFFu;
                if (magenta) {
                    ++found_magenta;
                    ASSERT_EQ(index, 0) << x << "," << y;
                } else if (cyan) {
                    ++found_cyan;
                    ASSERT_EQ(index, 1) << x << "," << y;
                } else if ((c & 0xFF) == 128) {  // plain gradient: only near a rectangle's edge may it differ
                    if (index >= 0) {
                        bool near = false;
                        for (int dy = -3; dy <= 3 && !near; ++dy)
                            for (int dx = -3; dx <= 3 && !near; ++dx) {
                                int xx = std::clamp(x + dx, 0, kBoxW - 1), yy = std::clamp(y + dy, 0, kBoxH - 1);
                                uint32_t n = pixel(frame, kBoxLeft + xx, kBoxTop + yy);
                                near = (n & 0xFF) != 128;
                            }
                        ASSERT_TRUE(near) << x << "," << y;
                    }
                }
            }
        // Magenta lies 10 to 25 degrees left of pan 0, cyan about 125 degrees left, across the seam.
        EXPECT_EQ(found_magenta > 0, pan != 150.0);
        EXPECT_EQ(found_cyan > 0, pan == 150.0);
    }
    GX_SetVisDir(25, 0, 0, 70, 1);  // the magenta spot in the middle
    int16_t index = GX_Probe(kBoxW / 2, kBoxH / 2, one);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(GX_GetHotSpot(index), 41);
    std::string buffer;
    GH_GetDescriz(41, buffer, 20);
    EXPECT_EQ(buffer, "1210");
    GH_GetDescriz(41, buffer, 2);
    EXPECT_EQ(buffer, "12");
    GH_GetDescriz(42, buffer, 20);
    EXPECT_EQ(buffer, "10000");
    GH_GetDescriz(43, buffer, 20);
    EXPECT_EQ(buffer, "");
    EXPECT_EQ(GX_GetHotSpot(2), -1);
    // Outside the box nothing is probed.
    EXPECT_EQ(GX_Probe(-1, kBoxH / 2, one), -1);
    EXPECT_EQ(GX_Probe(kBoxW, kBoxH / 2, one), -1);
}

TEST_F(PanoramaViewerTest, MotionRunsOnTheLoopClock) {
    ASSERT_GE(GX_Crea(spots_panorama(), box, 0, 0), 1);
    GX_SetVisDir(0, 0, 0, 70, 1);
    double pan, tilt, zoom;
    // Pan: 100 units = 25 degrees a second, to the left; it wraps.
    ASSERT_EQ(GX_SetVisPan(100, -1, 0), 1);
    ASSERT_EQ(GX_VisualizzaFrames(-1, 0), 1);
    rt.loop().wait_seconds(2);
    view(pan, tilt, zoom);
    EXPECT_NEAR(pan, 50, 1e-6);
    uint32_t shown = at_box(kBoxW / 2, kBoxH / 2);
    GX_SetVisPan(-200, -1, 0);
    rt.loop().wait_seconds(2);
    view(pan, tilt, zoom);
    EXPECT_NEAR(pan, 310, 1e-6);
    EXPECT_NE(at_box(kBoxW / 2, kBoxH / 2), shown);  // the frame follows the motion
    // Stopping: the speed passed with a stop is not used.
    EXPECT_EQ(GX_SetVisPan(250, 0, 0), 1);
    EXPECT_EQ(GX_VisualizzaFrames(0, 0), 1);
    rt.loop().wait_seconds(1);
    view(pan, tilt, zoom);
    EXPECT_NEAR(pan, 310, 1e-6);
    EXPECT_LT(rt.loop().next_due(), 0);  // no frame updates while nothing moves

    // Tilt runs until the picture's bound and stays there.
    const PanoramaImage* p = current_panorama();
    double lo, hi;
    p->tilt_bounds(40, kBoxW, kBoxH, lo, hi);
    ASSERT_LT(lo, -5);
    GX_SetVisDir(pan, 0, 0, 40, 1);
    GX_SetVisTilt(-40, -1, 0);  // 10 degrees a second downwards
    rt.loop().wait_seconds(0.5);
    view(pan, tilt, zoom);
    EXPECT_NEAR(tilt, -5, 1e-6);
    rt.loop().wait_seconds(30);
    view(pan, tilt, zoom);
    EXPECT_NEAR(tilt, lo, 1e-9);
    GX_SetVisTilt(250, 0, 0);

    // A zoom goes on through a settle of the frames, which stops only what is stopped.
    GX_SetVisDir(0, 0, 0, 40, 1);
    GX_SetVisZoom(50, -1, 0);  // 5 degrees a second wider
    GX_SetVisPan(250, 0, 0);
    GX_SetVisTilt(250, 0, 0);
    EXPECT_EQ(GX_VisualizzaFrames(0, 0), 1);
    rt.loop().wait_seconds(1);
    view(pan, tilt, zoom);
    EXPECT_NEAR(zoom, 45, 1e-6);
    GX_SetVisZoom(250, 0, 0);
    rt.loop().wait_seconds(1);
    view(pan, tilt, zoom);
    EXPECT_NEAR(zoom, 45, 1e-6);
    // Speeds that are not numbers are refused; huge ones are cut.
    EXPECT_EQ(GX_SetVisPan(NAN, -1, 0), 0);
    EXPECT_EQ(GX_SetVisPan(1e300, -1, 0), 1);
    rt.loop().wait_seconds(0.1);
    view(pan, tilt, zoom);
    EXPECT_TRUE(pan >= 0 && pan < 360);
    // Closing stops everything.
    GX_Distruggi();
    rt.loop().wait_seconds(0.1);
    EXPECT_LT(rt.loop().next_due(), 0);
}

// ---- The demo panoramas -------------------------------------------------------------

TEST_F(PanoramaViewerTest, DemoPanoramasFaceTheirCompassPoints) {
    std::filesystem::create_directories(dir / "media" / "video");
    std::string error;
    ASSERT_TRUE(demo::write_demo_panoramas((dir / "media").string(), error)) << error;
    for (const char* stem : {demo::kPanoramaPiazza, demo::kPanoramaColline}) {
        SCOPED_TRACE(stem);
        std::string path = (dir / "media" / "video" / (std::string(stem) + ".pan")).string();
        ASSERT_GE(GX_Crea(path, box, 0, 0), 1);
        const PanoramaImage* p = current_panorama();
        EXPECT_EQ(p->width(), demo::kPanoramaWidth);
        // Pan 0 faces north; a quarter turn left (pan 90) faces west, and so on.
        const double pans[4] = {0, 270, 180, 90};
        for (int q = 0; q < 4; ++q) {
            GX_SetVisDir(pans[q], 0, 0, 45, 1);
            double bx, by;
            ASSERT_TRUE(p->picture_to_box({pans[q], 0, 45}, kBoxW, kBoxH, demo::compass_column(q) + 0.5,
                                          demo::kCompassRow + demo::kCompassRadius * 0.75, bx, by));
            EXPECT_NEAR(bx, kBoxW / 2.0, 1.0);
            uint32_t c = at_box(int(bx), int(by)), want = demo::kCompassColours[q];
            for (int s = 0; s < 24; s += 8)
                EXPECT_NEAR(int((c >> s) & 0xFF), int((want >> s) & 0xFF), 40) << demo::kCompassLetters[q];
        }
    }
    // The piazza's hot spots, at the middle of each region.
    std::string piazza = (dir / "media" / "video" / "piazza.pan").string();
    ASSERT_GE(GX_Crea(piazza, box, 0, 0), 1);
    const PanoramaImage* p = current_panorama();
    ASSERT_EQ(p->hot_spots().size(), 3u);
    int32_t one = 1;
    for (const auto& h : demo::piazza_hot_spots()) {
        double cx = std::fmod(h.x + h.width / 2.0, demo::kPanoramaWidth), cy = h.y + h.height / 2.0;
        double pan = std::fmod(720 - (cx - demo::kPanoramaNorthColumn) * 360.0 / demo::kPanoramaWidth, 360);
        GX_SetVisDir(pan, 0, 0, 70, 1);
        double bx, by;
        double tilt, zoom, roll;
        GX_GetVisDir(pan, tilt, roll, zoom);
        ASSERT_TRUE(p->picture_to_box({pan, tilt, zoom}, kBoxW, kBoxH, cx, cy, bx, by));
        int16_t index = GX_Probe(int(bx), int(by), one);
        ASSERT_GE(index, 0) << h.id;
        EXPECT_EQ(GX_GetHotSpot(index), h.id);
        std::string buffer;
        GH_GetDescriz(h.id, buffer, 20);
        EXPECT_EQ(buffer, std::to_string(h.target));
    }
}

}  // namespace
