#include "demo_pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>

#include "demo_database.h"
#include "demo_files.h"
#include "demo_index_screen.h"
#include "demo_ini.h"
#include "demo_panorama.h"
#include "demo_video_screens.h"
#include "engine/screen_names.h"
#include "platform/hot_spot_map.h"

namespace demo {

namespace {

constexpr int kW = 640, kH = 480;

// The palette of the guide: parchment, terracotta, olive, gold, ink and sea.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kParchment{0.957, 0.918, 0.835}, kParchmentDark{0.910, 0.827, 0.663};
constexpr Rgb kTerracotta{0.710, 0.325, 0.184}, kTerracottaDeep{0.478, 0.180, 0.102};
constexpr Rgb kGold{0.788, 0.635, 0.153};
constexpr Rgb kInk{0.231, 0.165, 0.102}, kCream{0.996, 0.973, 0.918};
constexpr Rgb kSeaLight{0.612, 0.780, 0.847};

void set(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void vgradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A cream panel with a thin gold edge; `fill` and `edge` are their opacities.
void cream_panel(cairo_t* cr, double x, double y, double w, double h, double r, double fill, double edge) {
    rounded_rect(cr, x, y, w, h, r);
    set(cr, kCream, fill);
    cairo_fill_preserve(cr);
    set(cr, kGold, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

enum Align { kLeft, kCentre, kRight };

// Draws `s` in the box (x, y, w, h): aligned horizontally, centred vertically when h > 0,
// otherwise with its top at y. Returns the height of the text.
double text(cairo_t* cr, const std::string& s, const char* family, double px, double x, double y, double w, double h,
            Align align, Rgb colour, double alpha = 1) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(family);
    pango_font_description_set_absolute_size(fd, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, align == kLeft     ? PANGO_ALIGN_LEFT
                                       : align == kCentre ? PANGO_ALIGN_CENTER
                                                          : PANGO_ALIGN_RIGHT);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double top = h > 0 ? y + (h - logical.height) / 2 : y;
    set(cr, colour, alpha);
    cairo_move_to(cr, x, top);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return logical.height;
}

// Text with a soft dark shadow, for titles on coloured bands.
void title_text(cairo_t* cr, const std::string& s, const char* family, double px, double x, double y, double w,
                double h, Align align, Rgb colour) {
    text(cr, s, family, px, x + 1.5, y + 1.5, w, h, align, {0, 0, 0}, 0.35);
    text(cr, s, family, px, x, y, w, h, align, colour);
}

cairo_surface_t* canvas(int w = kW, int h = kH) { return cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h); }

// Parchment with a faint vignette.
void paper(cairo_t* cr, int w = kW, int h = kH) {
    vgradient(cr, 0, 0, w, h, kParchment, kParchmentDark);
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.35, w / 2.0, h / 2.0, w * 0.75);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.35, 0.2, 0.05, 0.22);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

// The title band across the top of a screen, with a gold rule under it.
void title_band(cairo_t* cr, double height, const std::string& title, const std::string& subtitle, double title_px) {
    vgradient(cr, 0, 0, kW, height, kTerracotta, kTerracottaDeep);
    set(cr, kGold);
    cairo_rectangle(cr, 0, height, kW, 2);
    cairo_fill(cr);
    set(cr, kGold, 0.5);
    cairo_rectangle(cr, 0, height + 4, kW, 1);
    cairo_fill(cr);
    double sub_h = subtitle.empty() ? 0 : 18;
    title_text(cr, title, "Liberation Serif Bold Italic", title_px, 24, 4, 520, height - sub_h - 6, kLeft, kCream);
    if (!subtitle.empty())
        text(cr, subtitle, "Liberation Sans Italic", 13, 26, height - sub_h - 6, 520, sub_h, kLeft, {0.98, 0.86, 0.62});
}

// A picture frame: drop shadow, cream mat and a thin gold fillet around (x, y, w, h).
void frame(cairo_t* cr, double x, double y, double w, double h) {
    set(cr, {0, 0, 0}, 0.25);
    cairo_rectangle(cr, x - 4, y - 4, w + 12, h + 12);
    cairo_fill(cr);
    set(cr, kCream);
    cairo_rectangle(cr, x - 7, y - 7, w + 14, h + 14);
    cairo_fill(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, x - 3.5, y - 3.5, w + 7, h + 7);
    cairo_stroke(cr);
}

// A menu item plate: idle (parchment, ink text) or lit (terracotta, cream text, gold edge).
void item_plate(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool lit) {
    rounded_rect(cr, x + 1, y + 1, w - 2, h - 2, 7);
    if (lit) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.80, 0.40, 0.22);
        cairo_pattern_add_color_stop_rgb(p, 1, kTerracottaDeep.r, kTerracottaDeep.g, kTerracottaDeep.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        set(cr, kGold);
        cairo_set_line_width(cr, 2);
    } else {
        set(cr, kCream, 0.85);
        cairo_fill_preserve(cr);
        set(cr, kTerracotta, 0.7);
        cairo_set_line_width(cr, 1);
    }
    cairo_stroke(cr);
    // A small diamond before the label.
    double cx = x + 18, cy = y + h / 2;
    cairo_move_to(cr, cx, cy - 5);
    cairo_line_to(cr, cx + 5, cy);
    cairo_line_to(cr, cx, cy + 5);
    cairo_line_to(cr, cx - 5, cy);
    cairo_close_path(cr);
    set(cr, lit ? kGold : kTerracotta);
    cairo_fill(cr);
    double px = h >= 34 ? 19 : 15;
    text(cr, label, "Liberation Serif Bold", px, x + 32, y, w - 40, h, kLeft, lit ? kCream : kInk);
}

// A Tuscan landscape at sunset in the box (x, y, w, h): stretched to it, or, `cropped`, kept in
// its proportions and cut to the box around its middle.
void landscape(cairo_t* cr, double x, double y, double w, double h, bool cropped = false) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    if (cropped) {
        const double k = std::max(w, h) / 320.0;
        cairo_translate(cr, (w - 320 * k) / 2, (h - 320 * k) / 2);
        cairo_scale(cr, k, k);
    } else {
        cairo_scale(cr, w / 320.0, h / 320.0);
    }
    vgradient(cr, 0, 0, 320, 200, {0.93, 0.62, 0.38}, {0.99, 0.90, 0.70});
    // The sun and its glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(220, 130, 10, 220, 130, 110);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.75, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.6, 0);
    cairo_rectangle(cr, 0, 0, 320, 320);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, 220, 130, 26, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 0.86, 0.55);
    cairo_fill(cr);
    // Hills, far to near.
    struct Hill {
        double y0, a, b, c;
        Rgb colour;
    };
    const Hill hills[] = {
        {150, 14, 60, 20, {0.62, 0.60, 0.62}},
        {175, 18, 90, 0, {0.55, 0.62, 0.45}},
        {205, 22, 70, 40, {0.45, 0.55, 0.28}},
        {245, 20, 110, 10, {0.36, 0.45, 0.20}},
    };
    for (const Hill& hl : hills) {
        cairo_move_to(cr, 0, 320);
        for (int i = 0; i <= 32; ++i) {
            double px = i * 10;
            double py = hl.y0 - hl.a * std::sin((px + hl.c) / hl.b * M_PI) - hl.a * 0.4 * std::sin(px / 37.0);
            cairo_line_to(cr, px, py);
        }
        cairo_line_to(cr, 320, 320);
        cairo_close_path(cr);
        set(cr, hl.colour);
        cairo_fill(cr);
    }
    // A hill village: ochre houses with terracotta roofs and a bell tower.
    const double houses[][3] = {{60, 180, 18}, {78, 176, 14}, {94, 182, 20}, {116, 178, 16}, {134, 184, 14}};
    for (const auto& hs : houses) {
        cairo_rectangle(cr, hs[0], hs[1], hs[2], 14);
        cairo_set_source_rgb(cr, 0.90, 0.75, 0.50);
        cairo_fill(cr);
        cairo_move_to(cr, hs[0] - 2, hs[1]);
        cairo_line_to(cr, hs[0] + hs[2] / 2, hs[1] - 6);
        cairo_line_to(cr, hs[0] + hs[2] + 2, hs[1]);
        cairo_close_path(cr);
        set(cr, kTerracotta);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 108, 150, 8, 30);
    cairo_set_source_rgb(cr, 0.86, 0.70, 0.46);
    cairo_fill(cr);
    cairo_move_to(cr, 106, 150);
    cairo_line_to(cr, 112, 140);
    cairo_line_to(cr, 118, 150);
    set(cr, kTerracottaDeep);
    cairo_fill(cr);
    // A white road winding down.
    cairo_move_to(cr, 100, 196);
    cairo_curve_to(cr, 190, 225, 60, 250, 150, 275);
    cairo_curve_to(cr, 220, 295, 160, 310, 200, 320);
    cairo_set_source_rgba(cr, 0.97, 0.92, 0.80, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Cypresses along the road.
    const double cypresses[][3] = {{170, 212, 26}, {186, 220, 30}, {60, 246, 36}, {84, 254, 40}, {250, 262, 44}};
    for (const auto& c : cypresses) {
        cairo_save(cr);
        cairo_translate(cr, c[0], c[1]);
        cairo_scale(cr, 5, c[2] / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.12, 0.25, 0.12);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A compass badge (the main menu's map spot).
void compass(cairo_t* cr, Rect r) {
    double cx = r.x + r.l / 2.0, cy = r.y + r.a / 2.0 - 6, rad = r.l / 2.0 - 14;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, rad + 4, 0, 2 * M_PI);
    set(cr, kCream, 0.95);
    cairo_fill_preserve(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        double ang = k * M_PI / 2 - M_PI / 2;
        cairo_move_to(cr, cx + rad * std::cos(ang), cy + rad * std::sin(ang));
        cairo_line_to(cr, cx + 5 * std::cos(ang + M_PI / 2), cy + 5 * std::sin(ang + M_PI / 2));
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
        set(cr, k == 0 ? kTerracotta : kInk);
        cairo_fill(cr);
    }
    text(cr, "Mappa", "Liberation Sans Bold", 11, r.x, r.y + r.a - 16, r.l, 14, kCentre, kCream);
}

// ---------------------------------------------------------------------------------------------
// The map of Italy: outlines from longitude and latitude, regions by latitude bands.

struct Pt {
    double x, y;
};

Pt geo(double lon, double lat) { return {180 + (lon - 6.5) * 27.0, 62 + (47.2 - lat) * 36.0}; }

std::vector<Pt> outline(std::initializer_list<std::pair<double, double>> lonlat) {
    std::vector<Pt> v;
    for (auto [lon, lat] : lonlat) v.push_back(geo(lon, lat));
    return v;
}

const std::vector<Pt>& mainland() {
    static const std::vector<Pt> v = outline({
        {7.0, 45.9},  {7.9, 46.4},  {8.5, 46.2},  {9.0, 46.5},  {10.2, 46.6}, {10.5, 46.9}, {12.2, 47.1}, {13.0, 46.6},
        {13.7, 46.5}, {13.6, 45.8}, {13.0, 45.7}, {12.3, 45.3}, {12.4, 44.8}, {12.3, 44.2}, {13.0, 43.8}, {13.6, 43.5},
        {14.0, 42.6}, {14.8, 42.1}, {15.5, 41.9}, {16.2, 41.9}, {15.9, 41.5}, {16.9, 41.1}, {18.0, 40.6}, {18.5, 40.1},
        {18.4, 39.8}, {17.9, 40.3}, {17.2, 40.5}, {16.6, 40.1}, {16.5, 39.6}, {17.1, 39.1}, {16.5, 38.6}, {16.1, 37.9},
        {15.6, 38.0}, {15.7, 38.3}, {16.0, 38.8}, {15.8, 39.6}, {15.7, 40.0}, {15.3, 40.1}, {14.8, 40.6}, {14.3, 40.8},
        {13.9, 41.2}, {13.0, 41.3}, {12.3, 41.7}, {11.8, 42.1}, {11.1, 42.4}, {10.5, 43.0}, {10.3, 43.5}, {10.2, 43.9},
        {9.8, 44.1},  {8.9, 44.4},  {8.2, 43.9},  {7.5, 43.8},  {7.0, 44.2},  {6.9, 44.9},  {6.6, 45.1},  {7.1, 45.3},
        {6.8, 45.7},
    });
    return v;
}
const std::vector<Pt>& sicily() {
    static const std::vector<Pt> v = outline({{12.4, 37.8},
                                              {12.6, 38.1},
                                              {13.3, 38.2},
                                              {14.0, 38.0},
                                              {15.1, 38.2},
                                              {15.6, 38.3},
                                              {15.1, 37.5},
                                              {15.3, 37.0},
                                              {15.1, 36.7},
                                              {14.4, 36.8},
                                              {13.5, 37.2},
                                              {12.6, 37.6}});
    return v;
}
const std::vector<Pt>& sardinia() {
    static const std::vector<Pt> v = outline({{9.2, 41.25},
                                              {9.6, 41.0},
                                              {9.8, 40.5},
                                              {9.7, 39.9},
                                              {9.6, 39.2},
                                              {9.1, 39.2},
                                              {8.6, 38.9},
                                              {8.4, 39.1},
                                              {8.5, 39.8},
                                              {8.4, 40.4},
                                              {8.2, 40.7},
                                              {8.3, 40.9},
                                              {8.8, 41.0}});
    return v;
}

// Keeps the part of a polygon between two horizontal lines (clipping against each half-plane).
std::vector<Pt> clip_band(const std::vector<Pt>& poly, double y_min, double y_max) {
    auto clip = [](const std::vector<Pt>& in, double yl, bool keep_below) {
        std::vector<Pt> out;
        auto inside = [&](Pt p) { return keep_below ? p.y >= yl : p.y <= yl; };
        for (size_t i = 0; i < in.size(); ++i) {
            Pt a = in[i], b = in[(i + 1) % in.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back({a.x + (b.x - a.x) * (yl - a.y) / (b.y - a.y), yl});
        }
        return out;
    };
    return clip(clip(poly, y_min, true), y_max, false);
}

std::vector<MapRegion> build_regions() {
    const double north_south = geo(0, 44.0).y, centre_south = geo(0, 41.6).y;
    struct Def {
        const char* name;
        int target;
        std::vector<Pt> poly;
        int dida_x, dida_y;
    };
    const std::vector<Def> defs = {
        {"Italia del Nord", 301, clip_band(mainland(), 0, north_south), 40, 120},
        {"Italia centrale", 302, clip_band(mainland(), north_south, centre_south), 470, 190},
        {"Italia del Sud", 303, clip_band(mainland(), centre_south, kH), 505, 300},
        // The islands open no card of the map (a target belongs to one map only: the icon map
        // "Il Sud in cartolina" opens Sicily's card), and have no name drawn.
        {"Sicilia", 0, sicily(), 200, 408},
        {"Sardegna", 0, sardinia(), 40, 300},
    };
    std::vector<MapRegion> out;
    int hid = 1;
    for (const Def& d : defs) {
        MapRegion r;
        r.hid = hid++;
        r.name = d.name;
        r.target = d.target;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (Pt p : d.poly) {
            r.xs.push_back(std::round(p.x));
            r.ys.push_back(std::round(p.y));
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        r.x = static_cast<int>(std::floor(x0)) - 3;
        r.y = static_cast<int>(std::floor(y0)) - 3;
        r.l = static_cast<int>(std::ceil(x1)) + 3 - r.x;
        r.a = static_cast<int>(std::ceil(y1)) + 3 - r.y;
        r.dida_x = d.dida_x, r.dida_y = d.dida_y, r.dida_l = 130, r.dida_a = 26;
        out.push_back(r);
    }
    return out;
}

void poly_path(cairo_t* cr, const std::vector<double>& xs, const std::vector<double>& ys) {
    cairo_new_path(cr);
    for (size_t i = 0; i < xs.size(); ++i) cairo_line_to(cr, xs[i], ys[i]);
    cairo_close_path(cr);
}
void poly_path(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_path(cr);
    for (Pt p : pts) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
}

void region_caption(cairo_t* cr, const MapRegion& r, bool lit) {
    rounded_rect(cr, r.dida_x, r.dida_y, r.dida_l, r.dida_a, 6);
    set(cr, lit ? kTerracotta : kCream, lit ? 1 : 0.8);
    cairo_fill_preserve(cr);
    set(cr, lit ? kGold : kTerracotta, lit ? 1 : 0.6);
    cairo_set_line_width(cr, lit ? 2 : 1);
    cairo_stroke(cr);
    text(cr, r.name, "Liberation Serif Bold", 14, r.dida_x, r.dida_y, r.dida_l, r.dida_a, kCentre, lit ? kCream : kInk);
}

// The map background: sea, land, region borders and region names.
void draw_map(cairo_t* cr, const std::string& title) {
    vgradient(cr, 0, 0, kW, kH, kSeaLight, {0.45, 0.66, 0.78});
    // Faint waves.
    cairo_set_line_width(cr, 1);
    set(cr, {1, 1, 1}, 0.25);
    for (int y = 70; y < 450; y += 22)
        for (int x = (y / 22) % 2 * 30; x < kW; x += 60) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 6, y - 4, x + 12, y - 4, x + 18, y);
            cairo_stroke(cr);
        }
    title_band(cr, 50, title, "", 30);
    for (const auto* land : {&mainland(), &sicily(), &sardinia()}) {
        poly_path(cr, *land);
        set(cr, {0.93, 0.87, 0.70});
        cairo_fill_preserve(cr);
        set(cr, kInk, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Band borders (dashed), drawn on the land only.
    const double lines[] = {geo(0, 44.0).y, geo(0, 41.6).y};
    cairo_save(cr);
    poly_path(cr, mainland());
    cairo_clip(cr);
    const double dash[] = {4, 3};
    cairo_set_dash(cr, dash, 2, 0);
    set(cr, kTerracotta, 0.9);
    for (double y : lines) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kW, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    for (const MapRegion& r : demo_map_regions())
        if (r.target != 0) region_caption(cr, r, false);
    text(cr, "Scegli una regione", "Liberation Serif Italic", 15, 420, 400, 200, 20, kRight, kInk);
    command_band(cr, BarScreen::Map);
}

// ---------------------------------------------------------------------------------------------
// Files.

bool write_surface_bmp(cairo_surface_t* s, const std::string& path, std::string& error) {
    bool ok = save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

// Copies the part (x, y, w, h) of `src` to (dx, dy) of the context.
void copy_part(cairo_t* cr, cairo_surface_t* src, double x, double y, double w, double h, double dx, double dy) {
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, src, dx - x, dy - y);
    cairo_paint(cr);
    cairo_restore(cr);
}

struct MenuRow {
    int salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu;
    std::string label;
};

struct ScreenInfo {
    int codice = 0, padre = 0, scorrimento = 0;
    std::string prefisso, testo, tipo;
};

bool query_menu_rows(sqlite3* db, int code, const std::map<int, ScreenInfo>& screens, std::vector<MenuRow>& rows,
                     std::string& error) {
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu FROM menu WHERE codice_menu = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("menu rows: ") + sqlite3_errmsg(db);
        return false;
    }
    sqlite3_bind_int(st, 1, code);
    while (sqlite3_step(st) == SQLITE_ROW) {
        MenuRow r;
        int* f[] = {&r.salto, &r.x, &r.y, &r.l, &r.a, &r.x_roll, &r.y_roll, &r.l_roll, &r.a_roll, &r.x_menu, &r.y_menu};
        for (int i = 0; i < 11; ++i) *f[i] = sqlite3_column_int(st, i);
        auto it = screens.find(r.salto);
        r.label = it != screens.end() ? it->second.testo : "";
        rows.push_back(r);
    }
    sqlite3_finalize(st);
    return true;
}

// The roll-over sheet of a menu: for every item, the part of the background under its window
// with the item drawn lit, at the window's source offset.
bool write_roll_sheet(cairo_surface_t* background, const std::vector<MenuRow>& rows, const std::string& path,
                      std::string& error) {
    int w = 1, h = 1;
    for (const MenuRow& r : rows) w = std::max(w, r.x_roll + r.l_roll), h = std::max(h, r.y_roll + r.a_roll);
    cairo_surface_t* sheet = canvas(w, h);
    cairo_t* cr = cairo_create(sheet);
    set(cr, kParchment);
    cairo_paint(cr);
    for (const MenuRow& r : rows) {
        copy_part(cr, background, r.x_menu, r.y_menu, r.l_roll, r.a_roll, r.x_roll, r.y_roll);
        cairo_save(cr);
        cairo_rectangle(cr, r.x_roll, r.y_roll, r.l_roll, r.a_roll);
        cairo_clip(cr);
        // The item's plate sits at (x, y) on the stage; in the sheet it moves with the window.
        item_plate(cr, r.x_roll + (r.x - r.x_menu), r.y_roll + (r.y - r.y_menu), r.l, r.a, r.label, true);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return write_surface_bmp(sheet, path, error);
}

bool write_main_menu(sqlite3* db, const std::map<int, ScreenInfo>& screens, bool has_map, const std::string& sfondi,
                     std::string& error) {
    std::vector<MenuRow> rows;
    if (!query_menu_rows(db, 0, screens, rows, error)) return false;
    cairo_surface_t* bg = canvas();
    cairo_t* cr = cairo_create(bg);
    paper(cr);
    title_band(cr, 92, "Guida d'Italia", "Viaggio tra citt\u00e0, arte, natura e sapori", 46);
    if (has_map) compass(cr, kMainMenuMapBadge);
    frame(cr, 34, 118, 312, 312);
    landscape(cr, 34, 118, 312, 312);
    text(cr, "Scegli un capitolo", "Liberation Serif Italic", 17, 372, 100, 240, 22, kLeft, kTerracottaDeep);
    for (const MenuRow& r : rows) item_plate(cr, r.x, r.y, r.l, r.a, r.label, false);
    command_band(cr, BarScreen::MainMenu);
    cairo_destroy(cr);
    bool ok =
        save_bmp(bg, sfondi + "/men_sfd.bmp", error) && write_roll_sheet(bg, rows, sfondi + "/men_rol.bmp", error);
    cairo_surface_destroy(bg);
    return ok;
}

bool is_card(const std::string& tipo) {
    return tipo.find("scheda") != std::string::npos || tipo.find("testo") != std::string::npos;
}

// The page of a card as the engine lays it out: its picture centred on x 201 from y 167 (280 x 210
// at most), the picture's caption from (50, 413), the text pane from (180, 103) to (620, 343),
// right of the picture when there is one, below a button or a row of child icons standing over it.
// One light sheet holds all of them, so that none crosses its edge. A card with a list shows it
// at (20, 123), white on a grey-brown panel left of the text. Beside a list, the text of a
// "testo+lista" card starts at x 220, and its sheet starts right of the panel; that of a strip card
// starts at 180, 5 pixels right of its list: one sheet holds the panel and the text, so that the
// text stands clear of the sheet's edge. The child icons of an in-depth card stand at y 78..118:
// its sheet starts above them.
// A card whose child plays a clip beside the card's text ("video+testopadre") shows that clip at
// the card video place (x_video, y_video), left of the text: one sheet holds the clip's dark frame,
// its title caption under it (140, 320) and the text, and the band ends above it.
// Cards without a picture keep the text pane at (180, 103), 440 x 240: the sheet fits the pane and
// the column left of it holds a framed view (NoPicture), or, for cards that play a clip beside
// their text at the card clip place (x_video_scheda, y_video_scheda), a dark frame around the clip
// with its caption (NoPictureClip).
enum class CardSheet { Full, BesideList, BesideNarrowList, UnderIcons, BesideClip, NoPicture, NoPictureClip };
// The column left of the text pane on the pages of cards without a picture (inside its frame).
constexpr double kColumnX = 46, kColumnY = 99, kColumnW = 118, kColumnH = 248;
void card_sheet(cairo_t* cr, CardSheet kind = CardSheet::Full) {
    if (kind == CardSheet::NoPicture || kind == CardSheet::NoPictureClip) {
        cream_panel(cr, 172, 95, 456, 256, 6, 0.9, 0.8);
        frame(cr, kColumnX, kColumnY, kColumnW, kColumnH);
        if (kind == CardSheet::NoPicture) {
            landscape(cr, kColumnX, kColumnY, kColumnW, kColumnH, true);
        } else {
            set(cr, {0.12, 0.12, 0.14});
            cairo_rectangle(cr, kColumnX, kColumnY, kColumnW, kColumnH);
            cairo_fill(cr);
            // The clip's place, outlined for when it has ended.
            set(cr, kCream, 0.35);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, kCardClipX - 2.5, kCardClipY - 2.5, kTextClipW + 5, kTextClipH + 5);
            cairo_stroke(cr);
            text(cr, "Il filmato accanto al testo", "Liberation Serif Italic", 13, kColumnX + 8,
                 kCardClipY + kTextClipH + 14, kColumnW - 16, 0, kCentre, kCream);
        }
    } else if (kind == CardSheet::BesideClip) {
        // One sheet under the clip's frame, its caption and the text.
        cream_panel(cr, 12, 68, 616, 380, 6, 0.9, 0.8);
        rounded_rect(cr, kVideoX - 4, kVideoY - 4, kParentTextClipW + 8, kParentTextClipH + 8, 3);
        set(cr, {0.12, 0.12, 0.14});
        cairo_fill(cr);
        text(cr, "Il filmato si apre dal testo", "Liberation Serif Italic", 13, kVideoX + 8,
             kVideoY + kParentTextClipH / 2.0 - 20, kParentTextClipW - 16, 40, kCentre, kCream);
    } else if (kind == CardSheet::BesideList)
        // One sheet under the list's panel (painted over it later) and the text beside it.
        cream_panel(cr, 6, 95, 622, 256, 6, 0.9, 0.8);
    else if (kind == CardSheet::BesideNarrowList)
        cream_panel(cr, 210, 95, 418, 256, 6, 0.9, 0.8);
    else
        cream_panel(cr, 36, kind == CardSheet::UnderIcons ? 75 : 90, 592, kind == CardSheet::UnderIcons ? 373 : 358, 8,
                    0.9, 0.8);
}

// The number of pictures card `code` shows in its strip (its rows of immagini_schede outside the album).
bool count_card_pictures(sqlite3* db, int code, int& count, std::string& error) {
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT count(*) FROM immagini_schede WHERE codice_scheda = ? AND album <> 1";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("immagini_schede: ") + sqlite3_errmsg(db);
        return false;
    }
    sqlite3_bind_int(st, 1, code);
    count = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return true;
}

// Whether a card of kind `tipo` with `pictures` rows of immagini_schede shows the picture arrows
// and counter: the cards that show their pictures one at a time, when they have two or more. The
// strip card shows its rows as icons instead.
bool shows_picture_arrows(const std::string& tipo, int pictures) {
    return pictures >= 2 && tipo != layout::testo_icone_lista;
}

// Whether a card of kind `tipo` plays its clip at the card clip place beside its own text.
bool plays_clip_beside_text(const std::string& tipo) {
    for (const char* k : {layout::video_testo_img, layout::videoaudio_testo_img, layout::videoaudiotesto_testo_img,
                          layout::slide_video_testo_img, layout::slide_videoaudio_testo_img})
        if (tipo == k) return true;
    return false;
}

// "_sch.bmp" of a screen whose children are cards: the page that those cards
// show under their texts, titled with the screen's own title.
bool write_children_card_page(sqlite3* db, const ScreenInfo& s, const std::map<int, ScreenInfo>& screens,
                              const std::string& sfondi, std::string& error) {
    bool has_card_child = false, has_sequence = false;
    // Whether the cards shown on the page have pictures (that move their text right of them), and
    // whether one plays a clip beside its text.
    bool with_pictures = false, without_pictures = false, clip_beside_text = false;
    // Whether every card shown on the page, or only some, shows the picture arrows and counter.
    bool all_arrows = true, some_arrows = false;
    CardSheet sheet = CardSheet::Full;
    // The page's bar: that of the cards shown on it. Cards that keep the menu's labels and cards
    // that set their own must not share a page; the demo gives each kind of bar its own parent.
    bool keeps_menu_labels = true, on_page = false;
    for (const auto& [code, child] : screens) {
        if (child.padre != s.codice || !is_card(child.tipo)) continue;
        has_card_child = true;
        // The cards leaf through their siblings in the sequence: without one, no arrows.
        has_sequence = has_sequence || child.scorrimento == 1;
        if (!shows_parent_card_page(child.tipo)) continue;
        if (child.tipo == layout::testo_img_lista || child.tipo == layout::testo_lista)
            sheet = CardSheet::BesideNarrowList;
        else if (child.tipo == layout::testo_icone_lista && sheet != CardSheet::BesideNarrowList)
            sheet = CardSheet::BesideList;
        else if (child.tipo == layout::testo_img_approfondimento && sheet == CardSheet::Full)
            sheet = CardSheet::UnderIcons;
        for (const auto& [grand_code, grandchild] : screens)
            if (grandchild.padre == child.codice && grandchild.tipo == layout::video_testopadre)
                sheet = CardSheet::BesideClip;
        if (on_page && keeps_menu_labels != (card_bar(child.tipo) == BarScreen::CardAfterMenu)) {
            error = s.prefisso + "_sch.bmp is shown by cards with different command bars";
            return false;
        }
        on_page = true;
        keeps_menu_labels = card_bar(child.tipo) == BarScreen::CardAfterMenu;
        // These kinds show no pictures, whatever rows they have.
        int pictures = 0;
        if (child.tipo != layout::testo && child.tipo != layout::testo_lista && child.tipo != layout::testo_sfd &&
            !count_card_pictures(db, child.codice, pictures, error))
            return false;
        (pictures > 0 ? with_pictures : without_pictures) = true;
        const bool arrows = shows_picture_arrows(child.tipo, pictures);
        all_arrows = all_arrows && arrows;
        some_arrows = some_arrows || arrows;
        clip_beside_text = clip_beside_text || plays_clip_beside_text(child.tipo);
    }
    if (!has_card_child) return true;
    if (sheet == CardSheet::Full && without_pictures) {
        if (with_pictures) {
            error = s.prefisso + "_sch.bmp is shown by cards with and without pictures";
            return false;
        }
        sheet = clip_beside_text ? CardSheet::NoPictureClip : CardSheet::NoPicture;
    }
    cairo_surface_t* bg = canvas();
    cairo_t* cr = cairo_create(bg);
    paper(cr);
    // The in-depth card's window covers the stage from y 70: above it a narrower band, which says
    // how the window opens and closes.
    if (sheet == CardSheet::UnderIcons)
        title_band(cr, 58, s.testo, "Le icone aprono gli approfondimenti: un clic sul riquadro lo chiude", 28);
    else if (sheet == CardSheet::BesideClip)
        title_band(cr, 58, s.testo, "Guida d'Italia", 28);
    else
        title_band(cr, 70, s.testo, "Guida d'Italia", 32);
    card_sheet(cr, sheet);
    command_band(cr, on_page && keeps_menu_labels ? BarScreen::CardAfterMenu : BarScreen::Card, has_sequence,
                 on_page && all_arrows ? BarLeft::Track
                 : some_arrows         ? BarLeft::TitleBesideArrows
                                       : BarLeft::Title);
    cairo_destroy(cr);
    bool ok = save_bmp(bg, sfondi + s.prefisso + "_sch.bmp", error);
    cairo_surface_destroy(bg);
    return ok;
}

// The background of one screen row: the map, a menu with its items, or a card's frames.
bool write_screen_background(sqlite3* db, const ScreenInfo& s, const std::map<int, ScreenInfo>& screens,
                             const std::string& media, std::string& error) {
    if (s.prefisso.empty()) return true;
    const std::string sfondi = media + "/sfondi/";
    if (!write_children_card_page(db, s, screens, sfondi, error)) return false;
    cairo_surface_t* bg = canvas();
    cairo_t* cr = cairo_create(bg);
    if (is_map(s.tipo)) {
        draw_map(cr, s.testo);
        cairo_destroy(cr);
        bool ok = save_bmp(bg, sfondi + s.prefisso + "_sfd.bmp", error);
        // The first sheet: each region lit in its own cell, stacked; the second: the lit names.
        const auto& regions = demo_map_regions();
        int w = 0, h = 0;
        for (const MapRegion& r : regions) w = std::max(w, r.l), h += r.a;
        cairo_surface_t* s1 = canvas(w, h);
        cairo_t* c1 = cairo_create(s1);
        int y = 0;
        for (const MapRegion& r : regions) {
            copy_part(c1, bg, r.x, r.y, r.l, r.a, 0, y);
            cairo_save(c1);
            cairo_rectangle(c1, 0, y, r.l, r.a);
            cairo_clip(c1);
            cairo_translate(c1, -r.x, y - r.y);
            poly_path(c1, r.xs, r.ys);
            set(c1, {0.86, 0.52, 0.30});
            cairo_fill_preserve(c1);
            set(c1, kTerracottaDeep);
            cairo_set_line_width(c1, 2);
            cairo_stroke(c1);
            cairo_restore(c1);
            y += r.a;
        }
        cairo_destroy(c1);
        cairo_surface_t* s2 = canvas();
        cairo_t* c2 = cairo_create(s2);
        cairo_set_source_surface(c2, bg, 0, 0);
        cairo_paint(c2);
        for (const MapRegion& r : regions)
            if (r.target != 0) region_caption(c2, r, true);
        cairo_destroy(c2);
        cairo_surface_t* single = canvas(w, h);  // the single sheet of "mappa_rollunico"
        cairo_t* c3 = cairo_create(single);
        cairo_set_source_surface(c3, s1, 0, 0);
        cairo_paint(c3);
        cairo_destroy(c3);
        ok = ok && write_surface_bmp(s1, media + "/mappa/" + s.prefisso + "_rol1.bmp", error) &&
             write_surface_bmp(s2, media + "/mappa/" + s.prefisso + "_rol2.bmp", error) &&
             write_surface_bmp(single, media + "/mappa/" + s.prefisso + "_rol.bmp", error);
        cairo_surface_destroy(bg);
        if (!ok) return false;
        platform::HotSpotMap map;
        for (const MapRegion& r : regions) {
            platform::HotSpotArea area;
            area.id = r.hid;
            for (size_t i = 0; i < r.xs.size(); ++i) {
                area.xs.push_back(static_cast<int>(r.xs[i]));
                area.ys.push_back(static_cast<int>(r.ys[i]));
            }
            map.areas.push_back(area);
            // A region's name is drawn as a button: it answers as the region does.
            if (r.target != 0)
                map.areas.push_back(
                    platform::HotSpotArea::rect(r.hid, r.dida_x, r.dida_y, r.dida_x + r.dida_l, r.dida_y + r.dida_a));
        }
        const std::string hsp = media + "/mappa/" + s.prefisso + "_sfd.hsp";
        std::ofstream out(hsp, std::ios::binary | std::ios::trunc);
        out << platform::format_hot_spot_map(map);
        out.close();
        if (!out) {
            error = "cannot write " + hsp;
            return false;
        }
        return true;
    }

    paper(cr);
    std::string parent = "Guida d'Italia";
    if (auto it = screens.find(s.padre); it != screens.end() && !it->second.testo.empty())
        parent += "  \u203a  " + it->second.testo;
    // A menu that is the page of a clip card two levels down ("videoaudio+menupadre") shows that
    // clip at the card clip place (x_video, y_video): a shorter band above it.
    bool clip_on_page = false;
    for (const auto& [code, card] : screens)
        if (card.tipo == layout::videoaudio_menupadre)
            if (auto up = screens.find(card.padre); up != screens.end() && up->second.padre == s.codice)
                clip_on_page = true;
    title_band(cr, clip_on_page ? 58 : 70, s.testo, parent, clip_on_page ? 28 : 32);
    // A menu whose cards show their pictures on its page (the window show's card, the clip among
    // icons) shows the menu's commands (the card bar that keeps the menu's labels) and, while such
    // a card stands there, the pictures' arrows and counter: the guide's name keeps clear of them.
    bool pictures_on_page = false, arrows_on_page = false;
    for (const auto& [code, child] : screens) {
        if (child.padre != s.codice ||
            (child.tipo != layout::slide_img_icone && child.tipo != layout::videoaudio_img_icone))
            continue;
        pictures_on_page = true;
        int pictures = 0;
        if (!count_card_pictures(db, child.codice, pictures, error)) {
            cairo_destroy(cr);
            cairo_surface_destroy(bg);
            return false;
        }
        arrows_on_page = arrows_on_page || shows_picture_arrows(child.tipo, pictures);
    }
    std::vector<MenuRow> rows;
    if (!query_menu_rows(db, s.codice, screens, rows, error)) {
        cairo_destroy(cr);
        cairo_surface_destroy(bg);
        return false;
    }
    if (!rows.empty() && clip_on_page && rows.front().x >= kW / 2) {
        // The clip's dark frame, and the picture beside the items under it.
        rounded_rect(cr, kVideoX - 4, kVideoY - 4, kSmallClipW + 8, kSmallClipH + 8, 3);
        set(cr, {0.12, 0.12, 0.14});
        cairo_fill(cr);
        text(cr, "Il filmato si apre dal suo menu", "Liberation Serif Italic", 13, kVideoX + 8, kVideoY + 20,
             kSmallClipW - 16, kSmallClipH - 40, kCentre, kCream);
        frame(cr, 34, kVideoY + kSmallClipH + 18, 300, 430 - (kVideoY + kSmallClipH + 18));
        landscape(cr, 34, kVideoY + kSmallClipH + 18, 300, 430 - (kVideoY + kSmallClipH + 18));
        for (const MenuRow& r : rows) item_plate(cr, r.x, r.y, r.l, r.a, r.label, false);
    } else if (!rows.empty() && pictures_on_page) {
        // The frame where the cards show their pictures (centred on x 201 from y 167), their shows
        // and their clips (from (65, 167)): a plain ground for them, with the picture's caption
        // (from (50, 413)) on a band of its own under a rule.
        frame(cr, 34, 104, 300, 326);
        vgradient(cr, 34, 104, 300, 326, {0.95, 0.92, 0.86}, {0.90, 0.86, 0.78});
        set(cr, kGold, 0.8);
        cairo_rectangle(cr, 44, 405, 280, 1);
        cairo_fill(cr);
        for (const MenuRow& r : rows) item_plate(cr, r.x, r.y, r.l, r.a, r.label, false);
    } else if (!rows.empty()) {
        // The picture beside the items: on the left of a column on the right, and the other way.
        const int art_x = rows.front().x < kW / 2 ? 306 : 34;
        frame(cr, art_x, 104, 300, 326);
        landscape(cr, art_x, 104, 300, 326);
        for (const MenuRow& r : rows) item_plate(cr, r.x, r.y, r.l, r.a, r.label, false);
    } else if (is_card(s.tipo)) {
        card_sheet(cr);
    } else if (s.tipo.find("panorama") != std::string::npos) {
        // A panorama on a page of its own: a frame around the panorama box, and beside it how the
        // mouse turns the view.
        frame(cr, kPanoramaBoxX, kPanoramaBoxY, kPanoramaBoxW, kPanoramaBoxH);
        set(cr, {0.12, 0.12, 0.14});
        cairo_rectangle(cr, kPanoramaBoxX, kPanoramaBoxY, kPanoramaBoxW, kPanoramaBoxH);
        cairo_fill(cr);
        const double px = kPanoramaBoxX + kPanoramaBoxW + 38, pw = 600 - px;
        cream_panel(cr, px, kPanoramaBoxY, pw, kPanoramaBoxH, 8, 0.9, 0.8);
        text(cr, "Guardati intorno", "Liberation Serif Bold Italic", 20, px + 16, kPanoramaBoxY + 18, pw - 32, 0, kLeft,
             kTerracottaDeep);
        text(cr,
             "Porta il mouse verso un bordo del panorama: lo sguardo gira da quella parte, tanto pi\u00f9 in fretta "
             "quanto pi\u00f9 sei lontano dal centro. Al centro si ferma.\n\nTieni premuto il pulsante e muovi il "
             "mouse in su o in gi\u00f9 per avvicinarti o allontanarti.",
             "Liberation Serif", 15, px + 16, kPanoramaBoxY + 58, pw - 32, 0, kLeft, kInk);
    } else {
        frame(cr, 90, 110, 460, 310);
        landscape(cr, 90, 110, 460, 310);
    }
    BarScreen bar = BarScreen::Menu;
    if (!rows.empty() && s.tipo == layout::menudoppio_testo)
        bar = BarScreen::MenuWithText;
    else if (!rows.empty() && pictures_on_page)
        bar = BarScreen::CardAfterMenu;
    else if (rows.empty() && is_card(s.tipo))
        bar = card_bar(s.tipo);
    // A card on a page of its own holds the track when it shows the picture arrows.
    BarLeft left = arrows_on_page ? BarLeft::TitleBesideArrows : BarLeft::Title;
    if (rows.empty() && is_card(s.tipo)) {
        int pictures = 0;
        if (!count_card_pictures(db, s.codice, pictures, error)) {
            cairo_destroy(cr);
            cairo_surface_destroy(bg);
            return false;
        }
        if (shows_picture_arrows(s.tipo, pictures)) left = BarLeft::Track;
    }
    command_band(cr, bar, !pictures_on_page, left);
    cairo_destroy(cr);
    bool ok = save_bmp(bg, sfondi + s.prefisso + "_sfd.bmp", error);
    if (ok && !rows.empty()) ok = write_roll_sheet(bg, rows, sfondi + s.prefisso + "_rol.bmp", error);
    // A card on a page of its own ("+sfd" keys) shows it as its "_sch.bmp".
    if (ok && rows.empty() && is_card(s.tipo) && !shows_parent_card_page(s.tipo) &&
        s.tipo.find("+sfd") != std::string::npos)
        ok = save_bmp(bg, sfondi + s.prefisso + "_sch.bmp", error);
    cairo_surface_destroy(bg);
    return ok;
}

// Backgrounds of the engine's fixed screens: a title and an empty framed page.
bool write_fixed_backgrounds(const std::string& sfondi, std::string& error) {
    struct Fixed {
        const char* file;
        const char* title;
        const char* subtitle;
        BarScreen bar;
    };
    const Fixed fixed[] = {
        {"indice.bmp", "Indice", "Tutti i testi della guida", BarScreen::Index},
        {"album.bmp", "Album", "Le immagini della guida", BarScreen::Album},
        {"musica.bmp", "Musica", "Scegli i brani da ascoltare", BarScreen::MusicChoice},
        {"sig_sfd.bmp", "Guida d'Italia", "", BarScreen::LeadIn},
        {"alc_sfd.bmp", "Guida d'Italia", "", BarScreen::LeadIn},
    };
    for (const Fixed& f : fixed) {
        cairo_surface_t* bg = canvas();
        cairo_t* cr = cairo_create(bg);
        const bool opening = f.bar == BarScreen::LeadIn;
        if (opening) {
            // The opening video's page: a dark screen with the frame where the clip comes
            // (INI x_video_sigla, y_video_sigla: 320 x 240 from (160, 120)), never an empty page.
            vgradient(cr, 0, 0, 640, 480, {0.16, 0.09, 0.06}, {0.07, 0.04, 0.03});
            text(cr, f.title, "Liberation Serif Italic", 30, 0, 40, 640, 50, kCentre, kCream);
            rounded_rect(cr, 150, 110, 340, 260, 6);
            set(cr, kGold, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            set(cr, {0, 0, 0});
            cairo_rectangle(cr, 160, 120, 320, 240);
            cairo_fill(cr);
            text(cr, "Benvenuti", "Liberation Serif Italic", 18, 160, 228, 320, 24, kCentre, kGold, 0.7);
            cairo_destroy(cr);
            if (!write_surface_bmp(bg, sfondi + "/" + f.file, error)) return false;
            continue;
        }
        paper(cr);
        const bool music = std::string(f.file) == "musica.bmp";
        const bool index = std::string(f.file) == "indice.bmp";
        // The music choice's clear labels stand at y 440, under the page. The index's list and text
        // (stage y 127..447, their arrows 8 pixels beyond, the text's up to x 618) stand on it.
        // The album's tree (from stage x 20, its plus boxes at its left edge) stands on the page too.
        // The album shows the caption of a picture at y 45..85: its band is a narrow one above it.
        const bool album = std::string(f.file) == "album.bmp";
        if (album)
            title_band(cr, 34, f.title, "", 26);
        else
            title_band(cr, 70, f.title, f.subtitle, 34);
        if (index)
            cream_panel(cr, 10, 88, 620, 367, 8, 0.7, 0.8);
        else if (album)
            cream_panel(cr, 8, 92, 624, 346, 8, 0.7, 0.8);
        else
            cream_panel(cr, 24, 92, 592, music ? 332 : 346, 8, 0.7, 0.8);
        if (music) {
            // Dark grounds for the white track labels and the volume bar.
            const double grounds[2][4] = {{40, 116, 330, 270}, {322, 8, 288, 42}};
            for (const auto& r : grounds) {
                rounded_rect(cr, r[0], r[1], r[2], r[3], 6);
                set(cr, kTerracottaDeep, 0.9);
                cairo_fill(cr);
            }
            // The clear labels stand at y 440, their text down to the bar: their ground is a band
            // across the stage joined to the bar, an upper tier of it rather than a box it cuts.
            cairo_rectangle(cr, 0, 434, 640, 22);
            set(cr, kTerracottaDeep);
            cairo_fill(cr);
            cairo_rectangle(cr, 0, 434, 640, 1);
            set(cr, kGold, 0.8);
            cairo_fill(cr);
        }
        command_band(cr, f.bar);
        if (f.bar == BarScreen::Index) draw_index_screen_furniture(cr);
        cairo_destroy(cr);
        if (!write_surface_bmp(bg, sfondi + "/" + f.file, error)) return false;
    }
    return true;
}

// A message box picture, 432 x 119, with its buttons at the window's click zones.
bool write_message_box(const std::string& path, const std::string& message,
                       const std::vector<std::pair<int, std::string>>& buttons, std::string& error) {
    cairo_surface_t* s = canvas(432, 119);
    cairo_t* cr = cairo_create(s);
    vgradient(cr, 0, 0, 432, 119, kParchment, kParchmentDark);
    set(cr, kTerracottaDeep);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 1.5, 1.5, 429, 116);
    cairo_stroke(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 5.5, 5.5, 421, 108);
    cairo_stroke(cr);
    text(cr, message, "Liberation Serif Bold", 17, 20, 18, 392, 50, kCentre, kInk);
    for (const auto& [x, caption] : buttons) {
        rounded_rect(cr, x, 81, 69, 19, 5);
        set(cr, kTerracotta);
        cairo_fill_preserve(cr);
        set(cr, kGold);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        text(cr, caption, "Liberation Sans Bold", 12, x, 81, 69, 19, kCentre, kCream);
    }
    cairo_destroy(cr);
    return write_surface_bmp(s, path, error);
}

bool write_utility_pictures(const std::string& utility, std::string& error) {
    // The curtain bar (wide enough for any screen) and the panels' picture.
    cairo_surface_t* bar = canvas(1920, 25);
    cairo_t* cr = cairo_create(bar);
    vgradient(cr, 0, 0, 1920, 25, {0.36, 0.19, 0.10}, {0.20, 0.10, 0.06});
    set(cr, kGold, 0.6);
    cairo_rectangle(cr, 0, 0, 1920, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    if (!write_surface_bmp(bar, utility + "/barra.bmp", error)) return false;
    cairo_surface_t* tenda = canvas(400, 640);
    cr = cairo_create(tenda);
    vgradient(cr, 0, 0, 400, 640, {0.30, 0.16, 0.09}, {0.18, 0.09, 0.05});
    set(cr, {1, 1, 1}, 0.04);
    for (int y = 0; y < 640; y += 18) {
        cairo_rectangle(cr, 0, y, 400, 9);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    if (!write_surface_bmp(tenda, utility + "/tenda.bmp", error)) return false;

    // Help pages: arrows at the page zones (next x 619..627, previous 569..577, y 43..56) and a
    // close mark at x 591..606, y 31..37.
    const std::vector<HelpPage>& pages = demo_help_pages();
    if (pages.size() != size_t(kHelpPageCount)) {
        error = "the help pages drawn are not the " + std::to_string(kHelpPageCount) + " the INI names";
        return false;
    }
    for (int n = 1; n <= static_cast<int>(pages.size()); ++n) {
        cairo_surface_t* s = canvas();
        cr = cairo_create(s);
        paper(cr);
        title_band(cr, 70, "Aiuto", std::string("Pagina ") + std::to_string(n), 34);
        set(cr, kCream);
        // Previous and next arrows where there is a page to turn to, and the close cross.
        if (n > 1) {
            cairo_move_to(cr, 577, 43);
            cairo_line_to(cr, 569, 49.5);
            cairo_line_to(cr, 577, 56);
            cairo_close_path(cr);
        }
        if (n < static_cast<int>(pages.size())) {
            cairo_move_to(cr, 619, 43);
            cairo_line_to(cr, 627, 49.5);
            cairo_line_to(cr, 619, 56);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 595, 31);
        cairo_line_to(cr, 602, 37);
        cairo_move_to(cr, 602, 31);
        cairo_line_to(cr, 595, 37);
        cairo_stroke(cr);
        cream_panel(cr, 60, 110, 520, 300, 8, 0.85, 1);
        text(cr, pages[n - 1].title, "Liberation Serif Bold Italic", 26, 90, 130, 460, 0, kLeft, kTerracottaDeep);
        const double body = text(cr, pages[n - 1].body, "Liberation Serif", 18, 90, 180, 460, 0, kLeft, kInk);
        command_band(cr, BarScreen::Help);
        cairo_destroy(cr);
        // The whole text stands on the panel (y 110 .. 410), with a margin as at its top.
        if (180 + body > 410 - 20) {
            cairo_surface_destroy(s);
            error = "help page " + std::to_string(n) + ": its text runs past the foot of its panel";
            return false;
        }
        bool ok = save_jpg(s, utility + "/help" + std::to_string(n) + ".jpg", error);
        cairo_surface_destroy(s);
        if (!ok) return false;
    }

    // The message box pictures, buttons at the zones of the exit question and of the search.
    return write_message_box(utility + "/exit.bmp", "Vuoi uscire dalla Guida d'Italia?",
                             {{106, "Esci"}, {253, "Resta"}}, error) &&
           write_message_box(utility + "/notfound.bmp", "Nessun testo contiene la parola cercata.", {{181, "OK"}},
                             error) &&
           write_message_box(utility + "/completa.bmp", "La ricerca ha percorso tutti i testi.", {{181, "OK"}}, error);
}

}  // namespace

bool is_map(const std::string& tipo) {
    return tipo.rfind(layout::mappa, 0) == 0 || tipo.rfind(layout::slideaudio_mappa, 0) == 0;
}

// The command bar at the bottom of the stage: a light strip (stage y 456..474) with the captions of
// the commands that respond on the screen over their label areas (y 460..472, side by side at the
// right end), on a dark edge where the engine draws its white underline (y 476). It starts below
// y 456 so that controls placed down to y 455 stay clear of it. Its left end (`left`) is the
// picture track, a sunken plate where the engine shows the picture arrows (x 35 and 357, dark) and
// the picture counter (x 200, window-text black) under the picture's caption, only on pages where
// they always show: elsewhere an empty plate would read as a box to click. There the guide's name
// stands at the bar's start, or, where the arrows show on some screens of the page, between the
// left arrow and the counter. Card pages also carry a light plate behind the next and
// previous card arrows at the top right, unless no card on them has such arrows (`arrow_plate`
// false).
void page_title_band(cairo_t* cr, double height, const std::string& title, const std::string& subtitle,
                     double title_px) {
    title_band(cr, height, title, subtitle, title_px);
}

void command_band(cairo_t* cr, BarScreen screen, bool arrow_plate, BarLeft left) {
    const std::vector<std::string> shown = bar_commands(screen);
    if (shown.empty()) return;  // lead-ins and the closing show: no commands
    vgradient(cr, 0, 456, kW, 18, kCream, kParchmentDark);
    vgradient(cr, 0, 474, kW, 6, {0.30, 0.16, 0.09}, {0.16, 0.08, 0.05});
    set(cr, kTerracottaDeep);
    cairo_rectangle(cr, 0, 456, kW, 1.5);
    cairo_fill(cr);
    const bool card = screen == BarScreen::Card || screen == BarScreen::CardAfterMenu;
    if (left == BarLeft::Track) {
        rounded_rect(cr, 28, 458.5, 342, 15, 4);
        set(cr, kCream);
        cairo_fill_preserve(cr);
        set(cr, kGold);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {
        // Beside the arrows: from 12 pixels right of the left one (x 35..41) to short of the counter.
        const double x = left == BarLeft::TitleBesideArrows ? 53 : 16;
        text(cr, "Guida d'Italia", "Liberation Serif Italic", 12, x, 459, 140, 14, kLeft, kTerracotta);
    }
    auto is_shown = [&shown](const char* name) {
        return std::find(shown.begin(), shown.end(), std::string(name)) != shown.end();
    };
    const auto& bar = command_bar();
    for (size_t i = 0; i < bar.size(); ++i) {
        const CommandLabel& c = bar[i];
        if (!is_shown(c.name)) continue;
        text(cr, c.caption, "Nimbus Sans Narrow Bold", 12, c.x1 - 3, 459, c.x2 - c.x1 + 6, 14, kCentre,
             kTerracottaDeep);
        // A thin gold rule between neighbours that are both shown.
        if (i + 1 < bar.size() && is_shown(bar[i + 1].name)) {
            set(cr, kGold);
            cairo_rectangle(cr, c.x2, 461, 1, 10);
            cairo_fill(cr);
        }
    }
    if (arrow_plate && card) cream_panel(cr, 594, 16, 34, 26, 4, 0.95, 1);
}

BarScreen card_bar(const std::string& tipo) {
    static const char* const kKeepMenuLabels[] = {
        layout::testo_img_citazioni, layout::testo_img_audio,       layout::lista,
        layout::testomultiplo,       layout::slide_testodoppio_img, layout::slide_testo_icone};
    for (const char* k : kKeepMenuLabels)
        if (tipo == k) return BarScreen::CardAfterMenu;
    return BarScreen::Card;
}

bool shows_parent_card_page(const std::string& tipo) {
    if (tipo == layout::slide_testounico_img_sfd) return true;  // its "+sfd" notwithstanding
    // The cards on a page of their own ("_sch.bmp" of the card, "_lst.bmp"), on a menu's page
    // ("_sfd.bmp") or on an ancestor's picture.
    static const char* const kElsewhere[] = {
        layout::lista,           layout::slideaudio_lista, layout::testomultiplo,   layout::slide_testo_icone,
        layout::slide_img_icone, layout::testo_menupadre,  layout::video_testopadre};
    for (const char* k : kElsewhere)
        if (tipo == k) return false;
    const std::string sfd = "+sfd";
    return !(tipo.size() > sfd.size() && tipo.compare(tipo.size() - sfd.size(), sfd.size(), sfd) == 0);
}

std::vector<std::string> bar_commands(BarScreen screen) {
    // The labels that the engine shows on each screen (its command-label modes): help, copy,
    // index, back, main menu, music, print, exit.
    static const char* const kStems[8] = {"aiuto",    "copia",  "indice", "indietro",
                                          "mainmenu", "musica", "stampa", "uscita"};
    static const bool kModes[7][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 1, 1, 1, 0, 1},
        {1, 1, 0, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 1, 0, 0, 1}, {0, 0, 1, 1, 1, 1, 0, 1},
    };
    int mode = 0;
    bool main_menu_hidden = false;
    switch (screen) {
        case BarScreen::MainMenu:
        case BarScreen::Map:  // keeps the labels of the main menu it is reached from
            mode = 1, main_menu_hidden = true;
            break;
        case BarScreen::Menu:
        case BarScreen::CardAfterMenu:
            mode = 1;
            break;
        case BarScreen::MenuWithText:
        case BarScreen::Card:
            mode = 2;
            break;
        case BarScreen::Album:
            mode = 3;
            break;
        case BarScreen::Index:
            mode = 4;
            break;
        case BarScreen::MusicChoice:
            mode = 5;
            break;
        case BarScreen::Help:
            mode = 6;
            break;
        case BarScreen::LeadIn:
            mode = 0;
            break;
    }
    std::vector<std::string> out;
    for (int i = 0; i < 8; ++i) {
        const std::string stem = kStems[i];
        if (!kModes[mode][i] || (main_menu_hidden && stem == "mainmenu")) continue;
        if (std::find(std::begin(kCommandsNotCarriedOut), std::end(kCommandsNotCarriedOut), stem) !=
            std::end(kCommandsNotCarriedOut))
            continue;
        out.push_back(stem);
    }
    return out;
}

const std::vector<HelpPage>& demo_help_pages() {
    static const std::vector<HelpPage> pages = {
        {"Come si usa la guida",
         "Muovi il mouse sulle voci del menu: la voce sotto il puntatore si illumina. Un clic apre il "
         "capitolo scelto. Portando il puntatore in cima allo schermo compare il menu a tendina con "
         "tutti i capitoli."},
        {"I comandi",
         "La barra in fondo allo schermo offre i comandi che valgono nella schermata: Aiuto (queste "
         "pagine), Indietro (torna alla schermata precedente), Menu (torna al menu principale), Indice "
         "(tutti gli argomenti, e la ricerca di una parola nei testi), Musica (scegli i brani), Copia "
         "(copia il testo della scheda), Stampa (stampa il testo della scheda) e Uscita."},
        {"Schede, immagini e mappe",
         "Nelle schede le parole colorate sono collegamenti ad altre schede. Un clic su un'immagine "
         "la mostra a tutto schermo. Sulle mappe, un clic su una regione apre la sua pagina."},
    };
    return pages;
}

const std::vector<CommandLabel>& command_bar() {
    static const std::vector<CommandLabel> bar = [] {
        const std::map<std::string, const char*> captions = {
            {"aiuto", "Aiuto"},   {"indietro", "Indietro"}, {"mainmenu", "Menu"}, {"indice", "Indice"},
            {"musica", "Musica"}, {"stampa", "Stampa"},     {"copia", "Copia"},   {"uscita", "Uscita"},
        };
        // The spans are those the database gives the command labels (table parametri).
        std::vector<CommandLabel> out;
        for (const DemoCommand& c : demo_commands()) {
            auto it = captions.find(c.stem);
            out.push_back({c.stem, it != captions.end() ? it->second : c.stem, c.x1, c.x2});
        }
        std::sort(out.begin(), out.end(), [](const CommandLabel& a, const CommandLabel& b) { return a.x1 < b.x1; });
        return out;
    }();
    return bar;
}

const std::vector<MapRegion>& demo_map_regions() {
    static const std::vector<MapRegion> regions = build_regions();
    return regions;
}

bool save_bmp(cairo_surface_t* surface, const std::string& path, std::string& error) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t size = 54 + row * static_cast<uint32_t>(h);
    std::string b;
    b.reserve(size);
    auto put16 = [&b](unsigned v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    b += "BM";
    put32(size);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(w));
    put32(static_cast<uint32_t>(h));
    put16(1);
    put16(24);
    put32(0);
    put32(row * static_cast<uint32_t>(h));
    put32(2835);  // 72 dpi
    put32(2835);
    put32(0);
    put32(0);
    // The rows bottom up, each padded with zeros to four bytes: written in
    // place (a byte at a time through the string is slow in the test build,
    // which makes every picture of the title).
    const size_t pixels = b.size();
    b.resize(size, '\0');
    char* out = b.data() + pixels;
    for (int y = h - 1; y >= 0; --y, out += row) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            out[3 * x] = static_cast<char>(px[x] & 0xFF);
            out[3 * x + 1] = static_cast<char>((px[x] >> 8) & 0xFF);
            out[3 * x + 2] = static_cast<char>((px[x] >> 16) & 0xFF);
        }
    }
    return write_bytes(path, b, error);
}

bool save_bmp_with_alpha(cairo_surface_t* surface, const std::string& path, std::string& error) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A 108-byte info header whose masks name the fourth byte of each pixel its alpha.
    const uint32_t header = 108, offset = 14 + header, pixels = 4u * uint32_t(w) * uint32_t(h);
    std::string b;
    auto put16 = [&b](unsigned v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    b += "BM";
    put32(offset + pixels);
    put32(0);
    put32(offset);
    put32(header);
    put32(static_cast<uint32_t>(w));
    put32(static_cast<uint32_t>(h));
    put16(1);
    put16(32);
    put32(3);  // the channels by the masks below
    put32(pixels);
    put32(2835);  // 72 dpi
    put32(2835);
    put32(0);
    put32(0);
    put32(0x00FF0000), put32(0x0000FF00), put32(0x000000FF), put32(0xFF000000);
    put32(0x73524742);        // sRGB
    b.append(36 + 12, '\0');  // end points and gamma, unused with sRGB
    // The rows bottom up, BGRA with straight alpha (cairo keeps it premultiplied).
    for (int y = h - 1; y >= 0; --y) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t a = px[x] >> 24;
            auto straight = [a](uint32_t c) { return static_cast<char>(a ? std::min<uint32_t>(255, c * 255 / a) : 0); };
            b += straight(px[x] & 0xFF);
            b += straight((px[x] >> 8) & 0xFF);
            b += straight((px[x] >> 16) & 0xFF);
            b += static_cast<char>(a);
        }
    }
    return write_bytes(path, b, error);
}

bool write_tree_mark(const std::string& path, bool plus, std::string& error) {
    constexpr int kBox = 9;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBox, kTreeMarkHeight);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, 0, (kTreeMarkHeight - kBox) / 2);
    cairo_rectangle(cr, 0, 0, kBox, kBox);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 110 / 255.0, 60 / 255.0, 20 / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, kBox - 1, kBox - 1);
    cairo_move_to(cr, 2, kBox / 2.0);
    cairo_line_to(cr, kBox - 2, kBox / 2.0);
    if (plus) {
        cairo_move_to(cr, kBox / 2.0, 2);
        cairo_line_to(cr, kBox / 2.0, kBox - 2);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    const bool ok = save_bmp_with_alpha(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

bool save_jpg(cairo_surface_t* surface, const std::string& path, std::string& error) {
    cairo_surface_flush(surface);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_XRGB8888);
    if (!s) {
        error = std::string("cannot convert a picture: ") + SDL_GetError();
        return false;
    }
    int rc = IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool write_demo_pictures(sqlite3* db, const std::string& media, std::string& error) {
    std::map<int, ScreenInfo> screens;
    std::vector<int> order;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT codice, prefisso, testo, padre, tipo, scorrimento FROM struttura ORDER BY rowid",
                           -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("struttura: ") + sqlite3_errmsg(db);
        return false;
    }
    auto col = [&st](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        ScreenInfo s;
        s.codice = sqlite3_column_int(st, 0);
        s.prefisso = col(1);
        s.testo = col(2);
        s.padre = sqlite3_column_int(st, 3);
        s.tipo = col(4);
        s.scorrimento = sqlite3_column_int(st, 5);
        if (!screens.count(s.codice)) order.push_back(s.codice);
        screens.emplace(s.codice, s);
    }
    sqlite3_finalize(st);

    bool has_map = false;
    for (const auto& [code, s] : screens) has_map = has_map || is_map(s.tipo);
    if (!write_main_menu(db, screens, has_map, media + "/sfondi", error)) return false;
    for (int code : order)
        if (!write_screen_background(db, screens.at(code), screens, media, error)) return false;
    return write_fixed_backgrounds(media + "/sfondi", error) && write_utility_pictures(media + "/utility", error);
}

}  // namespace demo
