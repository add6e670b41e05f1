/*
 * Gives the control tests per-process scratch folders, four-colour pictures drawn with cairo and
 * saved as PNG or BMP, raw file reads and writes, a 640 x 480 black form, and pixel reads from a
 * cairo frame. Pictures are cairo RGB24 surfaces, whose pixels are 32-bit words with the colour in
 * the low 24 bits. That is why write_bmp hands the buffer to SDL as RGB888, and why pixel masks
 * with 0xFFFFFF. Callers own the surfaces that quadrants returns.
 */
#pragma once
// Helpers of the visual-control tests: a headless runtime with a shown form,
// a scratch folder, fixture pictures drawn with cairo, and frame pixels.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/form.h"
#include "platform/runtime.h"

namespace controls_test {

inline std::filesystem::path scratch_dir(const std::string& name) {
    // The process id in the name keeps test processes that run at once out of each other's
    // folders.
    auto dir = std::filesystem::temp_directory_path() /
               ("guida-controls-" + name + "-" + std::to_string(static_cast<long>(::getpid())));
    // Clears anything left from an earlier run under the same name, so each caller starts with an
    // empty folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A w x h picture in four quadrants: top-left tl, top-right tr, bottom-left bl, bottom-right br (0xRRGGBB).
inline cairo_surface_t* quadrants(int w, int h, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    auto fill = [&](double x, double y, double fw, double fh, uint32_t c) {
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        cairo_rectangle(cr, x, y, fw, fh);
        cairo_fill(cr);
    };
    fill(0, 0, w / 2, h / 2, tl);
    // The right and bottom halves take the remainder: with w = 5 the left column is 2 wide and the
    // right is 3, so every pixel is filled.
    fill(w / 2, 0, w - w / 2, h / 2, tr);
    fill(0, h / 2, w / 2, h - h / 2, bl);
    fill(w / 2, h / 2, w - w / 2, h - h / 2, br);
    cairo_destroy(cr);
    // Flushes so the raw data read later by write_bmp or pixel holds the drawing.
    cairo_surface_flush(s);
    return s;
}

inline std::string write_png(const std::filesystem::path& path, cairo_surface_t* s) {
    // A failed write marks the test failed but lets it go on; the path is returned either way.
    EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    return path.string();
}

inline std::string write_bmp(const std::filesystem::path& path, cairo_surface_t* s) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Wraps cairo's own buffer with its stride, so padded rows are honoured; the cairo surface
    // must stay alive until SDL_FreeSurface.
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(s), w, h, 32,
                                                          cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(SDL_SaveBMP(sdl, path.c_str()), 0);
    SDL_FreeSurface(sdl);
    return path.string();
}

inline std::string write_text(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A full-screen black form, shown on a runtime.
struct ShownForm {
    platform::Form form{"main"};
    explicit ShownForm(platform::Runtime& rt) {
        form.attach(rt);
        // Sizes are in twips; this makes 640 x 480 pixels.
        form.Width = 640 * platform::kTwipsPerPixel;
        form.Height = 480 * platform::kTwipsPerPixel;
        form.BackColor = platform::rgb(0, 0, 0);
        form.Show();
    }
};

// 0xRRGGBB of the frame at a screen pixel.
inline uint32_t pixel(cairo_surface_t* frame, int x, int y) {
    // Rows are stepped by the stride, not by 4 * width, because cairo may pad rows; x and y must
    // lie inside the frame.
    const unsigned char* row = cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// Pixels to twips, e.g. px(10) is 10 * kTwipsPerPixel.
constexpr int px(int pixels) { return pixels * platform::kTwipsPerPixel; }

}  // namespace controls_test
