#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

#include "demo_title.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-title FOLDER\n");
        return 2;
    }
    std::string error;
    if (!demo::make_demo_title(argv[1], error)) {
        std::fprintf(stderr, "make-demo-title: %s\n", error.c_str());
        return 1;
    }
    // Let go of the font caches, so that a leak checker sees a clean exit.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return 0;
}
