#include "demo_cursors.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "demo_files.h"

namespace demo {

namespace {

constexpr int kSize = 32;

void put16(std::string& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Outline in dark brown, fill in near white: reads on light and dark backgrounds alike.
void ink(cairo_t* cr, double fill_r = 1, double fill_g = 1, double fill_b = 0.97) {
    cairo_set_source_rgb(cr, fill_r, fill_g, fill_b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.05);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// A pointing hand, index finger up; hot spot at the finger tip.
void draw_hand(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    cairo_move_to(cr, 9.5, 4);
    cairo_curve_to(cr, 9.5, 1.5, 13.5, 1.5, 13.5, 4);  // finger tip
    cairo_line_to(cr, 13.5, 13);
    cairo_curve_to(cr, 13.5, 11, 17.5, 11, 17.5, 13.5);      // middle finger
    cairo_curve_to(cr, 17.5, 11.5, 21.5, 11.5, 21.5, 14.5);  // ring finger
    cairo_curve_to(cr, 21.5, 12.5, 25.5, 12.5, 25.5, 15.5);  // little finger
    cairo_line_to(cr, 25.5, 22);
    cairo_curve_to(cr, 25.5, 26, 23, 29, 19, 29.5);
    cairo_line_to(cr, 14, 29.5);
    cairo_curve_to(cr, 11, 29.5, 9.5, 27, 7.5, 24.5);
    cairo_line_to(cr, 3.5, 18.5);
    cairo_curve_to(cr, 2.5, 16.5, 5, 14.5, 7, 16.5);  // thumb
    cairo_line_to(cr, 9.5, 19);
    cairo_close_path(cr);
    ink(cr);
    // Knuckle creases.
    cairo_set_line_width(cr, 1);
    for (double x : {17.5, 21.5}) {
        cairo_move_to(cr, x, 14.5);
        cairo_line_to(cr, x, 18);
    }
    cairo_stroke(cr);
}

// A magnifying glass with a sign inside the lens; hot spot at the lens centre.
void draw_lens(cairo_t* cr, bool plus, double tint_r, double tint_g, double tint_b) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Handle.
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.05);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 19, 19);
    cairo_line_to(cr, 28, 28);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, tint_r * 0.6, tint_g * 0.6, tint_b * 0.6);
    cairo_set_line_width(cr, 2.6);
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 27.5, 27.5);
    cairo_stroke(cr);
    // Glass: a pale tinted disc with a rim.
    cairo_arc(cr, 12, 12, 9, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.85, 0.93, 1.0, 0.75);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.05);
    cairo_set_line_width(cr, 3.4);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, tint_r, tint_g, tint_b);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Sign.
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 8, 12);
    cairo_line_to(cr, 16, 12);
    if (plus) {
        cairo_move_to(cr, 12, 8);
        cairo_line_to(cr, 12, 16);
    }
    cairo_stroke(cr);
}

// An I-beam; hot spot at its centre.
void draw_text_cursor(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto beam = [cr]() {
        cairo_move_to(cr, 12, 6);
        cairo_curve_to(cr, 14, 6, 16, 7, 16, 9);
        cairo_curve_to(cr, 16, 7, 18, 6, 20, 6);
        cairo_move_to(cr, 16, 9);
        cairo_line_to(cr, 16, 23);
        cairo_move_to(cr, 12, 26);
        cairo_curve_to(cr, 14, 26, 16, 25, 16, 23);
        cairo_curve_to(cr, 16, 25, 18, 26, 20, 26);
        cairo_move_to(cr, 13, 16);
        cairo_line_to(cr, 19, 16);
    };
    beam();
    cairo_set_source_rgb(cr, 1, 1, 0.97);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    beam();
    cairo_set_source_rgb(cr, 0.12, 0.08, 0.05);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

}  // namespace

const std::vector<DemoCursor>& demo_cursors() {
    static const std::vector<DemoCursor> list = {
        {"indica.cur", 11, 2},
        {"lente.cur", 12, 12},
        {"lente1.cur", 12, 12},
        {"testo.cur", 16, 16},
    };
    return list;
}

bool write_cur_file(const std::string& path, cairo_surface_t* image, int hot_x, int hot_y, std::string& error) {
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || cairo_image_surface_get_width(image) != kSize ||
        cairo_image_surface_get_height(image) != kSize) {
        error = "a cursor image must be 32 x 32 ARGB32: " + path;
        return false;
    }
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    constexpr uint32_t kMaskRow = 4;  // 32 one-bit pixels, already a multiple of 4 bytes
    constexpr uint32_t kImageBytes = 40 + kSize * kSize * 4 + kSize * kMaskRow;

    std::string b;
    // Directory: reserved, type 2 (cursor), one image.
    put16(b, 0);
    put16(b, 2);
    put16(b, 1);
    // Entry: width, height, colour count, reserved, hot spot x and y, size, offset.
    b += static_cast<char>(kSize);
    b += static_cast<char>(kSize);
    b += '\0';
    b += '\0';
    put16(b, static_cast<unsigned>(hot_x));
    put16(b, static_cast<unsigned>(hot_y));
    put32(b, kImageBytes);
    put32(b, 22);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    put32(b, 40);
    put32(b, kSize);
    put32(b, kSize * 2);
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, kSize * kSize * 4 + kSize * kMaskRow);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Colour rows, bottom-up, BGRA with straight (not premultiplied) alpha.
    for (int y = kSize - 1; y >= 0; --y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < kSize; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            if (a != 0 && a != 255) {
                r = r * 255 / a;
                g = g * 255 / a;
                bl = bl * 255 / a;
            }
            b += static_cast<char>(bl);
            b += static_cast<char>(g);
            b += static_cast<char>(r);
            b += static_cast<char>(a);
        }
    }
    // AND mask, bottom-up: 1 where the pixel is transparent.
    for (int y = kSize - 1; y >= 0; --y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        uint32_t bits = 0;
        for (int x = 0; x < kSize; ++x)
            if ((row[x] >> 24) == 0) bits |= 0x80000000u >> x;
        for (int k = 3; k >= 0; --k) b += static_cast<char>((bits >> (8 * k)) & 0xFF);
    }

    return write_bytes(path, b, error);
}

bool write_demo_cursors(const std::string& utility_dir, std::string& error) {
    for (const DemoCursor& c : demo_cursors()) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
        cairo_t* cr = cairo_create(s);
        const std::string name = c.file;
        if (name == "indica.cur") {
            draw_hand(cr);
        } else if (name == "lente.cur") {
            draw_lens(cr, true, 0.80, 0.62, 0.20);  // gilt rim, "+": enlarge
        } else if (name == "lente1.cur") {
            draw_lens(cr, false, 0.25, 0.45, 0.75);  // blue rim, "-": back from the enlarged view
        } else {
            draw_text_cursor(cr);
        }
        cairo_destroy(cr);
        bool ok = write_cur_file(utility_dir + "/" + name, s, c.hot_x, c.hot_y, error);
        cairo_surface_destroy(s);
        if (!ok) return false;
    }
    return true;
}

}  // namespace demo
