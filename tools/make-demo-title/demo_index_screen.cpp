#include "demo_index_screen.h"

#include <cmath>

#include "demo_pictures.h"

namespace demo {

namespace {

void rgb(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgb(cr, r / 255, g / 255, b / 255); }

void centred_text(cairo_t* cr, const char* text, double cx, double cy, double size) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

// A button of the title band, 92 x 26, at (x, y); lit: brighter.
void band_button(cairo_t* cr, double x, double y, const char* caption, bool lit) {
    rounded_rect(cr, x, y, 92, 26, 6);
    if (lit)
        rgb(cr, 250, 214, 120);
    else
        rgb(cr, 120, 45, 30);
    cairo_fill_preserve(cr);
    rgb(cr, 250, 225, 170);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (lit)
        rgb(cr, 90, 30, 20);
    else
        rgb(cr, 250, 235, 205);
    centred_text(cr, caption, x + 46, y + 13, 13);
}

void arrow(cairo_t* cr, double x, double y, bool right) {
    // In a 15 x 20 box.
    if (right) {
        cairo_move_to(cr, x + 3, y + 3);
        cairo_line_to(cr, x + 13, y + 10);
        cairo_line_to(cr, x + 3, y + 17);
    } else {
        cairo_move_to(cr, x + 12, y + 3);
        cairo_line_to(cr, x + 2, y + 10);
        cairo_line_to(cr, x + 12, y + 17);
    }
    cairo_close_path(cr);
    rgb(cr, 250, 225, 170);
    cairo_fill(cr);
}

bool write_square(const std::string& path, int size, void (*draw)(cairo_t*, int), std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cr = cairo_create(s);
    draw(cr, size);
    cairo_destroy(cr);
    const bool ok = save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

void draw_index_screen_furniture(cairo_t* cr) {
    // The text pane shows white text: a dark page for it, wide and tall enough for the white arrows
    // of its scroll bar at its right edge.
    rounded_rect(cr, 342, 112, 286, 343, 6);
    rgb(cr, kIndexPageColour.r, kIndexPageColour.g, kIndexPageColour.b);
    cairo_fill(cr);
    // "Cerca", the two find arrows and a frame round the search box.
    rgb(cr, 250, 235, 205);
    centred_text(cr, "Cerca", 384, 59, 12);
    arrow(cr, 411, 50, false);
    arrow(cr, 575, 50, true);
    cairo_rectangle(cr, 420.5, 49.5, 153, 17);
    rgb(cr, 250, 225, 170);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    band_button(cr, 473, 6, "Album", false);
}

bool write_index_screen_pictures(const std::string& media, std::string& error) {
    const std::string utility = media + "/utility/";
    bool ok = write_tree_mark(utility + "plus.bmp", true, error) &&
              write_tree_mark(utility + "minus.bmp", false, error) &&
              write_square(
                  utility + "ico_alb.bmp", 12,
                  [](cairo_t* cr, int size) {
                      // A small framed picture: the row opens its card.
                      rgb(cr, 255, 255, 255);
                      cairo_paint(cr);
                      rgb(cr, 60, 110, 160);
                      cairo_rectangle(cr, 1, 2, size - 2, size - 4);
                      cairo_fill(cr);
                      rgb(cr, 250, 214, 120);
                      cairo_arc(cr, size * 0.7, size * 0.4, 1.5, 0, 2 * M_PI);
                      cairo_fill(cr);
                  },
                  error);
    if (!ok) return false;
    // The lit buttons: the index button for the album screen (top), the album
    // button for the index screen (bottom), 94 x 37 each.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 94, 74);
    cairo_t* cr = cairo_create(s);
    rgb(cr, 140, 60, 40);
    cairo_paint(cr);
    band_button(cr, 1, 6, "Indice", true);
    band_button(cr, 1, 37 + 6, "Album", true);
    cairo_destroy(cr);
    ok = save_bmp(s, utility + "rollidx.bmp", error);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace demo
