// What the guide puts on the X11 clipboard (a picture, texts up to the
// largest a card holds), pasted by another program. It needs an X display:
// tests/e2e/clipboard_e2e.sh runs it under Xvfb with GUIDA_X11_CLIPBOARD=1;
// other runs skip it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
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

bool have_display() { return std::getenv("GUIDA_X11_CLIPBOARD") && std::getenv("DISPLAY"); }

// A text of `size` bytes: lines of UTF-8 (accented letters) numbered, so that
// a part lost, doubled or out of place shows.
std::string long_text(size_t size) {
    std::string t;
    t.reserve(size + 64);
    for (size_t line = 0; t.size() < size; ++line) t += "riga " + std::to_string(line) + ": la città è eterna\n";
    t.resize(size);
    return t;
}

// The first byte where two texts differ (their sizes when one is the other's start).
size_t first_difference(const std::string& a, const std::string& b) {
    const auto d = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return size_t(d.first - a.begin());
}

}  // namespace

// Texts from a word to larger than one X request carries (16 MB) and the
// largest a card holds (32 MiB), pasted whole by another program; the guide
// goes on (this process is the guide's clipboard).
TEST(ClipboardX11, ATextOfAnySizeIsPastedWhole) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
    platform::SystemClipboard board;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a word", "Roma"},
        {"empty", ""},
        {"just over one part", long_text(300 * 1024)},
        {"17.5 MB", long_text(17'500'000)},
        {"32 MiB", long_text(32u << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(board.SetText(c.text));
        const std::string targets = harness::command_output("timeout 5 xclip -o -selection clipboard -t TARGETS");
        EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
        for (int paste = 0; paste < 2; ++paste) {  // a text is pasted as often as wanted
            const std::string pasted = harness::command_output("timeout 60 xclip -o -selection clipboard");
            EXPECT_EQ(pasted.size(), c.text.size()) << "paste " << paste;
            EXPECT_EQ(first_difference(pasted, c.text), c.text.size()) << "paste " << paste;
        }
    }
    // A reader that goes away in mid-transfer leaves the guide serving the next.
    ASSERT_TRUE(board.SetText(long_text(17'500'000)));
    harness::command_output("(timeout -s KILL 0.5 xclip -o -selection clipboard >/dev/null) 2>/dev/null; true");
    const std::string again = harness::command_output("timeout 60 xclip -o -selection clipboard | wc -c");
    EXPECT_EQ(std::stoul(again), 17'500'000u);
    // Cleared: the clipboard holds nothing.
    ASSERT_TRUE(board.Clear());
    EXPECT_EQ(harness::command_output("timeout 5 xclip -o -selection clipboard"), "");
}

TEST(ClipboardX11, APictureIsPastedByAnotherProgramAsTheSamePng) {
    if (!have_display()) GTEST_SKIP() << "needs an X display: run by tests/e2e/clipboard_e2e.sh";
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
