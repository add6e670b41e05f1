#include "demo_menu_kinds.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "demo_pictures.h"
#include "demo_sql.h"
#include "engine/screen_names.h"
#include "platform/hot_spot_map.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// The menu beside a text (960) shows the page and the items of its parent, with every command
// live: its parent is the card "Cortina d'Ampezzo" (whose own page is its menu's), so that the page
// is shown by 960 alone and its bar and band can be 960's. Its text's link leads there.
constexpr int kBesideCard = 403;

const std::vector<DemoScreen> kMenuKindScreens = {
    {900, "altri", "Altri menu", 0, layout::menurighe, 0, 9, ""},
    {910, "borghi", "Citt\u00e0 in breve", 900, layout::menunoroll_dida, 0, 1, ""},
    {912, "dispensa", "La dispensa", 900, layout::slideaudio_menunoroll_didagabbia, 0, 2, ""},
    {920, "laghi", "Laghi", 900, layout::menunoroll_menuroll_animazione, 0, 3, ""},
    {930, "sapori", "Sapori", 900, layout::menuicone, 0, 4, ""},
    {940, "isole", "Il Sud in cartolina", 900, layout::Brund_mappamenuicone, 0, 5, ""},
    {950, "coste", "Coste", 910, layout::menu_zoomroll, 0, 1, ""},
    {960, "dolomiti", "Dolomiti", kBesideCard, layout::menudoppio_testo, 0, 1, ""},
};

// ---- Places (stage pixels) ----

// 910: a row of items under the title band; each names itself in a caption below. The row
// leaves the band's left end free: on 950, which shows this row as its parent menu, the caption
// of a hovered picture stands at (8, 75), up to 110 pixels wide, on its place (x 3..124), 10
// pixels clear of the first item; and its right end: there 950 shows the strip's arrows
// (x 595..618, y 80..94).
struct Item {
    int salto, x, y, l, a;
    const char* label;
};
const Item kNorollItems[] = {{101, 134, 76, 106, 26, "Roma"},
                             {102, 246, 76, 106, 26, "Firenze"},
                             {950, 358, 76, 106, 26, "Coste"},
                             {55555, 470, 76, 100, 26, "Il mondo"}};
// 912: icons with their caption boxes to the right; each caption stands inside its drawn box, 10
// pixels in from the box's left and top edges.
constexpr int kGabbiaPad = 24;
const Item kGabbiaIcons[] = {
    {201, 60, 120, 64, 64, "Napoli"}, {202, 60, 220, 64, 64, "Amalfi"}, {203, 60, 320, 64, 64, "Sicilia"}};
// 920: the parent's column (900) on the left, from y 84 every 46 pixels (its six items end at
// y 354); the lake of the sprite under it; the own items in a row under the caption's place
// (380, 126), which stays clear.
constexpr int kParentColumnX = 24, kParentColumnTop = 84, kParentColumnStep = 46;
constexpr int kLakeX = 24, kLakeY = 366, kLakeW = 240, kLakeH = 80;
const Item kMenurollOwn[] = {
    {101, 276, 404, 110, 36, "Roma"}, {103, 396, 404, 110, 36, "Venezia"}, {402, 516, 404, 110, 36, "Dolomiti"}};
// 960's items, those of its parent card, in a column left of the box (270, 125) 325 x 270 where
// the engine places 960's text: the card itself and 960.
const Item kBesideItems[] = {{kBesideCard, 24, 140, 220, 40, "Cortina d'Ampezzo"}, {960, 24, 196, 220, 40, "Dolomiti"}};
// The icon menus show the caption of an icon 42 pixels below the top of their lowest icon: their
// icons stand in one row and are 40 pixels high, so that the caption comes just under them.
// 930: icons, ordine 1..4 from the left.
const Item kIcons[] = {{101, 112, 200, 40, 40, "Roma"},
                       {201, 232, 200, 40, 40, "Napoli"},
                       {203, 352, 200, 40, 40, "Sicilia"},
                       {55555, 472, 200, 40, 40, "Il mondo"}};
// 940: icons beside a map of two regions.
const Item kIconMapIcons[] = {{201, 420, 150, 40, 40, "Napoli"}, {203, 520, 150, 40, 40, "Sicilia"}};
struct Region {
    int hid, salto;
    std::vector<int> xs, ys;
    int x, y, l, a;  // bounding box: the lit window
};
const Region kRegions[] = {{1, 201, {150, 260, 280, 170}, {110, 120, 220, 200}, 150, 110, 130, 110},
                           {2, 203, {90, 250, 230, 110}, {280, 270, 380, 370}, 90, 270, 160, 110}};
// 950: the wide picture, shown from stage y 105. The page's own pointer test finds the picture's
// rows at stage pixels: above the picture (y 105) they would answer where the picture is not, so
// they start below that height, with their names under them inside the picture.
constexpr int kZoomWidth = 1280, kZoomHeight = 330;
const Item kZoomItems[] = {{101, 30, 110, 180, 180, "Roma"},     {102, 240, 110, 180, 180, "Firenze"},
                           {103, 450, 110, 180, 180, "Venezia"}, {201, 660, 110, 180, 180, "Napoli"},
                           {202, 870, 110, 180, 180, "Amalfi"},  {203, 1080, 110, 180, 180, "Sicilia"}};
// 950: where the engine writes the caption of the tile under the pointer, left of the parent's row,
// and the place kept for it there: no box, which would read as a field to fill or an item of the
// row, but a gold rule under the caption with a mark that points down into the picture.
constexpr int kZoomCaptionX = 8, kZoomCaptionY = 75;
constexpr int kZoomPlateX = kZoomCaptionX - 5, kZoomPlateY = kZoomCaptionY - 2, kZoomPlateW = 121, kZoomPlateH = 22;

// ---- Drawing ----

struct Rgb {
    double r, g, b;
};
constexpr Rgb kParchment{0.957, 0.918, 0.835}, kParchmentDark{0.910, 0.827, 0.663}, kTerracotta{0.710, 0.325, 0.184},
    kDeep{0.478, 0.180, 0.102}, kGold{0.788, 0.635, 0.153}, kCream{0.996, 0.973, 0.918}, kInk{0.231, 0.165, 0.102},
    kSea{0.184, 0.435, 0.561}, kSeaLight{0.612, 0.780, 0.847}, kOlive{0.420, 0.478, 0.227};

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void text(cairo_t* cr, const std::string& s, double px, double x, double y, double w, double h, Rgb colour,
          bool bold = true, PangoAlignment align = PANGO_ALIGN_CENTER) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd =
        pango_font_description_from_string(bold ? "Liberation Sans Bold" : "Liberation Serif Italic");
    pango_font_description_set_absolute_size(fd, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
    pango_layout_set_alignment(layout, align);
    pango_layout_set_text(layout, s.c_str(), -1);
    int lw = 0, lh = 0;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    set(cr, colour);
    cairo_move_to(cr, x, h > 0 ? y + (h - lh) / 2.0 : y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

cairo_surface_t* canvas(int w = 640, int h = 480) { return cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h); }

void page(cairo_t* cr, const std::string& title, const std::string& subtitle) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 480);
    cairo_pattern_add_color_stop_rgb(p, 0, kParchment.r, kParchment.g, kParchment.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kParchmentDark.r, kParchmentDark.g, kParchmentDark.b);
    cairo_rectangle(cr, 0, 0, 640, 480);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    set(cr, kTerracotta);
    cairo_rectangle(cr, 0, 0, 640, 70);
    cairo_fill(cr);
    set(cr, kGold);
    cairo_rectangle(cr, 0, 70, 640, 2);
    cairo_fill(cr);
    text(cr, title, 30, 24, 4, 560, 44, kCream, false, PANGO_ALIGN_LEFT);
    text(cr, subtitle, 12, 26, 48, 560, 18, {0.98, 0.86, 0.62}, false, PANGO_ALIGN_LEFT);
}

// The command bar of a menu page, as every background of the demo draws it.
void command_bar_strip(cairo_t* cr) { command_band(cr, BarScreen::Menu, false); }

void plate(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool lit) {
    rounded_rect(cr, x + 1, y + 1, w - 2, h - 2, 6);
    set(cr, lit ? kTerracotta : kCream, lit ? 1 : 0.9);
    cairo_fill_preserve(cr);
    set(cr, lit ? kGold : kTerracotta);
    cairo_set_line_width(cr, lit ? 2 : 1);
    cairo_stroke(cr);
    text(cr, label, h >= 34 ? 17 : 14, x, y, w, h, lit ? kCream : kInk);
}

// An icon: a framed tile with a coloured disc and its initial.
void icon(cairo_t* cr, double x, double y, double w, double h, const std::string& label, int n) {
    const Rgb colours[] = {kTerracotta, kSea, kOlive, kGold};
    rounded_rect(cr, x, y, w, h, 8);
    set(cr, kCream);
    cairo_fill_preserve(cr);
    set(cr, kDeep);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, x + w / 2, y + h / 2, w * 0.32, 0, 2 * M_PI);
    set(cr, colours[n % 4]);
    cairo_fill(cr);
    text(cr, label.substr(0, 1), h * 0.4, x, y, w, h, kCream);
}

// An item of a menu made elsewhere: its place (table menu) and the title of its screen.
struct PlacedItem {
    int x, y, l, a;
    std::string label;
};

// The items of menu `code` where its rows of table menu place them: the parent's column that 920
// shows, where the engine lights its entries.
bool menu_items(sqlite3* db, int code, std::vector<PlacedItem>& items, std::string& error) {
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT m.x, m.y, m.l, m.a, s.testo FROM menu m JOIN struttura s ON s.codice = m.salto "
        "WHERE m.codice_menu = " +
        std::to_string(code) + " ORDER BY m.y";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = sql + ": " + sqlite3_errmsg(db);
        return false;
    }
    items.clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 4);
        items.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                         sqlite3_column_int(st, 3), t ? reinterpret_cast<const char*>(t) : ""});
    }
    sqlite3_finalize(st);
    return true;
}

bool save(cairo_surface_t* s, const std::string& path, std::string& error) {
    bool ok =
        path.size() > 4 && path.substr(path.size() - 4) == ".jpg" ? save_jpg(s, path, error) : save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

using Painter = std::function<void(cairo_t*)>;
bool picture(const std::string& path, int w, int h, const Painter& paint, std::string& error) {
    cairo_surface_t* s = canvas(w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    return save(s, path, error);
}

// A sheet of lit windows: each item lit at (x_roll, y_roll) = (0, index x height).
bool item_sheet(const std::string& path, const std::vector<Item>& items, std::string& error) {
    int w = 1, h = 0;
    for (const Item& i : items) w = std::max(w, i.l), h += i.a;
    return picture(
        path, w, std::max(h, 1),
        [&](cairo_t* cr) {
            int y = 0;
            for (const Item& i : items) {
                set(cr, kParchment);
                cairo_rectangle(cr, 0, y, i.l, i.a);
                cairo_fill(cr);
                plate(cr, 0, y, i.l, i.a, i.label, true);
                y += i.a;
            }
        },
        error);
}

Cell n(int64_t v) { return Cell(v); }
const Cell kNullCell{};

}  // namespace

const std::vector<DemoScreen>& demo_menu_kind_screens() { return kMenuKindScreens; }

const DemoMenuKindPlaces& demo_menu_kind_places() {
    static const DemoMenuKindPlaces p = [] {
        DemoMenuKindPlaces q{};
        auto centre = [](const Item& i) { return DemoPoint{i.x + i.l / 2, i.y + i.a / 2}; };
        for (int k = 0; k < 4; ++k) q.noroll_items[k] = centre(kNorollItems[k]);
        for (int k = 0; k < 3; ++k) q.gabbia_icons[k] = centre(kGabbiaIcons[k]);
        for (int k = 0; k < 3; ++k) q.menuroll_own[k] = centre(kMenurollOwn[k]);
        for (int k = 0; k < 4; ++k) q.icons[k] = centre(kIcons[3 - k]);
        for (int k = 0; k < 2; ++k) q.icon_map_icons[k] = centre(kIconMapIcons[k]);
        q.icon_map_regions[0] = {215, 160};
        q.icon_map_regions[1] = {170, 320};
        for (int k = 0; k < 6; ++k) q.zoom_items[k] = centre(kZoomItems[k]);
        q.zoom_picture_width = kZoomWidth;
        q.zoom_caption_plate[0] = kZoomPlateX, q.zoom_caption_plate[1] = kZoomPlateY;
        q.zoom_caption_plate[2] = kZoomPlateW, q.zoom_caption_plate[3] = kZoomPlateH;
        return q;
    }();
    return p;
}

bool place_demo_menu_kind_columns(sqlite3* db, std::string& error) {
    // The rows of the column, top first; each keeps its rank.
    std::vector<int64_t> rows;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT rowid FROM menu WHERE codice_menu = 900 ORDER BY y", -1, &st, nullptr) ==
              SQLITE_OK;
    while (ok && sqlite3_step(st) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    ok = ok && sqlite3_prepare_v2(db, "UPDATE menu SET x = ?1, x_menu = ?1, y = ?2, y_menu = ?2 WHERE rowid = ?3", -1,
                                  &st, nullptr) == SQLITE_OK;
    for (size_t k = 0; k < rows.size() && ok; ++k) {
        sqlite3_bind_int(st, 1, kParentColumnX);
        sqlite3_bind_int(st, 2, kParentColumnTop + static_cast<int>(k) * kParentColumnStep);
        sqlite3_bind_int64(st, 3, rows[k]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!ok) error = std::string("menu 900: ") + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

bool write_demo_menu_kinds(sqlite3* db, const std::string& media, std::string& error) {
    const std::string sfondi = media + "/sfondi/";
    std::error_code ec;
    fs::create_directories(media + "/ico_menu/sapori", ec);
    fs::create_directories(media + "/ico_menu/isole", ec);
    std::vector<PlacedItem> column;
    if (!menu_items(db, 900, column, error)) return false;

    // ---- Rows ----
    std::vector<Row> menu_rows, icon_rows, boxes, regions, frames;
    for (const Item& i : kNorollItems)
        menu_rows.push_back({n(910), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(1), n(0), kNullCell, n(i.l), n(i.a),
                             n(i.x), n(i.y), n(i.x), n(i.y + i.a + 4)});
    // 910's items as the zoom-roll menu's parent sees them: windows stacked in borghi_rol.bmp.
    int sy = 0;
    for (size_t k = 0; k < 4; ++k) {
        menu_rows[k][8] = n(sy);
        sy += kNorollItems[k].a;
    }
    sy = 0;
    for (const Item& i : kMenurollOwn) {
        menu_rows.push_back({n(920), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(1), n(0), n(sy), n(i.l), n(i.a),
                             n(i.x), n(i.y), kNullCell, kNullCell});
        sy += i.a;
    }
    sy = 0;
    for (const Item& i : kBesideItems) {
        menu_rows.push_back({n(kBesideCard), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(1), n(0), n(sy), n(i.l),
                             n(i.a), n(i.x), n(i.y), kNullCell, kNullCell});
        sy += i.a;
    }
    sy = 0;
    for (const Item& i : kZoomItems) {
        menu_rows.push_back({n(950), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(2), n(0), n(sy), n(i.l), n(i.a),
                             n(i.x), n(i.y), kNullCell, kNullCell});
        sy += i.a;
    }
    int ordine = 1;
    for (const Item& i : kGabbiaIcons) {
        icon_rows.push_back({n(912), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(ordine++), n(0)});
        boxes.push_back({n(912), n(i.salto), n(i.x + i.l + kGabbiaPad), n(i.y + kGabbiaPad - 4), n(200), n(25)});
    }
    ordine = 1;
    for (const Item& i : kIcons)
        icon_rows.push_back({n(930), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(ordine++), n(1)});
    ordine = 1;
    for (const Item& i : kIconMapIcons)
        icon_rows.push_back({n(940), n(i.salto), n(i.x), n(i.y), n(i.l), n(i.a), n(ordine++), n(0)});
    sy = 0;
    for (const Region& r : kRegions) {
        regions.push_back({n(940), n(r.salto), n(r.hid), n(0), n(sy), n(r.l), n(r.a), n(r.x), n(r.y)});
        sy += r.a;
    }
    // The sprite of 900 over "Laghi": a sail that crosses the lake in four frames.
    for (int f = 0; f < 4; ++f)
        frames.push_back({n(f + 1), Cell(std::string("vela")), n(f * 40), n(0), n(40), n(40), n(kLakeX + 40 + f * 40),
                          n(kLakeY + 24 - f * 3)});

    const std::string codes = "(910, 912, 920, 930, 940, 950, 960, " + std::to_string(kBesideCard) + ")";
    bool ok =
        exec(db, "BEGIN", error) && exec(db, "DELETE FROM menu WHERE codice_menu IN " + codes, error) &&
        exec(db, "DELETE FROM menu_icone WHERE codice_menu IN " + codes, error) &&
        exec(db, "DELETE FROM posizioni_didascalie WHERE codice_menu IN " + codes, error) &&
        exec(db, "DELETE FROM regioni WHERE codice_menu IN " + codes, error) &&
        insert_rows(db, "menu",
                    {"codice_menu", "salto", "x", "y", "l", "a", "tipo_hsp", "x_roll", "y_roll", "l_roll", "a_roll",
                     "x_menu", "y_menu", "x_dida", "y_dida"},
                    menu_rows, error) &&
        insert_rows(db, "menu_icone", {"codice_menu", "salto", "x", "y", "l", "a", "ordine", "animazione"}, icon_rows,
                    error) &&
        insert_rows(db, "posizioni_didascalie", {"codice_menu", "codice_salto", "x_dida", "y_dida", "l_dida", "a_dida"},
                    boxes, error) &&
        insert_rows(db, "regioni",
                    {"codice_menu", "salto", "hid", "x_roll", "y_roll", "l_roll", "a_roll", "x_sfd", "y_sfd"}, regions,
                    error) &&
        insert_rows(db, "animazione", {"ordine", "nome_animazione", "x_roll", "y_roll", "l", "a", "x_inter", "y_inter"},
                    frames, error) &&
        exec(db, "COMMIT", error);
    if (!ok) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    // ---- Pictures ----
    // 910: the row of items, their captions appear under them.
    std::vector<Item> noroll(std::begin(kNorollItems), std::end(kNorollItems));
    ok = picture(
             sfondi + "borghi_sfd.bmp", 640, 480,
             [&](cairo_t* cr) {
                 page(cr, "Citt\u00e0 in breve", "Altri menu  \u203a  un menu senza roll-over");
                 for (const Item& i : noroll) plate(cr, i.x, i.y, i.l, i.a, i.label, false);
                 text(cr, "Passa sulle voci: il titolo appare sotto.", 15, 40, 200, 560, 30, kInk, false);
                 command_bar_strip(cr);
             },
             error) &&
         item_sheet(sfondi + "borghi_rol.bmp", noroll, error);
    // 912: icons with caption boxes.
    ok = ok && picture(
                   sfondi + "dispensa_sfd.bmp", 640, 480,
                   [&](cairo_t* cr) {
                       page(cr, "La dispensa", "Altri menu  \u203a  icone con i riquadri delle didascalie");
                       int k = 0;
                       for (const Item& i : kGabbiaIcons) {
                           icon(cr, i.x, i.y, i.l, i.a, i.label, k++);
                           set(cr, kGold, 0.6);
                           cairo_rectangle(cr, i.x + i.l + 14, i.y + 6, 200 + 2 * (kGabbiaPad - 14), 44);
                           cairo_stroke(cr);
                       }
                       command_bar_strip(cr);
                   },
                   error);
    // 920: inside its parent's menu; own items on the left; the sprite sheet of the parent.
    std::vector<Item> own(std::begin(kMenurollOwn), std::end(kMenurollOwn));
    ok = ok &&
         picture(
             sfondi + "laghi_sfd.bmp", 640, 480,
             [&](cairo_t* cr) {
                 page(cr, "Laghi", "Altri menu  \u203a  un menu dentro il menu");
                 set(cr, kSeaLight);
                 cairo_rectangle(cr, kLakeX, kLakeY, kLakeW, kLakeH);
                 cairo_fill(cr);
                 for (const Item& i : own) plate(cr, i.x, i.y, i.l, i.a, i.label, false);
                 for (const PlacedItem& i : column) plate(cr, i.x, i.y, i.l, i.a, i.label, false);
                 command_bar_strip(cr);
             },
             error) &&
         item_sheet(sfondi + "laghi_rol.bmp", own, error);
    ok = ok && picture(
                   media + "/animazio/altri.bmp", 160, 40,
                   [&](cairo_t* cr) {
                       set(cr, kSeaLight);
                       cairo_paint(cr);
                       for (int f = 0; f < 4; ++f) {
                           cairo_move_to(cr, f * 40 + 20, 4 + f);
                           cairo_line_to(cr, f * 40 + 34, 30);
                           cairo_line_to(cr, f * 40 + 8, 30);
                           cairo_close_path(cr);
                           set(cr, kCream);
                           cairo_fill(cr);
                           set(cr, kDeep);
                           cairo_rectangle(cr, f * 40 + 6, 32, 30, 4);
                           cairo_fill(cr);
                       }
                   },
                   error);
    // 930: with and without its icons, and each icon alone.
    auto icon_page = [&](bool with_icons) {
        return [&, with_icons](cairo_t* cr) {
            page(cr, "Sapori", "Altri menu  \u203a  un menu di icone");
            if (with_icons) {
                int k = 0;
                for (const Item& i : kIcons) icon(cr, i.x, i.y, i.l, i.a, i.label, k++);
            }
            command_bar_strip(cr);
        };
    };
    ok = ok && picture(sfondi + "sapori_sfd.bmp", 640, 480, icon_page(true), error) &&
         picture(sfondi + "sapori_ico.bmp", 640, 480, icon_page(false), error);
    for (int k = 0; k < 4 && ok; ++k) {
        const Item& i = kIcons[k];
        ok = picture(
            media + "/ico_menu/sapori/icona" + std::to_string(k + 1) + ".bmp", i.l, i.a,
            [&](cairo_t* cr) { icon(cr, 0, 0, i.l, i.a, i.label, k); }, error);
    }
    // 940: two regions and two icons; the sheet holds each region lit.
    auto region_path = [](cairo_t* cr, const Region& r, double dx, double dy) {
        cairo_move_to(cr, r.xs[0] + dx, r.ys[0] + dy);
        for (size_t k = 1; k < r.xs.size(); ++k) cairo_line_to(cr, r.xs[k] + dx, r.ys[k] + dy);
        cairo_close_path(cr);
    };
    // 940: with its icons, and without them for the icons' fly-in (the INI's `fast` on).
    auto map_page = [&](bool with_icons) {
        return [&, with_icons](cairo_t* cr) {
            page(cr, "Il Sud in cartolina", "Altri menu  \u203a  una carta con le sue icone");
            set(cr, kSeaLight);
            cairo_rectangle(cr, 60, 90, 320, 330);
            cairo_fill(cr);
            for (const Region& r : kRegions) {
                region_path(cr, r, 0, 0);
                set(cr, kOlive);
                cairo_fill(cr);
            }
            if (with_icons) {
                int k = 0;
                for (const Item& i : kIconMapIcons) icon(cr, i.x, i.y, i.l, i.a, i.label, k++);
            }
            command_bar_strip(cr);
        };
    };
    ok = ok && picture(sfondi + "isole_sfd.bmp", 640, 480, map_page(true), error) &&
         picture(sfondi + "isole_ico.bmp", 640, 480, map_page(false), error);
    ok = ok && picture(
                   media + "/mappa/isole_rol1.bmp", 160, 220,
                   [&](cairo_t* cr) {
                       int y = 0;
                       for (const Region& r : kRegions) {
                           set(cr, kSeaLight);
                           cairo_rectangle(cr, 0, y, r.l, r.a);
                           cairo_fill(cr);
                           region_path(cr, r, -r.x, y - r.y);
                           set(cr, kTerracotta);
                           cairo_fill(cr);
                           y += r.a;
                       }
                   },
                   error);
    if (ok) {
        platform::HotSpotMap map;
        for (const Region& r : kRegions) map.areas.push_back(platform::HotSpotArea::polygon(r.hid, r.xs, r.ys));
        std::ofstream out(media + "/mappa/isole_sfd.hsp", std::ios::binary | std::ios::trunc);
        out << platform::format_hot_spot_map(map);
        ok = bool(out);
        if (!ok) error = "cannot write isole_sfd.hsp";
    }
    // 950: 910's row with the entry of "Coste" lit, and the wide picture with its own sheet.
    std::vector<Item> zoom(std::begin(kZoomItems), std::end(kZoomItems));
    ok = ok &&
         picture(
             sfondi + "coste_sfd.bmp", 640, 480,
             [&](cairo_t* cr) {
                 page(cr, "Coste", "Citt\u00e0 in breve  \u203a  un menu che scorre");
                 for (const Item& i : noroll) plate(cr, i.x, i.y, i.l, i.a, i.label, false);
                 set(cr, kGold);
                 cairo_rectangle(cr, kZoomPlateX, kZoomPlateY + kZoomPlateH - 3, kZoomPlateW, 1.5);
                 cairo_fill(cr);
                 cairo_move_to(cr, kZoomCaptionX + 42, kZoomPlateY + kZoomPlateH - 1.5);
                 cairo_line_to(cr, kZoomCaptionX + 58, kZoomPlateY + kZoomPlateH - 1.5);
                 cairo_line_to(cr, kZoomCaptionX + 50, kZoomPlateY + kZoomPlateH + 5);
                 cairo_close_path(cr);
                 cairo_fill(cr);
                 command_bar_strip(cr);
             },
             error) &&
         picture(
             sfondi + "coste_zom.bmp", kZoomWidth, kZoomHeight,
             [&](cairo_t* cr) {
                 cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, kZoomWidth, 0);
                 cairo_pattern_add_color_stop_rgb(p, 0, kSeaLight.r, kSeaLight.g, kSeaLight.b);
                 cairo_pattern_add_color_stop_rgb(p, 1, kSea.r, kSea.g, kSea.b);
                 cairo_rectangle(cr, 0, 0, kZoomWidth, kZoomHeight);
                 cairo_set_source(cr, p);
                 cairo_fill(cr);
                 cairo_pattern_destroy(p);
                 int k = 0;
                 for (const Item& i : zoom) {
                     icon(cr, i.x, i.y, i.l, i.a, i.label, k++);
                     text(cr, i.label, 18, i.x, i.y + i.a + 8, i.l, 24, kCream);
                 }
             },
             error) &&
         picture(
             sfondi + "coste_rol.bmp", 180, 180 * 6,
             [&](cairo_t* cr) {
                 int y = 0, k = 0;
                 for (const Item& i : zoom) {
                     icon(cr, 0, y, i.l, i.a, i.label, k++);
                     set(cr, kGold);
                     cairo_set_line_width(cr, 6);
                     rounded_rect(cr, 3, y + 3, i.l - 6, i.a - 6, 8);
                     cairo_stroke(cr);
                     y += i.a;
                 }
             },
             error);
    // 960: its text beside its parent card's items, on the card's "_sfd.bmp", which no other screen
    // shows: 960's own title in the band, and every command on the bar.
    std::vector<Item> beside(std::begin(kBesideItems), std::end(kBesideItems));
    ok = ok &&
         picture(
             sfondi + "cortina_sfd.bmp", 640, 480,
             [&](cairo_t* cr) {
                 page(cr, "Dolomiti", "Cortina d'Ampezzo  \u203a  un menu accanto al testo");
                 rounded_rect(cr, 262, 117, 341, 286, 8);
                 set(cr, kCream, 0.9);
                 cairo_fill_preserve(cr);
                 set(cr, kGold);
                 cairo_set_line_width(cr, 1);
                 cairo_stroke(cr);
                 for (const Item& i : beside) plate(cr, i.x, i.y, i.l, i.a, i.label, false);
                 command_band(cr, BarScreen::MenuWithText, false);
             },
             error) &&
         item_sheet(sfondi + "cortina_rol.bmp", beside, error);
    if (ok) {
        std::ofstream t(media + "/text/9601.atx", std::ios::binary | std::ios::trunc);
        t << "<p>Pale, torri e guglie di roccia chiara che al tramonto si accendono di rosa: "
             "le Dolomiti sono un patrimonio dell'umanit\u00e0. Cortina, la Val Gardena e le Tre Cime di Lavaredo "
             "si visitano a piedi d'estate e con gli sci d'inverno.</p>\n";
        ok = bool(t);
    }
    // The world maps of the screens that lead to it (950 shows the items of 910, "Il mondo" among them).
    for (const char* stem : {"main", "borghi", "coste", "sapori"}) {
        if (!ok) break;
        ok = picture(
            media + "/mondo/" + stem + "_m.jpg", 640, 480,
            [&](cairo_t* cr) {
                set(cr, kSea);
                cairo_paint(cr);
                set(cr, kOlive);
                for (int k = 0; k < 6; ++k) {
                    cairo_arc(cr, 80 + k * 100, 200 + 60 * std::sin(k), 40 + 10 * (k % 3), 0, 2 * M_PI);
                    cairo_fill(cr);
                }
                text(cr, "Il mondo", 40, 0, 20, 640, 60, kCream, false);
                text(cr, "Fai clic per tornare indietro", 16, 0, 410, 640, 30, kCream, false);
                // The command labels of the screen before stay: their bar too.
                command_bar_strip(cr);
            },
            error);
    }
    return ok;
}

}  // namespace demo
