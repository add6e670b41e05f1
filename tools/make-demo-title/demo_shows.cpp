/*
 * Adds the demo's slide shows to the title: four show screens appended to the screen list, the
 * menu rows of the two show menus, the rows of table slide with a picture for each, the
 * narrations, the logo frames and the card pictures with their rows of immagini_schede.
 * with_show_screens extends the screen list; write_shows_menu_items reads the children of kMostre
 * from struttura, so it lists only rows already there; write_demo_shows writes tables menu, slide
 * and immagini_schede and draws into media_dir. Each writer stops at the first failing statement
 * or file and leaves its message in `error`.
 */
#include "demo_shows.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo_audio.h"
#include "demo_pictures.h"
#include "demo_sql.h"
#include "engine/screen_names.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// Codes of the show screens; kMostre and kDolomiti get menu rows below, kDolomiti's row opening
// kCortina.
constexpr int kMostre = 400, kPompei = 401, kDolomiti = 402, kCortina = 403;

const std::vector<DemoScreen> kShowScreens = {
    {kMostre, "mostre", "Mostre in viaggio", 0, layout::slideaudio_menu, 0, 4, ""},
    {kPompei, "pompei", "Pompei", kMostre, layout::slide_testo_img_sfd, 0, 1,
     "Sepolta dall'eruzione del Vesuvio nel 79 dopo Cristo, Pompei restituisce una città romana intera: il Foro, "
     "le terme, le botteghe e le case affrescate della Via dell'Abbondanza."},
    {kDolomiti, "montagne", "Le Dolomiti", kMostre, layout::slide_menu, 0, 2, ""},
    {kCortina, "cortina", "Cortina d'Ampezzo", kDolomiti, layout::testo_img, 0, 1,
     "Regina delle Dolomiti, Cortina d'Ampezzo si apre in una conca tra le Tofane, il Cristallo e il Sorapiss: "
     "d'inverno piste da sci, d'estate sentieri e rifugi."},
};

// One row of table slide: `code` is the show it belongs to (912 a menu's lead-in, -1 the closing
// show), `tempo` when it takes over; effetto, ritardo, grain, x and y go to the row unchanged, and
// `title` is only drawn on the picture.
struct Slide {
    int code, tempo;
    const char* folder;
    const char* img;
    int effetto, ritardo, grain, x, y;
    const char* title;
};

// Narrated shows change slides at positions of their narration; the silent
// show and the closing show at times since their start.
const std::vector<Slide> kSlides = {
    {kMostre, 2500, "mostre", "01.bmp", 22, 5, 5, 0, 0, "Mostre in viaggio"},
    {kMostre, 5000, "mostre", "02.bmp", 7, 6, 8, 0, 0, "Musei e scavi"},
    {kMostre, 99000, "mostre", "03.bmp", 10, 5, 5, 0, 0, "Montagne e vallate"},
    {kPompei, 3000, "pompei", "01.bmp", 22, 5, 5, 0, 0, "Pompei"},
    {kPompei, 6000, "pompei", "02.bmp", 3, 5, 6, 0, 0, "Il Foro"},
    {kPompei, 99000, "pompei", "03.bmp", 9, 4, 4, 0, 0, "Via dell'Abbondanza"},
    {kDolomiti, 1500, "dolomiti", "01.bmp", 22, 5, 5, 0, 0, "Le Dolomiti"},
    {kDolomiti, 3000, "dolomiti", "02.bmp", 1, 5, 6, 0, 0, "Le Tre Cime"},
    {kDolomiti, 4500, "dolomiti", "03.bmp", 10, 5, 5, 0, 0, "Il Sassolungo"},
    // The narrated lead-in of the menu "La dispensa" (912), before its icons.
    {912, 3000, "dispensa", "01.bmp", 22, 5, 5, 0, 0, "La dispensa"},
    {912, 99000, "dispensa", "02.bmp", 7, 6, 8, 0, 0, "Olio, pane e formaggi"},
    {-1, 1500, "fine", "01.bmp", 22, 5, 5, 0, 0, "Arrivederci"},
    {-1, 3000, "fine", "02.bmp", 10, 5, 5, 0, 0, "Buon viaggio"},
    {-1, 4500, "fine", "03.bmp", 10, 5, 5, 0, 0, "Guida d'Italia"},
};

// The narration of one show, written to slide/<folder>/<prefisso>.wav from `text`.
struct Narration {
    const char* folder;
    const char* prefisso;
    const char* text;
};
const std::vector<Narration> kNarrations = {
    {"mostre", "mostre",
     "Mostre in viaggio. Musei, scavi e montagne: tre modi di conoscere l'Italia, da Pompei alle Dolomiti."},
    {"pompei", "pompei",
     "Pompei. Il Foro era il cuore della città. Lungo la Via dell'Abbondanza si aprivano botteghe e case."},
    {"dispensa", "dispensa", "La dispensa. Olio, pane e formaggi: i sapori del Sud, da Napoli alla Sicilia."},
};

// A card picture, written as a row of immagini_schede (album 0) and drawn twice: 280x210 .bmp in
// "medie", 560x420 .jpg with an "n" suffix in "full".
struct CardPic {
    int card;
    const char* img;
    int posizione;
    const char* caption;
};
const std::vector<CardPic> kCardPictures = {
    {kPompei, "pompei_foro", 1, "Il Foro con il Vesuvio sullo sfondo"},
    {kPompei, "pompei_terme", 2, "Le Terme Stabiane"},
    {kCortina, "cortina_conca", 1, "La conca di Cortina"},
};

// A slide: a sky-to-ground gradient with a sun, hills in the slide's hue and a title.
cairo_surface_t* draw_slide(const std::string& title, int hue, int number, int w, int h) {
    // RGB24, so the picture has no alpha; the caller owns the returned surface.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    // The hue picks each channel by a modulo: hue 4 gives r 0.25+0.48=0.73, gg 0.35+0.1*2=0.55, b
    // 0.55+0.08*1=0.63.
    const double r = 0.25 + 0.12 * (hue % 5), gg = 0.35 + 0.1 * ((hue + 2) % 4), b = 0.55 + 0.08 * (hue % 3);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, r * 0.6, gg * 0.8, b);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.98, 0.9, 0.7);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 1, 0.85, 0.4);
    // `number` 0, 1 or 2 puts the sun at 20%, 40% or 60% of the width, at 30% of the height.
    cairo_arc(cr, w * (0.2 + 0.2 * number), h * 0.3, h * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    // Three hill layers, each lower (55%, 67%, 79% of the height, waving by 6%) and
    // darker-to-lighter, painted over the one before.
    for (int layer = 0; layer < 3; ++layer) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 8)
            cairo_line_to(cr, x,
                          h * (0.55 + 0.12 * layer) - std::sin(x / (60.0 + 25 * layer) + hue + layer) * h * 0.06);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, r * (0.5 + 0.2 * layer), gg * (0.6 + 0.15 * layer), b * 0.4);
        cairo_fill(cr);
    }
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h / 10.0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, title.c_str(), &ext);
    // A title wider than the picture is set smaller, never cut by its edges.
    if (ext.x_advance > w * 0.9) {
        // Scales the size so the advance becomes 90% of the width: at 640x480 the size is 48, and
        // an advance of 720 gives 48*576/720 = 38.4.
        cairo_set_font_size(cr, h / 10.0 * w * 0.9 / ext.x_advance);
        cairo_text_extents(cr, title.c_str(), &ext);
    }
    // Centres the ink box horizontally; the baseline sits at 18% of the height.
    const double tx = (w - ext.width) / 2 - ext.x_bearing, ty = h * 0.18;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    // A translucent shadow 2 pixels down and right, painted before the white text so the text
    // covers it.
    cairo_move_to(cr, tx + 2, ty + 2);
    cairo_show_text(cr, title.c_str());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, tx, ty);
    cairo_show_text(cr, title.c_str());
    // Destroying the context leaves the surface for the caller.
    cairo_destroy(cr);
    return s;
}

// Draws and saves as .jpg or .bmp; the surface is freed whether the save succeeds or not.
bool write_slide_picture(const std::string& path, const std::string& title, int hue, int number, int w, int h, bool jpg,
                         std::string& error) {
    cairo_surface_t* s = draw_slide(title, hue, number, w, h);
    bool ok = jpg ? save_jpg(s, path, error) : save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

// The menu rows of a show menu: its children in a column on the right, as the other menus.
bool write_menu_rows(sqlite3* db, int menu, const std::vector<int>& items, std::string& error) {
    // The column runs from y 128 to 440, as in the other menus: closer rows when there are many.
    const int step = items.empty() ? 50 : std::min(50, (440 - 128) / static_cast<int>(items.size()));
    // Rows are 50 apart unless they overflow the 312-pixel column: 7 items give 312/7 = 44; an
    // empty list skips the division and writes nothing.
    for (size_t i = 0; i < items.size(); ++i) {
        const int y = 128 + step * static_cast<int>(i);
        // Each row is a 240x40 hot spot at x 372; its roll-over source sits at y 40*i of the
        // sheet, independent of `step`, and x_menu/y_menu repeat the hot spot's position.
        const std::string sql =
            "INSERT INTO menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, "
            "y_menu) VALUES (" +
            std::to_string(menu) + ", " + std::to_string(items[i]) + ", 372, " + std::to_string(y) +
            ", 240, 40, 1, 0, " + std::to_string(40 * i) + ", 240, 40, 372, " + std::to_string(y) + ")";
        // Rows inserted before a failure stay in the table.
        if (!exec(db, sql, error)) return false;
    }
    return true;
}

// The screens under `menu` in the order of their rows (other sections put cards here too).
std::vector<int> children_of(sqlite3* db, int menu) {
    std::vector<int> codes;
    sqlite3_stmt* st = nullptr;
    // Leaves out the menu's own row (a row whose padre is itself); rowid keeps insertion order.
    const std::string sql = "SELECT codice FROM struttura WHERE padre = " + std::to_string(menu) + " AND codice <> " +
                            std::to_string(menu) + " ORDER BY rowid";
    // If the query cannot be prepared the list is empty and no error is reported; finalizing a
    // null statement does nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) codes.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return codes;
}

}  // namespace

// The given screens first, then the four show screens.
std::vector<DemoScreen> with_show_screens(const std::vector<DemoScreen>& screens) {
    std::vector<DemoScreen> all = screens;
    all.insert(all.end(), kShowScreens.begin(), kShowScreens.end());
    return all;
}

// Clears kMostre's rows before writing them, so a second run does not duplicate them; && stops at
// the first failure.
bool write_shows_menu_items(sqlite3* db, std::string& error) {
    return exec(db, "DELETE FROM menu WHERE codice_menu = " + std::to_string(kMostre), error) &&
           write_menu_rows(db, kMostre, children_of(db, kMostre), error);
}

bool write_demo_shows(sqlite3* db, const std::string& media_dir, std::string& error) {
    const fs::path slide = fs::path(media_dir) / "slide";
    std::error_code ec;
    for (const char* f : {"mostre", "pompei", "dolomiti", "dispensa", "fine", "velk"})
        fs::create_directories(slide / f, ec);
    if (ec) {
        error = "cannot create " + slide.string() + ": " + ec.message();
        return false;
    }
    // kDolomiti's single row for kCortina is given directly, not read from struttura.
    if (!write_shows_menu_items(db, error) ||
        !exec(db, "DELETE FROM menu WHERE codice_menu = " + std::to_string(kDolomiti), error) ||
        !write_menu_rows(db, kDolomiti, {kCortina}, error))
        return false;

    // Counts slides across all shows; it is each picture's hue and, modulo 3, its sun position, so
    // neighbouring slides differ.
    int n = 0;
    for (const Slide& s : kSlides) {
        const std::string sql =
            "INSERT INTO slide (codice_slide, tempo, nome_slide, img, effetto, ritardo, grain, x, "
            "y) VALUES (" +
            std::to_string(s.code) + ", " + std::to_string(s.tempo) + ", " + quoted(s.folder) + ", " + quoted(s.img) +
            ", " + std::to_string(s.effetto) + ", " + std::to_string(s.ritardo) + ", " + std::to_string(s.grain) +
            ", " + std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
        if (!exec(db, sql, error)) return false;
        // Every slide picture is a 640x480 .bmp at slide/<folder>/<img>.
        if (!write_slide_picture((slide / s.folder / s.img).string(), s.title, n, n % 3, 640, 480, false, error))
            return false;
        ++n;
    }
    // Only the shows listed in kNarrations get a .wav; the others run on their `tempo` times.
    for (const Narration& r : kNarrations)
        if (!write_narration((slide / r.folder / (std::string(r.prefisso) + ".wav")).string(), r.text, error))
            return false;

    // The maker's logo: four pictures that build up the mark (its sound is velk.wav).
    const char* const kLogo[] = {"Guida", "Guida d'Italia", "Guida d'Italia presenta", "Buon viaggio"};
    for (int i = 0; i < 4; ++i) {
        char name[8];
        // Names 01.bmp to 04.bmp; "04.bmp" and its terminator fit in 8 bytes.
        std::snprintf(name, sizeof name, "%02d.bmp", i + 1);
        // Hues 7 to 10; for i 3 the sun lands at 0.2+0.2*3 = 80% of the width.
        if (!write_slide_picture((slide / "velk" / name).string(), kLogo[i], 7 + i, i, 640, 480, false, error))
            return false;
    }

    for (const CardPic& p : kCardPictures) {
        const std::string sql =
            "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) VALUES (" +
            std::to_string(p.card) + ", " + quoted(p.img) + ", " + std::to_string(p.posizione) + ", " +
            quoted(p.caption) + ", 0)";
        if (!exec(db, sql, error)) return false;
        // Both sizes share hue 20+posizione, so the two copies of one picture look alike.
        if (!write_slide_picture(media_dir + "/medie/" + p.img + ".bmp", p.caption, 20 + p.posizione, p.posizione, 280,
                                 210, false, error) ||
            !write_slide_picture(media_dir + "/full/" + p.img + "n.jpg", p.caption, 20 + p.posizione, p.posizione, 560,
                                 420, true, error))
            return false;
    }
    return true;
}

}  // namespace demo
