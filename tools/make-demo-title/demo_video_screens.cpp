#include "demo_video_screens.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "demo_database.h"
#include "demo_files.h"
#include "demo_menus.h"
#include "demo_panorama.h"
#include "demo_pictures.h"
#include "demo_sql.h"
#include "demo_video.h"
#include "engine/screen_names.h"
#include "platform/picture.h"

namespace demo {

namespace {

// The clip beside its parent's text has a short title: its caption, at the engine's place (140, 320),
// ends left of the parent's text pane (x 180).
const DemoScreen kScreens[] = {
    {kVideoMenuCode, "filmati", "Video", 900, layout::menurighe, 0, 6, ""},
    {kVideoCardCode, "clip_a", "Il Colosseo in video", kVideoMenuCode, layout::video, 0, 1, ""},
    {kVideoButtonsCode, "clip_b", "Video con i pulsanti", kVideoMenuCode, layout::video_pulsanti, 0, 2, ""},
    {kVideoTextCode, "clip_t", "Video e testo", kVideoMenuCode, layout::video_testo_img, 0, 3, ""},
    {kVideoIconsCode, "clip_c", "Video tra le icone", kVideoMenuCode, layout::videoaudio_img_icone, 0, 4, ""},
    {kVideoLeadInCode, "intro_a", "Introduzione in video", kVideoMenuCode, layout::Videoaudio_menurighe, 0, 5, ""},
    {kNiloMenuCode, "nilo", "Il Nilo interattivo", kVideoMenuCode, layout::menurighe, 0, 6, ""},
    {kVideoFullCode, "intro_b", "Solo il filmato", kVideoLeadInCode, layout::videofull, 0, 1, ""},
    {kNiloChapterCodes[0], "nilo_c1", "Capitolo 1: le sorgenti", kNiloMenuCode, layout::videofull_menu, 0, 1, ""},
    {kNiloChapterCodes[1], "nilo_c2", "Capitolo 2: le cateratte", kNiloMenuCode, layout::videofull_menu, 0, 2, ""},
    {kNiloChapterCodes[2], "nilo_c3", "Capitolo 3: Luxor", kNiloMenuCode, layout::videofull_menu, 0, 3, ""},
    {kNiloChapterCodes[3], "nilo_c4", "Capitolo 4: il delta", kNiloMenuCode, layout::videofull_menu, 0, 4, ""},
    {kMoreVideoCode, "altrivid", "Altri video", kVideoMenuCode, layout::menurighe, 0, 7, ""},
    {kBrundMenuCode, "brund", "Icone dopo il filmato", kMoreVideoCode, layout::Brund_menu, 0, 1, ""},
    {kMenuVideoCode, "menuvid", "Filmato e icone", kMoreVideoCode, layout::menuvideo, 0, 2, ""},
    {kMenuVideoClipCode, "menuvid_a", "Il filmato del menu", kMenuVideoCode, layout::videofull, 0, 1, ""},
    {kRiverMenuCode, "fiume", "Lungo il fiume", kMoreVideoCode, layout::menurighe, 0, 3, ""},
    {kAncestorVideoCode, "tevere", "Il Tevere in video", kRiverMenuCode, layout::videoaudio_menupadre, 0, 1, ""},
    {kRiverTextCode, "tevere_t", "Il Tevere", kMoreVideoCode, layout::testo_img, 0, 4, ""},
    {kParentTextVideoCode, "ponte", "Il ponte", kRiverTextCode, layout::video_testopadre, 0, 1, ""},
    {kPanoramaVideoCode, "valle", "La valle in video", kMoreVideoCode, layout::videoaudio_panorama, 0, 5, ""},
    {kValleyClipCode, "valle", "Ancora la valle", kPanoramaVideoCode, layout::videofull, 0, 1, ""},
};

// The marker that is the second piece of an item of "Altri video" as an ancestor menu.
constexpr int kMarkerW = 24, kMarkerH = 40;

// The items of "Lungo il fiume" that are not its children, under its one child. The clip beside
// the text of "Il Tevere" is not among them: it keeps the labels of the screen it is opened from,
// and only the card's link, whose labels are those of its page, leads to it.
constexpr int kRiverExtraItems[] = {kValleyClipCode};

// The icons of the icon menus reached after a lead-in: each menu's own clip
// card first, then a city card.
struct IconMenu {
    int code;
    const char* prefisso;
    const char* title;
    int targets[2];
    const int* x;  // the icons' left edges, at y kVideoIconY
};
const IconMenu kIconMenus[] = {
    {kBrundMenuCode, "brund", "Icone dopo il filmato", {kVideoCardCode, 101}, kVideoIconX},
    {kMenuVideoCode, "menuvid", "Filmato e icone", {kMenuVideoClipCode, 101}, kVideoIconX},
    {kPanoramaVideoCode, "valle", "La valle in video", {kValleyClipCode, 101}, kValleyIconX},
};
// The valley's hot spots open what its icons open.
constexpr int kValleySpotTargets[] = {kValleyClipCode, 101};
const char* const kValleySpotNames[] = {"Ancora la valle", "Roma"};

// The small clip beside the text, at the card clip place.
constexpr const char* kTextCardClip = "clip_t.avi";

void rgb(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }

void label(cairo_t* cr, const std::string& s, double size, double x, double y) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// A stage page: parchment, a title band, a dark frame where the clip plays,
// and the command bar with the labels that respond on `bar`.
bool write_page(const std::string& path, const std::string& title, BarScreen bar, double fx, double fy, double fw,
                double fh, std::string& error, const std::function<void(cairo_t*)>& extra = {}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    cairo_t* cr = cairo_create(s);
    rgb(cr, 0.957, 0.918, 0.835);
    cairo_paint(cr);
    // The band ends 16 pixels above the clips' place (y_video 76), so that a clip's frame stands
    // clear of it.
    rgb(cr, 0.20, 0.28, 0.40);
    cairo_rectangle(cr, 0, 0, 640, kVideoY - 16);
    cairo_fill(cr);
    rgb(cr, 0.996, 0.973, 0.918);
    label(cr, title, 28, 24, 42);
    if (fw > 0) {
        rgb(cr, 0.12, 0.12, 0.14);
        cairo_rectangle(cr, fx - 6, fy - 6, fw + 12, fh + 10);
        cairo_fill(cr);
    }
    if (extra) extra(cr);
    command_band(cr, bar, false);
    cairo_destroy(cr);
    bool ok = save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

bool write_button(const std::string& path, int symbol, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    cairo_t* cr = cairo_create(s);
    rgb(cr, 0.20, 0.28, 0.40);
    cairo_paint(cr);
    rgb(cr, 1, 1, 1);
    if (symbol == 0) {  // back to the start: a bar and a triangle pointing left
        cairo_rectangle(cr, 4, 5, 2, 10);
        cairo_move_to(cr, 16, 5), cairo_line_to(cr, 7, 10), cairo_line_to(cr, 16, 15);
    } else if (symbol == 1) {  // play
        cairo_move_to(cr, 6, 4), cairo_line_to(cr, 16, 10), cairo_line_to(cr, 6, 16);
    } else {  // pause
        cairo_rectangle(cr, 5, 4, 3, 12);
        cairo_rectangle(cr, 12, 4, 3, 12);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    bool ok = save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

// The chapter window of "nilo.mpg" (titles plain) or its lit picture (titles lit).
bool write_chapter_window(const std::string& path, bool lit, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kNiloWindowW, kNiloWindowH);
    cairo_t* cr = cairo_create(s);
    rgb(cr, 0.10, 0.12, 0.18);
    cairo_paint(cr);
    for (int i = 0; i < 4; ++i) {
        const double y = kNiloTitleTop + i * kNiloTitleStep;
        if (lit)
            rgb(cr, 0.79, 0.64, 0.15);
        else
            rgb(cr, 0.25, 0.30, 0.42);
        cairo_rectangle(cr, kNiloTitleX, y, kNiloTitleW, kNiloTitleH);
        cairo_fill(cr);
        rgb(cr, 1, 1, 1);
        label(cr, "Cap. " + std::to_string(i + 1), 15, kNiloTitleX + 12, y + 31);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    bool ok = save_jpg(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

// An icon of an icon menu: a framed tile with a sign of play. Its name is the caption the engine
// shows under the icons, where nothing else is drawn.
void draw_icon(cairo_t* cr, double x, double y, double size, double hue) {
    rgb(cr, 0.478, 0.180, 0.102);
    cairo_rectangle(cr, x, y, size, size);
    cairo_fill(cr);
    rgb(cr, 0.55 + 0.3 * hue, 0.45, 0.25 + 0.4 * (1 - hue));
    cairo_rectangle(cr, x + 3, y + 3, size - 6, size - 6);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + size * 0.31, y + size * 0.25), cairo_line_to(cr, x + size * 0.72, y + size * 0.5),
        cairo_line_to(cr, x + size * 0.31, y + size * 0.75);
    cairo_fill(cr);
}

// The valley's hot spots: a plate with a small icon and the name of the screen it opens.
void draw_valley_spots(cairo_t* cr) {
    for (int k = 0; k < 2; ++k) {
        const double x = kValleySpotX, y = kValleySpotY[k];
        rgb(cr, 0.20, 0.28, 0.40);
        platform::rounded_rect(cr, x, y, kValleySpotW, kValleySpotH, 6);
        cairo_fill(cr);
        draw_icon(cr, x + 6, y + 6, kValleySpotH - 12, 0.6 + 0.4 * k);  // the hues of its icons
        rgb(cr, 0.996, 0.973, 0.918);
        label(cr, kValleySpotNames[k], 17, x + kValleySpotH + 4, y + kValleySpotH / 2.0 + 6);
    }
}

// A picture of the media folder saved again under another name (and format).
bool copy_picture(const std::string& from, const std::string& to, std::string& error) {
    platform::Picture p = platform::load_picture(from);
    if (!p) {
        error = "cannot read " + from;
        return false;
    }
    return to.size() > 4 && to.compare(to.size() - 4, 4, ".jpg") == 0 ? save_jpg(p->surface, to, error)
                                                                      : save_bmp(p->surface, to, error);
}

}  // namespace

bool write_demo_video_screens(sqlite3* db, const std::string& media, std::string& error) {
    std::vector<Row> rows;
    for (const DemoScreen& s : kScreens)
        rows.push_back({Cell(int64_t(s.codice)), Cell(std::string(s.prefisso)), Cell(std::string(s.testo)),
                        Cell(int64_t(s.padre)), Cell(std::string(s.tipo)), Cell(int64_t(s.scorrimento)),
                        Cell(int64_t(s.ord_indice))});
    if (!insert_rows(db, "struttura", {"codice", "prefisso", "testo", "padre", "tipo", "scorrimento", "ord_indice"},
                     rows, error))
        return false;

    std::vector<Row> chapters;
    for (int i = 0; i < 4; ++i)
        chapters.push_back({Cell(int64_t(kDemoInteractiveChapterFrames[i])), Cell(int64_t(kNiloChapterCodes[i])),
                            Cell(int64_t(kNiloTitleX)), Cell(int64_t(kNiloTitleTop + i * kNiloTitleStep)),
                            Cell(int64_t(kNiloTitleW)), Cell(int64_t(kNiloTitleH))});
    if (!insert_rows(db, "video_nilo", {"frame", "salto", "x_hsp", "y_hsp", "l_hsp", "a_hsp"}, chapters, error))
        return false;

    // The menu after the lead-in: its key does not begin with "menu", so its item is laid out here,
    // where the generator lays out the items of the other menus.
    if (!insert_rows(
            db, "menu",
            {"codice_menu", "salto", "x", "y", "l", "a", "tipo_hsp", "x_roll", "y_roll", "l_roll", "a_roll", "x_menu",
             "y_menu"},
            {{Cell(int64_t(kVideoLeadInCode)), Cell(int64_t(kVideoFullCode)), Cell(int64_t(372)), Cell(int64_t(128)),
              Cell(int64_t(240)), Cell(int64_t(40)), Cell(int64_t(1)), Cell(int64_t(0)), Cell(int64_t(0)),
              Cell(int64_t(240)), Cell(int64_t(40)), Cell(int64_t(372)), Cell(int64_t(128))}},
            error))
        return false;

    std::vector<Row> icons;
    for (const IconMenu& m : kIconMenus)
        for (int k = 0; k < 2; ++k)
            icons.push_back({Cell(int64_t(m.code)), Cell(int64_t(m.targets[k])), Cell(int64_t(m.x[k])),
                             Cell(int64_t(kVideoIconY)), Cell(int64_t(kVideoIconSize)), Cell(int64_t(kVideoIconSize)),
                             Cell(int64_t(k + 1)), Cell(int64_t(0))});
    if (!insert_rows(db, "menu_icone", {"codice_menu", "salto", "x", "y", "l", "a", "ordine", "animazione"}, icons,
                     error))
        return false;
    // The valley's hot spots: its own, and its child's, which shows the same page.
    std::vector<Row> spots;
    for (int k = 0; k < 2; ++k)
        spots.push_back({Cell(int64_t(kPanoramaVideoCode)), Cell(int64_t(kValleySpotTargets[k])),
                         Cell(int64_t(kValleySpotX)), Cell(int64_t(kValleySpotY[k])), Cell(int64_t(kValleySpotW)),
                         Cell(int64_t(kValleySpotH))});
    for (const char* table : {"hotspot_menu", "hotspot_menu_padre"})
        if (!insert_rows(db, table, {"codice_menu", "salto", "x", "y", "l", "a"}, spots, error)) return false;

    // The pictures that the clip among the icons leaves on its menu's page when it ends: inside the
    // menu's framed picture, as the other cards on a menu's page.
    const char* const kIconsClipCaptions[] = {"Il Colosseo all'alba", "Il Colosseo di notte"};
    for (int i = 1; i <= 2; ++i) {
        const std::string img = "clip_c" + std::to_string(i);
        const std::string caption = kIconsClipCaptions[i - 1];
        if (!insert_rows(
                db, "immagini_schede", {"codice_scheda", "img", "posizione", "didascalia", "album"},
                {{Cell(int64_t(kVideoIconsCode)), Cell(img), Cell(int64_t(i)), Cell(caption), Cell(int64_t(0))}},
                error))
            return false;
        for (const auto& [w, h, path] : {std::tuple{240, 180, media + "/medie/" + img + ".bmp"},
                                         std::tuple{480, 360, media + "/full/" + img + "n.jpg"}}) {
            cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            cairo_t* cr = cairo_create(pic);
            cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
            cairo_pattern_add_color_stop_rgb(sky, 0, i == 1 ? 0.95 : 0.10, i == 1 ? 0.70 : 0.15, i == 1 ? 0.45 : 0.35);
            cairo_pattern_add_color_stop_rgb(sky, 1, i == 1 ? 0.55 : 0.05, i == 1 ? 0.30 : 0.05, i == 1 ? 0.25 : 0.15);
            cairo_set_source(cr, sky);
            cairo_paint(cr);
            cairo_pattern_destroy(sky);
            // The amphitheatre's arches.
            cairo_set_source_rgb(cr, 0.30, 0.20, 0.15);
            cairo_rectangle(cr, w * 0.15, h * 0.45, w * 0.7, h * 0.4);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, i == 1 ? 0.95 : 0.85, i == 1 ? 0.75 : 0.70, i == 1 ? 0.50 : 0.30);
            for (int a = 0; a < 7; ++a) cairo_rectangle(cr, w * (0.19 + a * 0.095), h * 0.52, w * 0.05, h * 0.12);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, h / 12.0);
            cairo_move_to(cr, w * 0.06, h * 0.16);
            cairo_show_text(cr, caption.c_str());
            cairo_destroy(cr);
            const bool ok = w == 240 ? save_bmp(pic, path, error) : save_jpg(pic, path, error);
            cairo_surface_destroy(pic);
            if (!ok) return false;
        }
    }

    const std::string sfondi = media + "/sfondi/";
    const std::string utility = media + "/utility/";
    // The card clips play at the INI place (x_video, y_video), 320 x 240: the
    // title caption under them, at (140, 320), stays clear of the clip.
    const double vx = kVideoX, vy = kVideoY;
    if (!write_page(sfondi + "filmati_vid.bmp", "Video", BarScreen::CardAfterMenu, vx, vy, 320, 240, error) ||
        // The clip with buttons is wide: it fills the player's dark frame, whose control strip
        // under the clip holds the title caption (left-aligned from (140, 320)) on a light plate
        // and, right of the plate and below it, the buttons (x 505..547, y 357..377).
        !write_page(sfondi + "clip_b_vid.bmp", "Video con i pulsanti", BarScreen::CardAfterMenu, vx, vy, kButtonsClipW,
                    kButtonsClipH, error,
                    [](cairo_t* cr) {
                        rgb(cr, 0.12, 0.12, 0.14);
                        cairo_rectangle(cr, kVideoX - 6, kVideoY + kButtonsClipH + 4, kButtonsClipW + 12,
                                        388 - kVideoY - kButtonsClipH - 4);
                        cairo_fill(cr);
                        rgb(cr, 0.996, 0.973, 0.918);
                        cairo_rectangle(cr, 132, kVideoY + kButtonsClipH + 2, 497 - 132, 22);
                        cairo_fill(cr);
                    }) ||
        !write_page(sfondi + "intro_b_sch.bmp", "Solo il filmato", BarScreen::CardAfterMenu, vx, vy, 320, 240, error) ||
        !write_page(sfondi + "menuvid_a_sch.bmp", "Il filmato del menu", BarScreen::CardAfterMenu, vx, vy, 320, 240,
                    error) ||
        // The panorama that follows stands on the same page: no frame; the hot spots right of the
        // clip and of the panorama's box.
        !write_page(sfondi + "valle_sch.bmp", "La valle in video", BarScreen::CardAfterMenu, 0, 0, 0, 0, error,
                    draw_valley_spots) ||
        // The lead-in plays at (160, 120) (INI x_video_intro, y_video_intro); no command responds.
        !write_page(sfondi + "intro_a_sf0.bmp", "Introduzione in video", BarScreen::LeadIn, 160, 120, 320, 240,
                    error) ||
        // The icon menus' lead-ins, and the icon map "Il Sud in cartolina", play where the cards play.
        !write_page(sfondi + "isole_sf0.bmp", "Il Sud in cartolina", BarScreen::LeadIn, vx, vy, 320, 240, error) ||
        !write_page(sfondi + "brund_sf0.bmp", "Icone dopo il filmato", BarScreen::LeadIn, vx, vy, 320, 240, error) ||
        !write_page(sfondi + "menuvid_sf0.bmp", "Filmato e icone", BarScreen::LeadIn, vx, vy, 320, 240, error))
        return false;
    if (!write_button(utility + "back.bmp", 0, error) || !write_button(utility + "play.bmp", 1, error) ||
        !write_button(utility + "pausa.bmp", 2, error))
        return false;
    if (!write_chapter_window(sfondi + "nilo_rol.jpg", false, error) ||
        !write_chapter_window(sfondi + "nilo_rol2.jpg", true, error))
        return false;
    // The card has no picture: the text stays where it stood beside the clip, where a picture
    // (centred on x 201) would cover it.
    const std::string text =
        "<p>Il filmato accanto a questo testo scorre mentre la musica continua. "
        "Alla fine, o con un clic sul filmato, il testo resta e la musica va avanti.</p>\n";
    if (!write_bytes(media + "/text/" + std::to_string(kVideoTextCode * 10 + 1) + ".atx", text, error)) return false;
    const std::string river =
        "<p>Il fiume attraversa Roma da nord a sud. Il <a href=\"#" + std::to_string(kParentTextVideoCode * 10 + 1) +
        "\">filmato di Ponte Sisto</a> scorre accanto a questo testo, che resta quando il filmato finisce.</p>\n"
        "<p>Un altro filmato, <a href=\"#" +
        std::to_string(kVideoTextCode * 10 + 1) +
        "\">Video e testo</a>, scorre accanto al proprio testo mentre la musica della guida continua.</p>\n";
    if (!write_bytes(media + "/text/" + std::to_string(kRiverTextCode * 10 + 1) + ".atx", river, error)) return false;
    // The panorama after the valley's lead-in: the hills' picture under its own name.
    const std::string pan = "PAN 1\npicture " + std::string(kPanoramaColline) + ".jpg\npan0 " +
                            std::to_string(kPanoramaNorthColumn) + "\nhorizon " + std::to_string(kPanoramaHorizon) +
                            "\nview 0 0 70\n";
    if (!write_bytes(media + "/video/valle.pan", pan, error)) return false;

    DemoClipSpec small;
    small.width = kTextClipW;
    small.height = kTextClipH;
    small.frames = 75;
    small.tone_hz = 660.0;
    small.hue = 0.1;
    if (!write_demo_clip(media + "/video/" + kTextCardClip, small, error)) return false;

    DemoClipSpec postcard;
    postcard.frames = 50;
    postcard.tone_hz = 523.0;
    postcard.hue = 0.35;
    return write_demo_clip(media + "/video/isole.avi", postcard, error);
}

}  // namespace demo

namespace demo {

bool write_demo_video_menu_items(sqlite3* db, std::string& error) {
    // The clip beside its text keeps the labels of the screen it is opened from and ends on its text
    // card, with the card labels, on the same page: only a card's link, whose labels are those of
    // the card, leads to it.
    if (!drop_demo_menu_item(db, kVideoMenuCode, kVideoTextCode, error)) return false;
    // "menuvideo" ends on an icon menu: its child is one of its icons, not an item of a list.
    if (!exec(db, "DELETE FROM menu WHERE codice_menu = " + std::to_string(kMenuVideoCode), error)) return false;
    // The clip on the page of "Altri video" has its own entry there, lit while it plays: a step under
    // the menu's last item, with the next window of the sheet, apart from its parent's item.
    const std::string more = std::to_string(kMoreVideoCode);
    if (!exec(db,
              "INSERT INTO menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, "
              "y_menu) SELECT m.codice_menu, " +
                  std::to_string(kAncestorVideoCode) +
                  ", m.x, bottom.y + 50, m.l, m.a, m.tipo_hsp, m.x_roll, bottom.y_roll + m.a_roll, m.l_roll, m.a_roll, "
                  "m.x_menu, bottom.y_menu + 50 FROM menu m, (SELECT max(y) AS y, max(y_roll) AS y_roll, max(y_menu) "
                  "AS y_menu FROM menu WHERE codice_menu = " +
                  more + ") bottom WHERE m.codice_menu = " + more + " AND m.salto = " + std::to_string(kRiverMenuCode),
              error))
        return false;
    // Each one a step under the menu's own child, with the next window of the sheet.
    const std::string step = std::to_string(50);
    for (size_t k = 0; k < std::size(kRiverExtraItems); ++k) {
        const std::string n = std::to_string(k + 1);
        if (!exec(db,
                  "INSERT INTO menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, "
                  "y_menu) SELECT codice_menu, " +
                      std::to_string(kRiverExtraItems[k]) + ", x, y + " + step + " * " + n +
                      ", l, a, tipo_hsp, x_roll, y_roll + a_roll * " + n + ", l_roll, a_roll, x_menu, y_menu + " +
                      step + " * " + n + " FROM menu WHERE codice_menu = " + std::to_string(kRiverMenuCode) +
                      " AND salto = " + std::to_string(kAncestorVideoCode),
                  error))
            return false;
    }
    return true;
}

bool write_demo_video_screen_pages(sqlite3* db, const std::string& media, std::string& error) {
    const std::string sfondi = media + "/sfondi/";
    double hue = 0;
    for (const IconMenu& m : kIconMenus) {
        auto icons = [&m, &hue](cairo_t* cr) {
            for (int k = 0; k < 2; ++k) draw_icon(cr, m.x[k], kVideoIconY, kVideoIconSize, hue + 0.4 * k);
            // The valley's hot spots are live on its icon menu too.
            if (m.code == kPanoramaVideoCode) draw_valley_spots(cr);
        };
        // Without its icons for their fly-in (the INI's `fast` on): the valley keeps its hot spots.
        auto page_alone = [&m](cairo_t* cr) {
            if (m.code == kPanoramaVideoCode) draw_valley_spots(cr);
        };
        if (!write_page(sfondi + m.prefisso + "_sfd.bmp", m.title, BarScreen::Menu, 0, 0, 0, 0, error, icons) ||
            !write_page(sfondi + m.prefisso + "_ico.bmp", m.title, BarScreen::Menu, 0, 0, 0, 0, error, page_alone))
            return false;
        hue += 0.3;
    }
    // "Altri video" as the ancestor menu of the clip on its page: the page and
    // its sheet of lit items as .jpg; the second piece of an item is a marker
    // left of it, from a sheet of markers one item high each; the card's own
    // entry lit where its parent's item stands.
    const std::string stem = sfondi + "altrivid";
    const std::string menu = std::to_string(kMoreVideoCode);
    cairo_surface_t* markers = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kMarkerW, 7 * kMarkerH);
    cairo_t* cr = cairo_create(markers);
    rgb(cr, 0.957, 0.918, 0.835);
    cairo_paint(cr);
    rgb(cr, 0.79, 0.64, 0.15);
    for (int k = 0; k < 7; ++k) {
        const double y = k * kMarkerH;
        cairo_move_to(cr, 4, y + 8), cairo_line_to(cr, kMarkerW - 4, y + kMarkerH / 2.0),
            cairo_line_to(cr, 4, y + kMarkerH - 8);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool markers_saved = save_jpg(markers, stem + "_rol2.jpg", error);
    cairo_surface_destroy(markers);
    return markers_saved && copy_picture(stem + "_sfd.bmp", stem + "_sfd.jpg", error) &&
           copy_picture(stem + "_rol.bmp", stem + "_rol1.jpg", error) &&
           exec(db,
                "UPDATE menu SET x2_roll = 0, y2_roll = (y_roll / a_roll) * " + std::to_string(kMarkerH) +
                    ", l2_roll = " + std::to_string(kMarkerW) + ", a2_roll = " + std::to_string(kMarkerH) +
                    ", x2_menu = x_menu - " + std::to_string(kMarkerW + 6) +
                    ", y2_menu = y_menu WHERE codice_menu = " + menu,
                error);
}

}  // namespace demo
