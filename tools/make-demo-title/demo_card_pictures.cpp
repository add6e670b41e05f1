/*
 * Draws the illustrations of the guide's city cards with cairo and records them in table
 * immagini_schede. A static table of CardPicture entries gives each picture its card, file stem,
 * order, caption, colours and a skyline of simple Building shapes. draw_picture paints sky, sun,
 * skyline, ground or water and the place's name, calling building for each shape.
 * write_demo_card_pictures inserts one row per entry and saves each picture twice, as a medium BMP
 * and a large JPEG, stopping at the first failure.
 */
#include "demo_card_pictures.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "demo_pictures.h"

namespace demo {

namespace {

struct Rgb {
    double r, g, b;
};

// The outline of a building on the skyline, in units of the picture's width
// (x, w) and height (h, from the ground up).
enum class Shape { Block, Dome, Tower, Arches, Bridge };
struct Building {
    Shape shape;
    double x, w, h;
};

// card is the codice_scheda the row belongs to, img the file stem, posizione the picture's order
// on the card; a null caption is stored as NULL.
struct CardPicture {
    int card;
    const char* img;
    int posizione;
    const char* caption;
    Rgb sky_top, sky_bottom, ground;
    bool water;  // a lagoon or a river in front of the skyline
    std::vector<Building> skyline;
};

// Built once, on the first call; its strings are literals, which is what lets
// write_demo_card_pictures bind them with SQLITE_STATIC.
const std::vector<CardPicture>& card_pictures() {
    static const std::vector<CardPicture> pictures = {
        {101,
         "roma1",
         1,
         "Il Colosseo al tramonto",
         {0.98, 0.62, 0.36},
         {0.99, 0.86, 0.58},
         {0.30, 0.18, 0.14},
         false,
         {{Shape::Arches, 0.18, 0.64, 0.46}, {Shape::Block, 0.02, 0.12, 0.16}, {Shape::Block, 0.86, 0.12, 0.2}}},
        {101,
         "roma2",
         2,
         "La cupola di San Pietro",
         {0.36, 0.55, 0.85},
         {0.86, 0.90, 0.95},
         {0.22, 0.24, 0.30},
         true,
         {{Shape::Block, 0.05, 0.28, 0.22}, {Shape::Dome, 0.34, 0.32, 0.62}, {Shape::Block, 0.68, 0.28, 0.22}}},
        {101,
         "roma3",
         3,
         "Il Pantheon di notte",
         {0.06, 0.08, 0.22},
         {0.24, 0.22, 0.45},
         {0.08, 0.07, 0.12},
         false,
         {{Shape::Block, 0.2, 0.6, 0.3}, {Shape::Dome, 0.3, 0.4, 0.48}, {Shape::Tower, 0.08, 0.06, 0.36}}},
        {102,
         "firenze1",
         1,
         "Santa Maria del Fiore",
         {0.93, 0.70, 0.45},
         {0.98, 0.91, 0.75},
         {0.36, 0.22, 0.16},
         false,
         {{Shape::Block, 0.0, 0.3, 0.2},
          {Shape::Dome, 0.32, 0.34, 0.66},
          {Shape::Tower, 0.72, 0.07, 0.6},
          {Shape::Block, 0.8, 0.2, 0.18}}},
        {102,
         "firenze2",
         2,
         "Ponte Vecchio sull'Arno",
         {0.45, 0.66, 0.90},
         {0.93, 0.92, 0.84},
         {0.40, 0.30, 0.20},
         true,
         {{Shape::Bridge, 0.05, 0.9, 0.3}, {Shape::Tower, 0.62, 0.06, 0.5}}},
        {103,
         "venezia1",
         1,
         "Piazza San Marco dal bacino",
         {0.55, 0.75, 0.92},
         {0.95, 0.88, 0.78},
         {0.16, 0.22, 0.30},
         true,
         {{Shape::Tower, 0.3, 0.07, 0.72},
          {Shape::Block, 0.4, 0.3, 0.24},
          {Shape::Dome, 0.42, 0.12, 0.34},
          {Shape::Dome, 0.56, 0.12, 0.34}}},
        {103,
         "venezia2",
         2,
         "Il Canal Grande al crepuscolo",
         {0.42, 0.24, 0.50},
         {0.98, 0.66, 0.48},
         {0.14, 0.10, 0.18},
         true,
         {{Shape::Block, 0.0, 0.22, 0.34}, {Shape::Dome, 0.3, 0.22, 0.52}, {Shape::Block, 0.6, 0.4, 0.3}}},
        {103,
         "venezia3",
         3,
         nullptr,
         {0.70, 0.82, 0.90},
         {0.96, 0.96, 0.92},
         {0.20, 0.26, 0.32},
         true,
         {{Shape::Bridge, 0.2, 0.6, 0.22}, {Shape::Block, 0.0, 0.18, 0.3}, {Shape::Block, 0.84, 0.16, 0.34}}},
    };
    return pictures;
}

// Adds one shape to the current path and fills it in the current colour. x and w scale by the
// picture's width w, heights by h, which draw_picture passes as ground_y.
void building(cairo_t* cr, const Building& b, double w, double ground_y, double h) {
    const double x = b.x * w, bw = b.w * w, bh = b.h * h;
    switch (b.shape) {
        case Shape::Block:
            cairo_rectangle(cr, x, ground_y - bh, bw, bh);
            break;
        // The body takes 85 % of the height and a pointed roof the rest, overhanging by a tenth of
        // the width on each side.
        case Shape::Tower:
            cairo_rectangle(cr, x, ground_y - bh * 0.85, bw, bh * 0.85);
            cairo_move_to(cr, x - bw * 0.1, ground_y - bh * 0.85);
            cairo_line_to(cr, x + bw / 2, ground_y - bh);
            cairo_line_to(cr, x + bw * 1.1, ground_y - bh * 0.85);
            cairo_close_path(cr);
            break;
        case Shape::Dome: {
            // A drum 45 % of the height, topped by a half circle as wide as the drum (angles pi to
            // 2 pi run over the top in cairo's y-down space) and a small lantern on the crown.
            const double drum = bh * 0.45, r = bw / 2;
            cairo_rectangle(cr, x, ground_y - drum, bw, drum);
            // Without a new sub-path the arc would be joined by a straight line to the rectangle's
            // start point.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + r, ground_y - drum, r, M_PI, 2 * M_PI);
            cairo_rectangle(cr, x + r - bw * 0.05, ground_y - drum - r - bh * 0.12, bw * 0.1, bh * 0.12);
            break;
        }
        case Shape::Arches:
        case Shape::Bridge: {
            cairo_rectangle(cr, x, ground_y - bh, bw, bh);
            // The wall is filled first so the openings below can be cleared out of it.
            cairo_fill(cr);
            // Openings cut out of the wall: the arches let the sky show through.
            const int n = b.shape == Shape::Arches ? 8 : 3;
            const double aw = bw / n;
            cairo_save(cr);
            // CLEAR makes pixels transparent inside the group draw_picture pushed, so the sky
            // shows through once the group is painted; straight on the surface it would erase the
            // sky too.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            for (int row = 0; row < (b.shape == Shape::Arches ? 3 : 1); ++row) {
                // Rows start 12, 42 and 72 % down the wall. Bridge openings reach a full wall
                // height below their top, past the ground line, where the ground drawn later
                // covers them.
                const double top = ground_y - bh + bh * (0.12 + row * 0.3), ah = bh * 0.2;
                for (int i = 0; i < n; ++i) {
                    const double ax = x + i * aw + aw * 0.2, a_w = aw * 0.6;
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, ax + a_w / 2, top + a_w / 2, a_w / 2, M_PI, 2 * M_PI);
                    cairo_rectangle(cr, ax, top + a_w / 2, a_w, b.shape == Shape::Arches ? ah : bh);
                }
            }
            cairo_fill(cr);
            cairo_restore(cr);
            // Returns before the shared fill below, because the openings are already filled and
            // the operator restored.
            return;
        }
    }
    cairo_fill(cr);
}

// One illustration w x h: a sky gradient with a low sun, the skyline as a
// silhouette on its own layer (so arches can let the sky through), water or
// ground below, and the place's name in a corner.
cairo_surface_t* draw_picture(const CardPicture& p, const char* place, int w, int h) {
    // The caller owns the returned surface and must destroy it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, p.sky_top.r, p.sky_top.g, p.sky_top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, p.sky_bottom.r, p.sky_bottom.g, p.sky_bottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    cairo_set_source_rgba(cr, 1, 0.97, 0.85, 0.8);
    cairo_arc(cr, w * 0.8, h * 0.3, h * 0.09, 0, 2 * M_PI);
    cairo_fill(cr);

    // The ground line sits at 72 % of the height with water and 80 % without. At 280x210 without
    // water it is 168, so roma1's arches stand 0.46*168 ≈ 77 px tall and 0.64*280 ≈ 179 px wide.
    const double ground_y = h * (p.water ? 0.72 : 0.8);
    // The skyline goes on its own transparent group so the openings cleared in building reveal the
    // sky when the group is painted over it.
    cairo_push_group(cr);
    cairo_set_source_rgb(cr, p.ground.r, p.ground.g, p.ground.b);
    for (const Building& b : p.skyline) building(cr, b, w, ground_y, ground_y);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);

    // Painting the ground after the skyline hides the lower part of the bridge openings.
    cairo_set_source_rgb(cr, p.ground.r, p.ground.g, p.ground.b);
    cairo_rectangle(cr, 0, ground_y, w, h - ground_y);
    cairo_fill(cr);
    if (p.water) {
        cairo_set_line_width(cr, std::max(1.0, h / 200.0));
        // Six ripples in the sky's lower colour, spread from 15 % to 85 % of the water band,
        // fading from 0.45 to 0.20 opacity.
        for (int i = 0; i < 6; ++i) {
            const double y = ground_y + (h - ground_y) * (0.15 + i * 0.14);
            cairo_set_source_rgba(cr, p.sky_bottom.r, p.sky_bottom.g, p.sky_bottom.b, 0.45 - i * 0.05);
            cairo_move_to(cr, w * (0.1 + 0.07 * (i % 3)), y);
            cairo_line_to(cr, w * (0.5 + 0.06 * (i % 2)), y);
            cairo_stroke(cr);
        }
    }

    // The font scales with height, so the large picture's label is twice the medium one's.
    cairo_select_font_face(cr, "Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h / 11.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_move_to(cr, w * 0.04, h * 0.12);
    cairo_show_text(cr, place);

    cairo_set_source_rgb(cr, 0.55, 0.45, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// Any card other than 101 and 102 is labelled Venezia.
const char* place_name(int card) {
    switch (card) {
        case 101:
            return "Roma";
        case 102:
            return "Firenze";
        default:
            return "Venezia";
    }
}

}  // namespace

// Fixes album at 0 for these rows. Each row is inserted before its pictures are drawn; on any
// failure the loop stops, and the rows already inserted are not removed here.
bool write_demo_card_pictures(sqlite3* db, const std::string& media_dir, std::string& error) {
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) VALUES (?, ?, ?, ?, 0)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = std::string(sql) + ": " + sqlite3_errmsg(db);
        return false;
    }
    bool ok = true;
    for (const CardPicture& p : card_pictures()) {
        // Resetting lets the one statement run again; every parameter, the caption or its NULL
        // included, is bound afresh, so no value carries over from the previous row.
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, p.card);
        sqlite3_bind_text(st, 2, p.img, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, p.posizione);
        if (p.caption)
            sqlite3_bind_text(st, 4, p.caption, -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 4);  // a picture without a caption
        if (sqlite3_step(st) != SQLITE_DONE) {
            error = std::string(sql) + ": " + sqlite3_errmsg(db);
            ok = false;
            break;
        }
        // The same drawing at two sizes: 280x210 as a BMP in medie, 560x420 as a JPEG in full with
        // "n" after the stem, such as medie/roma1.bmp and full/roma1n.jpg.
        cairo_surface_t* medium = draw_picture(p, place_name(p.card), 280, 210);
        ok = save_bmp(medium, media_dir + "/medie/" + p.img + ".bmp", error);
        cairo_surface_destroy(medium);
        if (!ok) break;
        cairo_surface_t* large = draw_picture(p, place_name(p.card), 560, 420);
        ok = save_jpg(large, media_dir + "/full/" + p.img + "n.jpg", error);
        cairo_surface_destroy(large);
        if (!ok) break;
    }
    sqlite3_finalize(st);
    return ok;
}

}  // namespace demo
