#include "demo_video_screens.h"

#include <cairo.h>

#include <cmath>

#include "demo_database.h"
#include "demo_files.h"
#include "demo_pictures.h"
#include "demo_video.h"

namespace demo {

namespace {

const DemoScreen kScreens[] = {
    {kVideoMenuCode, "filmati", "Video", 900, "menurighe", 0, 6, ""},
    {kVideoCardCode, "clip_a", "Il Colosseo in video", kVideoMenuCode, "video", 0, 1, ""},
    {kVideoButtonsCode, "clip_b", "Video con i pulsanti", kVideoMenuCode, "video+pulsanti", 0, 2, ""},
    {kVideoTextCode, "clip_t", "Video e testo", kVideoMenuCode, "video+testo+img", 0, 3, ""},
    {kVideoIconsCode, "clip_c", "Video tra le icone", kVideoMenuCode, "videoaudio+img+icone", 0, 4, ""},
    {kVideoLeadInCode, "intro_a", "Introduzione in video", kVideoMenuCode, "Videoaudio+menurighe", 0, 5, ""},
    {kNiloMenuCode, "nilo", "Il Nilo interattivo", kVideoMenuCode, "menurighe", 0, 6, ""},
    {kVideoFullCode, "intro_b", "Video a tutto schermo", kVideoLeadInCode, "videofull", 0, 1, ""},
    {kNiloChapterCodes[0], "nilo_c1", "Capitolo 1: le sorgenti", kNiloMenuCode, "videofull+menu", 0, 1, ""},
    {kNiloChapterCodes[1], "nilo_c2", "Capitolo 2: le cateratte", kNiloMenuCode, "videofull+menu", 0, 2, ""},
    {kNiloChapterCodes[2], "nilo_c3", "Capitolo 3: Luxor", kNiloMenuCode, "videofull+menu", 0, 3, ""},
    {kNiloChapterCodes[3], "nilo_c4", "Capitolo 4: il delta", kNiloMenuCode, "videofull+menu", 0, 4, ""},
};

// The small clip beside the text: left of the text pane (stage x 180) at the
// card video position (65, 167).
constexpr const char* kTextCardClip = "clip_t.avi";
constexpr int kTextClipW = 112, kTextClipH = 84;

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
                double fh, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    cairo_t* cr = cairo_create(s);
    rgb(cr, 0.957, 0.918, 0.835);
    cairo_paint(cr);
    rgb(cr, 0.20, 0.28, 0.40);
    cairo_rectangle(cr, 0, 0, 640, 70);
    cairo_fill(cr);
    rgb(cr, 0.996, 0.973, 0.918);
    label(cr, title, 28, 24, 46);
    if (fw > 0) {
        rgb(cr, 0.12, 0.12, 0.14);
        cairo_rectangle(cr, fx - 6, fy - 6, fw + 12, fh + 12);
        cairo_fill(cr);
    }
    rgb(cr, 0.996, 0.973, 0.918);
    cairo_rectangle(cr, 0, 456, 640, 18);
    cairo_fill(cr);
    rgb(cr, 0.478, 0.180, 0.102);
    const std::vector<std::string> shown = bar_commands(bar);
    for (const CommandLabel& c : command_bar())
        for (const std::string& stem : shown)
            if (stem == c.name) label(cr, c.caption, 11, c.x1, 469);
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
    if (!insert_rows(db, "menu",
                     {"codice_menu", "salto", "x", "y", "l", "a", "tipo_hsp", "x_roll", "y_roll", "l_roll", "a_roll",
                      "x_menu", "y_menu"},
                     {{Cell(int64_t(kVideoLeadInCode)), Cell(int64_t(kVideoFullCode)), Cell(int64_t(372)),
                       Cell(int64_t(128)), Cell(int64_t(240)), Cell(int64_t(40)), Cell(int64_t(1)), Cell(int64_t(0)),
                       Cell(int64_t(0)), Cell(int64_t(240)), Cell(int64_t(40)), Cell(int64_t(372)), Cell(int64_t(128))}},
                     error))
        return false;

    const std::string sfondi = media + "/sfondi/";
    const std::string utility = media + "/utility/";
    // The card clips play at (160, 110), 320 x 240 (INI x_video, y_video).
    if (!write_page(sfondi + "filmati_vid.bmp", "Video", BarScreen::CardAfterMenu, 160, 110, 320, 240, error) ||
        !write_page(sfondi + "clip_b_vid.bmp", "Video con i pulsanti", BarScreen::CardAfterMenu, 160, 110, 320, 240, error) ||
        !write_page(sfondi + "intro_b_sch.bmp", "Video a tutto schermo", BarScreen::CardAfterMenu, 160, 110, 320, 240, error) ||
        // The lead-in plays at (160, 120) (INI x_video_intro, y_video_intro); no command responds.
        !write_page(sfondi + "intro_a_sf0.bmp", "Introduzione in video", BarScreen::LeadIn, 160, 120, 320, 240, error) ||
        // The icon map "Il Sud in cartolina" opens with its own clip where the cards play theirs.
        !write_page(sfondi + "isole_sf0.bmp", "Il Sud in cartolina", BarScreen::LeadIn, 160, 110, 320, 240, error))
        return false;
    if (!write_button(utility + "back.bmp", 0, error) || !write_button(utility + "play.bmp", 1, error) ||
        !write_button(utility + "pausa.bmp", 2, error))
        return false;
    if (!write_chapter_window(sfondi + "nilo_rol.jpg", false, error) ||
        !write_chapter_window(sfondi + "nilo_rol2.jpg", true, error))
        return false;
    const std::string text = "<p><b>Video e testo</b></p>\n"
                             "<p>Il filmato accanto a questo testo scorre mentre la musica continua. "
                             "Alla fine, o con un clic sul filmato, la scheda mostra la sua immagine.</p>\n";
    if (!write_bytes(media + "/text/" + std::to_string(kVideoTextCode * 10 + 1) + ".atx", text, error)) return false;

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
