#pragma once
#include <cairo.h>

#include <string>
#include <vector>

namespace demo {

// One cursor file of the folder "utility\" and the hot spot written into it.
struct DemoCursor {
    const char* file;
    int hot_x, hot_y;
};

// The four cursor files: "indica.cur" (hand), "lente.cur" (lens), "lente1.cur" (second lens),
// "testo.cur" (text).
const std::vector<DemoCursor>& demo_cursors();

// Writes a 32 x 32 ARGB32 cairo surface as a .cur file: an icon-style directory of type 2 whose
// one entry holds the hot spot, then a 32-bit BMP image (colour rows and AND mask, bottom-up).
bool write_cur_file(const std::string& path, cairo_surface_t* image, int hot_x, int hot_y, std::string& error);

// Draws the four cursors into `utility_dir`.
bool write_demo_cursors(const std::string& utility_dir, std::string& error);

}  // namespace demo
