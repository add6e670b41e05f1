#include "startup/startup.h"

#include <cmath>
#include <cstdio>

#include "engine/screen_kinds.h"
#include "guide/guide.h"
#include "menus/curtain.h"
#include "pictures/slide_shows.h"
#include "platform/database.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/title_file.h"
#include "platform/video_decoder_api.h"
#include "platform/video_player.h"
#include "startup/ini_settings.h"
#include "startup/loaders.h"

namespace {

// Opens the media-check file for reading and closes it again.
bool media_reachable(Guide& g) { return platform::title_file_readable(g.media_root + "utility\\" + "indica.cur"); }

// Ends the program at once: nothing else runs after this.
void end_program(Guide& g) { g.rt.quit(); }

int16_t round_to_int16(double v) { return static_cast<int16_t>(platform::round_half_even(v)); }

// The files the start needs (the INI, the media-check file, the database)
// must have paths the system opens: in a folder deeper than that every file
// would read as missing. The first path too long is named, and the program ends.
bool title_path_too_long(Guide& g) {
    for (const std::string& file :
         {std::string("miravo.ini"), g.media_root + "utility\\indica.cur", g.data_folder + g.database_name + ".mdb"}) {
        const std::string path = platform::absolute_path(platform::resolve_path(file));
        if (path.size() <= platform::kMaxPathBytes) continue;
        platform::log::warn(platform::log::Channel::files, "the path of %s is too long (%zu bytes; at most %zu): %s",
                            file.c_str(), path.size(), platform::kMaxPathBytes, path.c_str());
        g.rt.message_box("Il percorso della guida è troppo lungo (" + std::to_string(path.size()) +
                             " byte; al massimo " + std::to_string(platform::kMaxPathBytes) +
                             "): spostare la guida in una cartella dal percorso più breve.",
                         g.title_text);
        return true;
    }
    return false;
}

}  // namespace

namespace check256_form {

void Form_Load(Guide& g) {
    g.title_number = 20;
    read_ini_settings(g);
    if (title_path_too_long(g)) {
        end_program(g);
        return;
    }
    // Colours of the display: 2 to the power of (bits per pixel x planes).
    double colours = std::pow(2.0, g.rt.bits_per_pixel() * g.rt.planes());
    if (colours == 256.0) {
        g.rt.message_box(g.colour_warning_line1 + "\n" + g.colour_warning_line2, g.title_text);
        end_program(g);
        return;
    }
    main_form::Form_Load(g);
}

}  // namespace check256_form

namespace main_form {

void Form_Load(Guide& g) {
    // M1, M2
    g.tilt_max = 30, g.zoom_min = 45, g.zoom_max = 90;
    g.input_ready = 0, g.print_ready = 1, g.font_scale = 1;
    // M3, M4
    read_ini_settings(g);
    g.main.BackColor = platform::rgb(0, 0, 0);
    g.main.Left = 0, g.main.Top = 0;
    // M5, M6
    g.twips_per_pixel_x = static_cast<int16_t>(g.rt.twips_per_pixel_x());
    g.twips_per_pixel_y = static_cast<int16_t>(g.rt.twips_per_pixel_y());
    read_ini_settings(g);
    // M7, M8
    g.main.Caption = g.title_text;
    g.rt.set_window_caption(g.title_text);
    g.main.Width = g.rt.screen_width_twips();
    g.main.Height = g.rt.screen_height_twips();
    g.stage_left =
        round_to_int16((g.rt.screen_width_twips() - double(platform::kStageWidth) * g.twips_per_pixel_x) / 2.0);
    // M9, M10
    g.main.Show();
    g.rt.loop().do_events();
    g.stage_top =
        round_to_int16((g.rt.screen_height_twips() - double(platform::kStageHeight) * g.twips_per_pixel_y) / 2.0);

    // M12: the media must be reachable; one message and one more try.
    if (!media_reachable(g)) {
        g.rt.message_box(g.media_missing_message, g.title_text);
        if (!media_reachable(g)) {
            end_program(g);
            return;
        }
    }

    // M13: the curtain bar and its panels; a panel picture is loaded once.
    g.main.tendina.set_FileName(g.media_root + "utility\\" + "barra.bmp");
    if (g.main.tenda1.set_FileName(g.media_root + "utility\\" + "tenda.bmp")) {
        for (auto* t : {&g.main.tenda2, &g.main.tenda3, &g.main.tenda4}) t->set_Picture(g.main.tenda1.picture());
    }

    // M14: font sizes.
    g.main.didascalia.FontSize = 8.25 * g.font_scale;
    g.main.FontSize = g.main.didascalia.FontSize;
    g.main.didaimg.FontSize = 8.25 * g.font_scale;
    g.main.numero_img.FontSize = 8.25 * g.font_scale;

    // M15
    g.music_volume = 30000;
    g.current_track = kNoTrackYet;

    // M16: the tables, each loader on its own.
    open_database(g);
    load_screen_table(g);
    load_colours_and_toolbar(g);
    load_index_entries(g);
    load_music_playlist(g);
    init_curtain_bar(g);
    if (g.services.load_album_tree) g.services.load_album_tree(g);

    // M17: sizes of the arrows and the thumb, stage pixels.
    auto size = [&](platform::Control& c, int w, int h) {
        c.Width = w * g.twips_per_pixel_x;
        c.Height = h * g.twips_per_pixel_y;
    };
    for (auto* a : {&g.main.scrollnext, &g.main.scrollprevious, &g.main.scrollnext_full, &g.main.scrollprev_full,
                    &g.main.next_scheda, &g.main.previous_scheda})
        size(*a, 6, 10);
    for (int i = 0; i < 2; ++i) {
        size(g.main.scrollup[i], 10, 6);
        size(g.main.scrolldown[i], 10, 6);
    }
    size(g.main.ascensore[0], 5, 18);

    // M18: colours of the arrows, the card title and the thumb.
    platform::Color title = g.colour_card_title;
    for (auto* a : {&g.main.scrollnext, &g.main.scrollprevious, &g.main.previous_scheda, &g.main.next_scheda,
                    &g.main.scrollnext_full, &g.main.scrollprev_full})
        a->FillColor = a->LineColor = title;
    for (int i = 0; i < 4; ++i) {
        g.main.scrollup[i].FillColor = g.main.scrollup[i].LineColor = title;
        g.main.scrolldown[i].FillColor = g.main.scrolldown[i].LineColor = title;
    }
    g.main.didascheda.ForeColor = title;
    g.main.didascheda.FontSize = 10 * g.font_scale;
    g.main.ascensore[0].BackColor = title;

    // M19
    g.main.testo[0].ZOrder(0);

    // M20 to M23: a short pause with the bars' intro flag up. The opening
    // shows play clips: the video module loads meanwhile on a thread of its
    // own (not sooner: while a module loads no thread can be started, and the
    // loads above start some, the text layout's font thread among them), and
    // the publisher's clip, when it comes first, is opened ahead, so that its
    // first picture is ready when the pause ends.
    g.bars_intro_active = 1;
    platform::preload_video_decoder(platform::default_video_module());
    if (g.publisher_clip_enabled == 1) platform::prepare_clip(g.rt.loop(), publisher_clip_path(g));
    g.rt.loop().wait_seconds(0.1);
    g.bars_intro_active = 0;

    // M24
    start_intro_chain(g);
}

// The guide has no keyboard commands. A key may scroll text pane 0 inside
// itself; when it is released the pane goes back to where the engine's own
// scroll bar shows it.
void Form_KeyDown(Guide& g, int, int) {
    platform::RichText& pane = g.main.testo[0];
    if (g.input_ready == 1 && pane.Visible) pane.PaneMode = 2;
}

void Form_KeyUp(Guide& g, int, int) {
    platform::RichText& pane = g.main.testo[0];
    if (g.input_ready == 1 && pane.Visible) {
        pane.set_ScrollTop(g.text_scroll[0]);
        pane.PaneMode = -1;
    }
    if (pane.Visible) pane.PaneMode = -1;
}

void timer_exit_Timer(Guide& g) {
    g.main.timer_exit.set_Enabled(false);
    g.current_code = -1;
    // The closing show (a silent show of the slides of code -1) ends the program.
    if (!open_kind(g, kind::slide_noaudio)) end_program(g);
}

}  // namespace main_form

void start_intro_chain(Guide& g) {
    // The publisher's clip (INI quib 1) or the logo show, then the opening
    // video; each step passes over to the next one that exists.
    if (g.publisher_clip_enabled == 1 && open_kind(g, kind::quibavi)) return;
    if (open_kind(g, kind::slide_velk)) return;
    if (open_kind(g, kind::sigla_cd_video)) return;
    open_kind(g, kind::mainmenu);
}
