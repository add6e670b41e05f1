// The frame scaled to its place in the window: areas scaled one by one equal
// the whole frame scaled at once, the area said to change covers every pixel
// that changes, and the result is the linear blend of the source.
#include "platform/runtime_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// An image of w by h 32-bit pixels stored row after row with no padding, so stride() is exactly
// four bytes per pixel; every pixel starts at 0 and data() hands the same bytes to the scaler.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    Picture(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_), 0) {}
    // Row y, then column x; the product is taken in size_t so that y * w cannot overflow int.
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(px.data()); }
    int stride() const { return w * 4; }
};

// Each pixel, top byte included, gets one draw of mt19937, so the same seed always gives the same
// picture and each failure can be repeated.
Picture noise(int w, int h, unsigned seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (auto& v : p.px) v = rng();  // the unused byte too: it must not leak
    return p;
}

// set_sizes must come before scale; the sizes stay in s, so later scale calls on parts of the
// frame with the same scaler use them.
Picture scale_whole(platform::FrameScaler& s, Picture& src, int dw, int dh) {
    Picture out(dw, dh);
    s.set_sizes(src.w, src.h, dw, dh);
    s.scale(src.data(), src.stride(), out.data(), out.stride(), 0, 0, dw, dh);
    return out;
}

struct Sizes {
    int sw, sh, dw, dh;
};
// Covers enlarging, the identity size, shrinking, ratios that are not whole numbers, a one-pixel
// source that has no neighbour to blend with, and a tiny frame at its own size.
const Sizes kSizes[] = {
    {640, 480, 1440, 1080},                                              // full screen 1920 x 1080
    {640, 480, 1024, 768},  {640, 480, 640, 480}, {640, 480, 333, 250},  // smaller than the frame
    {1024, 768, 1277, 958}, {7, 5, 29, 23},       {1, 1, 9, 7},         {2, 3, 2, 3},
};

TEST(FrameScaler, AreasScaledOneByOneEqualTheWholeFrame) {
    for (const Sizes& z : kSizes) {
        SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh);
        platform::FrameScaler s;
        Picture src = noise(z.sw, z.sh, 1);
        Picture whole = scale_whole(s, src, z.dw, z.dh);
        // Bands of odd sizes, so that the steps of four pixels meet the edges anywhere.
        Picture pieces(z.dw, z.dh);
        // The last bands run past the frame: for a width of 1440 the last band starts at 1435 and
        // asks for x up to 1442, so scale is expected to accept an area that ends past the edge.
        for (int y = 0; y < z.dh; y += 13)
            for (int x = 0; x < z.dw; x += 7)
                s.scale(src.data(), src.stride(), pieces.data(), pieces.stride(), x, y, x + 7, y + 13);
        // pieces started at zero, so equality also proves that the bands covered every pixel.
        EXPECT_EQ(pieces.px, whole.px);
    }
}

TEST(FrameScaler, TheAreaOfAChangeCoversEveryPixelThatChanges) {
    std::mt19937 rng(7);
    for (const Sizes& z : kSizes) {
        SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh);
        platform::FrameScaler s;
        Picture src = noise(z.sw, z.sh, 2);
        Picture before = scale_whole(s, src, z.dw, z.dh);
        for (int round = 0; round < 6; ++round) {
            // x and y lie inside the source and w runs from 1 to sw - x, so the rectangle never
            // leaves it; for sw 7 and x 5, w is 1 or 2.
            const int x = int(rng() % unsigned(z.sw)), y = int(rng() % unsigned(z.sh));
            const int w = 1 + int(rng() % unsigned(z.sw - x)), h = 1 + int(rng() % unsigned(z.sh - y));
            // Inverting every bit of each pixel in the rectangle changes all three colours.
            Picture changed = src;
            for (int yy = y; yy < y + h; ++yy)
                for (int xx = x; xx < x + w; ++xx) changed.at(xx, yy) = ~changed.at(xx, yy);
            Picture after = scale_whole(s, changed, z.dw, z.dh);
            int x0, y0, x1, y1;
            // The four corners come back through the out parameters; because before was scaled
            // from the unchanged source, the equality below also proves that no pixel outside this
            // area changed.
            s.dest_area(x, y, w, h, x0, y0, x1, y1);
            // The area scaled over the old output gives the new one.
            Picture patched = before;
            s.scale(changed.data(), changed.stride(), patched.data(), patched.stride(), x0, y0, x1, y1);
            ASSERT_EQ(patched.px, after.px) << "change at " << x << "," << y << " " << w << "x" << h;
        }
    }
}

TEST(FrameScaler, EachPixelIsTheLinearBlendOfItsSourceAndOpaque) {
    for (const Sizes& z : kSizes) {
        SCOPED_TRACE(testing::Message() << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh);
        platform::FrameScaler s;
        Picture src = noise(z.sw, z.sh, 3);
        Picture out = scale_whole(s, src, z.dw, z.dh);
        // Maps pixel centres: u = (i + 0.5) * n / m - 0.5, clamped at 0; a is its whole part and f
        // its fraction, which is 0 at the last source column. For 640 to 1440 and i 10, u is 4.667
        // - 0.5 = 4.167, so a is 4 and f is 0.167.
        auto coord = [](int i, int n, int m, int& a, double& f) {
            double u = std::max(0.0, (i + 0.5) * n / double(m) - 0.5);
            a = std::min(int(u), n - 1);
            f = a + 1 < n ? u - a : 0.0;
        };
        int worst = 0;
        for (int y = 0; y < z.dh; ++y)
            for (int x = 0; x < z.dw; ++x) {
                int ax, ay;
                double fx, fy;
                coord(x, z.sw, z.dw, ax, fx);
                coord(y, z.sh, z.dh, ay, fy);
                // The neighbours are clamped to the last column and row, where f is 0 and they get
                // no weight.
                const int bx = std::min(ax + 1, z.sw - 1), by = std::min(ay + 1, z.sh - 1);
                const uint32_t got = out.at(x, y);
                // The alpha byte must be opaque whatever the source's top byte held.
                ASSERT_EQ(got >> 24, 0xFFu);
                // The three low bytes, one colour each.
                for (int shift : {0, 8, 16}) {
                    auto c = [&](int px, int py) { return double((src.at(px, py) >> shift) & 0xFF); };
                    double top = c(ax, ay) * (1 - fx) + c(bx, ay) * fx;
                    double bottom = c(ax, by) * (1 - fx) + c(bx, by) * fx;
                    double want = top * (1 - fy) + bottom * fy;
                    // worst keeps the largest rounded difference over every channel and pixel.
                    worst = std::max(worst, int(std::lround(std::abs(want - double((got >> shift) & 0xFF)))));
                }
            }
        // Eight-bit weights and two roundings down.
        EXPECT_LE(worst, 3);
    }
}

}  // namespace
