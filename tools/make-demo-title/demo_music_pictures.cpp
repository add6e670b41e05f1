/*
 * Draws three pictures with cairo for the music controls: an eight-cell roll-over marker column, a
 * note knob and a volume bar. Each is saved as a BMP under media_dir, and the first save that
 * fails stops the rest. Every picture first paints the same dark red over its whole surface.
 */
#include "demo_music_pictures.h"

#include <cairo.h>

#include <cmath>

#include "demo_pictures.h"

namespace demo {

namespace {

// The surface is destroyed whether or not writing succeeded, so callers never destroy it
// themselves.
bool save(cairo_surface_t* s, const std::string& path, std::string& error) {
    bool ok = save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

bool write_music_choice_pictures(const std::string& media_dir, std::string& error) {
    // Marker column: a gold disc with a play triangle, a shade darker per cell.
    cairo_surface_t* rol = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 24, 24 * 8);
    cairo_t* cr = cairo_create(rol);
    cairo_set_source_rgb(cr, 0.478, 0.180, 0.102);
    cairo_paint(cr);
    for (int i = 0; i < 8; ++i) {
        const double y = 24.0 * i;
        cairo_arc(cr, 12, y + 12, 10, 0, 2 * M_PI);
        // Red and green fall by 0.03 per cell, so cell 7 is 0.21 darker than cell 0 in those
        // channels; blue stays at 0.153.
        cairo_set_source_rgb(cr, 0.788 - 0.03 * i, 0.635 - 0.03 * i, 0.153);
        cairo_fill(cr);
        // The triangle runs from (9, 6) to (18, 12) to (9, 18) within the cell, pointing right and
        // centred on the disc's middle height.
        cairo_move_to(cr, 9, y + 6);
        cairo_line_to(cr, 18, y + 12);
        cairo_line_to(cr, 9, y + 18);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.231, 0.165, 0.102);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // A failed save returns before the knob and the bar are drawn.
    if (!save(rol, media_dir + "/sfondi/mus_rol.bmp", error)) return false;

    // The knob: a note on a round cream button.
    cairo_surface_t* knob = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 26);
    cr = cairo_create(knob);
    cairo_set_source_rgb(cr, 0.478, 0.180, 0.102);
    cairo_paint(cr);
    cairo_arc(cr, 10, 13, 9, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.996, 0.973, 0.918);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.231, 0.165, 0.102);
    // The note is a head disc at (8, 17) with radius 3 and a stem 1.5 wide at x 10, running from y
    // 6 to y 17.
    cairo_arc(cr, 8, 17, 3, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 10, 6, 1.5, 11);
    cairo_fill(cr);
    cairo_destroy(cr);
    if (!save(knob, media_dir + "/utility/nota.bmp", error)) return false;

    // The bar: a gold band that grows from quiet to loud.
    cairo_surface_t* bar = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 270, 26);
    cr = cairo_create(bar);
    cairo_set_source_rgb(cr, 0.478, 0.180, 0.102);
    cairo_paint(cr);
    // The band's bottom stays at y 22 while its top rises from y 17 at the left to y 4 at the
    // right, so its height grows from 5 to 18 pixels across the 270-pixel bar.
    cairo_move_to(cr, 0, 17);
    cairo_line_to(cr, 270, 4);
    cairo_line_to(cr, 270, 22);
    cairo_line_to(cr, 0, 22);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.788, 0.635, 0.153);
    cairo_fill(cr);
    cairo_destroy(cr);
    return save(bar, media_dir + "/utility/volume.bmp", error);
}

}  // namespace demo
