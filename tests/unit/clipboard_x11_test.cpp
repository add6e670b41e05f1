// The picture the guide puts on the X11 clipboard, pasted by another program.
// It needs an X display: tests/e2e/clipboard_e2e.sh runs it under Xvfb with
// GUIDA_X11_CLIPBOARD=1; other runs skip it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "harness/command_output.h"
#include "platform/clipboard.h"
#include "platform/picture.h"
#include "unit/controls_fixture.h"

namespace {

// Reads a PNG from memory with cairo.
cairo_surface_t* png_surface(const std::string& png) {
    struct Reader {
        const std::string* data;
        size_t at = 0;
    } reader{&png};
    return cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->data->data() + r->at, length, out);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

}  // namespace

TEST(ClipboardX11, APictureIsPastedByAnotherProgramAsTheSamePng) {
    if (!std::getenv("GUIDA_X11_CLIPBOARD") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    platform::SystemClipboard board;
    auto pic = platform::picture_from_surface(controls_test::quadrants(64, 48, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF));
    ASSERT_TRUE(board.SetPicture(pic));
    const std::string targets = harness::command_output("timeout 5 xclip -o -selection clipboard -t TARGETS");
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    const std::string png = harness::command_output("timeout 5 xclip -o -selection clipboard -t image/png");
    ASSERT_GT(png.size(), 8u);
    ASSERT_EQ(png.substr(1, 3), "PNG");
    cairo_surface_t* s = png_surface(png);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    EXPECT_EQ(cairo_image_surface_get_width(s), 64);
    EXPECT_EQ(cairo_image_surface_get_height(s), 48);
    EXPECT_EQ(pixel(s, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(s, 50, 10), 0x00FF00u);
    EXPECT_EQ(pixel(s, 10, 40), 0x0000FFu);
    EXPECT_EQ(pixel(s, 50, 40), 0xFFFFFFu);
    cairo_surface_destroy(s);
}
