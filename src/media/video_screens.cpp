#include "media/video_screens.h"

#include <algorithm>
#include <vector>

#include "engine/background.h"
#include "engine/card_navigation.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "media/hover_video_card.h"
#include "media/music.h"
#include "media/video_hooks.h"
#include "menus/hot_spots.h"
#include "menus/hover_kinds.h"
#include "menus/roll_clicks.h"
#include "menus/roll_window.h"
#include "menus/world_button.h"
#include "platform/database.h"
#include "platform/panorama.h"
#include "platform/strings.h"
#include "text/card_icons.h"
#include "text/hover_cards.h"
#include "text/text_pane.h"

namespace {

// The normal state of the control between screens.
constexpr int32_t kNormalVolume = platform::VideoPlayer::kNormalVolume;

using platform::is_one_of;

void let_events_run(Guide& g) { g.rt.loop().do_events(); }

std::string clip_path(const Guide& g, const std::string& name) { return media_path(g, "video\\" + name); }

// The row `levels` padre links above the current row; -1 when a link has no row.
int32_t ancestor_of_current(const Guide& g, int levels) {
    int32_t row = g.current_row;
    for (int i = 0; i < levels && row >= 0; ++i) row = parent_row(g, row);
    return row;
}

// The control's top-left corner at a stage pixel; its size stays.
void place_video(Guide& g, int16_t x, int16_t y) {
    platform::VideoPlayer& v = g.main.video;
    v.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    v.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
}

// Names the clip that the control plays next: a clip kept on show from an
// earlier screen is replaced by it.
void name_clip(Guide& g, const std::string& path) {
    g.main.video.set_FileName(path);
    g.clip_kept_on_show = false;
}

// Open, then play from the start. True when the clip opened.
bool start_clip(Guide& g, const std::string& path) {
    platform::VideoPlayer& v = g.main.video;
    name_clip(g, path);
    v.set_Command(platform::video_command::open);
    v.set_Command(platform::video_command::play);
    return v.Status() == 0;
}

// Opens the screen's clip ahead, off the screen, while its background comes
// in and the music fades: when the build opens and starts it, after the fade,
// the clip is open and its first picture decoded (the video module loaded,
// when it had gone), so that it plays from its first picture at once. A clip
// of another name, or none, leaves it unused.
void prepare_screen_clip(Guide& g, const std::string& path) {
    if (!path.empty()) platform::prepare_clip(g.rt.loop(), path);
}

// The control one pixel large at a stage pixel, and the clip opened there
// (play_video_at up to its play); false when another screen opened in one of its pauses.
bool open_video_at(Guide& g, const std::string& path, int16_t x, int16_t y) {
    const StillOnShow still(g);
    platform::VideoPlayer& v = g.main.video;
    v.Width = g.twips_per_pixel_x;
    v.Height = g.twips_per_pixel_y;
    let_events_run(g);
    if (!still()) return false;
    place_video(g, x, y);
    name_clip(g, path);
    let_events_run(g);
    if (!still()) return false;
    v.set_Command(platform::video_command::open);
    let_events_run(g);
    return still();
}

void release_roll(platform::ImageBox& r) {
    r.DrawMode = 1;
    r.SourceX = 0;
    r.SourceY = 0;
    r.set_Picture(nullptr);
    r.Visible = false;
}

// The position of the clips of the cards with a text or icons: the INI
// values, or (65, 167) when both are 0.
std::pair<int16_t, int16_t> card_video_place(const Guide& g) {
    if (g.card_video_x == 0 && g.card_video_y == 0) return {65, 167};
    return {g.card_video_x, g.card_video_y};
}

// ---- Opening video ----

void open_sigla_cd_video_screen(Guide& g) {
    g.input_ready = 0;
    // The logo show before it is not closed: its picture stays until the new one.
    g.screen_kind = kind::sigla_cd_video;
    prepare_screen_clip(g, clip_path(g, "sigla.avi"));
    show_background(g, media_path(g, "sfondi\\sig_sfd.bmp"), transition::blinds);
}

void build_sigla_cd_video(Guide& g) {
    const StillOnShow still(g);
    // What fades here is the logo show's sound: the music's place is kept as it was.
    FadeOutMusicOptions fade;
    fade.keep_position = false;
    fade_out_music(g, fade);
    if (!still()) return;
    place_video(g, g.opening_video_x, g.opening_video_y);
    platform::VideoPlayer& v = g.main.video;
    name_clip(g, clip_path(g, "sigla.avi"));
    let_events_run(g);
    if (!still()) return;
    v.set_Command(platform::video_command::open);
    v.set_Command(platform::video_command::play);
    let_events_run(g);
    if (!still()) return;
    // Without a clip that plays, the background stays on show until a click.
    if (v.Status() > 0) start_clip(g, clip_path(g, "cat.avi"));
    v.Visible = true;
    g.input_ready = 1;
}

void close_sigla_cd_video(Guide& g) {
    if (g.keep_mode == keep::viewer) return;
    take_clip_down(g);
}

// ---- Lead-in videos of menus ----

// The clip of a lead-in and the place of its top-left corner, by the layout key of the current row.
struct LeadInClip {
    std::string path;         // empty: no row names the clip
    int16_t x = 0, y = 0;     // stage pixels
    int32_t naming_code = 0;  // "menuvideo": the code of the row that names the clip
};

LeadInClip lead_in_clip(const Guide& g) {
    const ScreenRow& row = row_at(g, g.current_row);
    LeadInClip c;
    std::string name = row.prefisso;
    if (row.tipo == layout::menuvideo) {
        c.x = g.video_x, c.y = g.video_y;
        c.naming_code = int32_t(int64_t(g.current_code) * 10 + 1);
        const int32_t naming_row = find_screen_row(g, c.naming_code);
        // Without the row that names its clip the lead-in plays nothing and waits for a click.
        if (naming_row < 0) return c;
        name = row_at(g, naming_row).prefisso;
    } else if (row.tipo == layout::Videoaudio_menurighe) {
        c.x = g.intro_video_x, c.y = g.intro_video_y;
    } else if (row.tipo != layout::video_menuroll) {
        c.x = g.video_x, c.y = g.video_y;
    }
    c.path = clip_path(g, name + ".avi");
    return c;
}

void open_sigla_video(Guide& g) {
    if (!begin_open(g, kind::sigla_video)) return;
    set_toolbar_labels(g, toolbar::lead_in);
    prepare_screen_clip(g, lead_in_clip(g).path);
    show_background(g, sfondi(g, row_at(g, g.current_row).prefisso, "_sf0.bmp"), transition::blinds);
}

void build_sigla_video(Guide& g) {
    const StillOnShow still(g);
    mark_visited(g);
    const LeadInClip clip = lead_in_clip(g);
    if (row_at(g, g.current_row).tipo == layout::menuvideo) {
        g.hovered_target = clip.naming_code;
        g.target_row = find_screen_row(g, clip.naming_code);
    }
    fade_out_music(g);
    if (!still()) return;
    place_video(g, clip.x, clip.y);
    if (!clip.path.empty()) {
        start_clip(g, clip.path);
        g.main.video.Visible = true;
    }
    g.intro_played = 0;
    g.input_ready = 1;
}

void close_sigla_video(Guide& g) {
    platform::VideoPlayer& v = g.main.video;
    v.set_Command(platform::video_command::stop);
    const std::string& key = layout_key(g, g.current_row);
    // With keep::viewer the stopped clip of "Brund" lead-ins stays on show until the icon menu is built.
    if (g.keep_mode != keep::viewer || is_one_of(key, {layout::Videoaudio_menurighe, layout::menuvideo}))
        take_clip_down(g);
    else
        g.clip_kept_on_show = true;
    v.set_SizeMode(1);
    v.set_Volume(kNormalVolume);
}

// ---- Video card ----

void open_scheda_video(Guide& g) {
    if (!begin_open(g, kind::scheda_video)) return;
    const ScreenRow& own = row_at(g, g.current_row);
    const std::string& key = own.tipo;
    int levels = 0;
    const char* suffix = "_sch.bmp";
    if (key == layout::video) {
        levels = 1, suffix = "_vid.bmp";
    } else if (key == layout::video_pulsanti) {
        g.target_row = ancestor_of_current(g, 1);  // looked up, but the picture is the card's own
        suffix = "_vid.bmp";
    } else if (key == layout::menu_video_pulsanti) {
        levels = 1, suffix = "_sfd.bmp";
    } else if (key == layout::video_testopadre) {
        const int32_t parent = ancestor_of_current(g, 1);
        if (parent >= 0) g.hovered_target = row_at(g, parent).padre;
        levels = 2;
    } else if (key == layout::videoaudio_menupadre) {
        levels = 2, suffix = "_sfd.jpg";
    } else if (key == layout::videoaudio_menunonno) {
        levels = 3, suffix = "_sfd.jpg";
    }
    prepare_screen_clip(g, clip_path(g, own.prefisso + ".avi"));
    std::string prefisso = own.prefisso;
    if (levels > 0) {
        // An ancestor missing from the screen table: the card's own picture of the same kind.
        const int32_t bg = ancestor_of_current(g, levels);
        if (bg >= 0) {
            g.target_row = bg;
            prefisso = row_at(g, bg).prefisso;
        }
    }
    show_background(g, sfondi(g, prefisso, suffix), transition::stripes);
}

// The grandparent's menu with the card's item lit ("videoaudio+menupadre").
void show_grandparent_menu_pieces(Guide& g) {
    const int32_t parent = ancestor_of_current(g, 1);
    const int32_t grandparent = ancestor_of_current(g, 2);
    g.hovered_target = row_at(g, g.current_row).padre;
    g.target_row = parent;
    // Pieces kept from the screen before go unless the menu has an item for the card.
    g.main.fx_roll1.Visible = false;
    g.main.fx_roll2.Visible = false;
    if (parent < 0 || grandparent < 0) return;
    platform::RecordSet& d = g.Data2;
    d.query("select * from menu where codice_menu=" + platform::sql_num(row_at(g, parent).padre));
    g.target_row = grandparent;
    forms::MainForm& m = g.main;
    m.fx_roll1.DrawMode = 0;
    m.fx_roll2.DrawMode = 0;
    m.fx_roll3.DrawMode = 0;
    const std::string& p = row_at(g, grandparent).prefisso;
    m.fx_roll1.set_FileName(sfondi(g, p, "_rol1.jpg"));
    m.fx_roll2.set_FileName(sfondi(g, p, "_rol2.jpg"));
    // The parent's item, lit by its own piece while the pointer is over it.
    m.fx_roll3.set_FileName(sfondi(g, p, "_rol1.jpg"));
    d.FindFirst("salto=" + platform::sql_num(row_at(g, parent).codice));
    if (!d.NoMatch())
        if (auto w = roll_window_of(g, d, "x_menu", "y_menu")) apply_roll_window(m.fx_roll3, *w);
    m.fx_roll3.Visible = false;
    // No row for the card: the pieces stay hidden.
    d.FindFirst("salto=" + platform::sql_num(g.current_code));
    if (d.NoMatch()) return;
    if (auto w = roll_window_of(g, d, "x_menu", "y_menu")) apply_roll_window(m.fx_roll1, *w);
    auto x2 = d.Fields("x2_roll").try_int16(), y2 = d.Fields("y2_roll").try_int16();
    auto l2 = d.Fields("l2_roll").try_int16(), a2 = d.Fields("a2_roll").try_int16();
    auto xm = d.Fields("x2_menu").try_int16(), ym = d.Fields("y2_menu").try_int16();
    if (x2 && y2 && l2 && a2 && xm && ym) {
        RollWindow w;
        w.source_x = *x2, w.source_y = *y2;
        w.left = int32_t(*xm) * g.twips_per_pixel_x + g.stage_left;
        w.top = int32_t(*ym) * g.twips_per_pixel_y + g.stage_top;
        w.width = int32_t(*l2) * g.twips_per_pixel_x;
        w.height = int32_t(*a2) * g.twips_per_pixel_y;
        apply_roll_window(m.fx_roll2, w);
    }
}

// Of the pieces lit by a panorama left for this card with its viewer kept,
// the grandparent's menu lights the card's own item instead and the
// great-grandparent's page keeps them; every other card has them taken down.
bool card_takes_kept_pieces(const Guide& g) {
    return is_one_of(current_layout_key(g), {layout::videoaudio_menupadre, layout::videoaudio_menunonno});
}

void load_transport_buttons(Guide& g) {
    static const char* const kPictures[] = {"back.bmp", "play.bmp", "pausa.bmp"};
    static const int16_t kX[] = {505, 527, 527};
    for (int i = 1; i <= 3; ++i) {
        platform::ImageBox& b = g.main.icona_app.load(i);
        b.set_FileName(media_path(g, std::string("utility\\") + kPictures[i - 1]));
        b.Left = int32_t(kX[i - 1]) * g.twips_per_pixel_x + g.stage_left;
        b.Top = 357 * g.twips_per_pixel_y + g.stage_top;
        b.Visible = i != 2;
        b.ZOrder(0);
    }
    g.video_buttons_loaded = 1;
}

void build_scheda_video(Guide& g) {
    const StillOnShow still(g);
    mark_visited(g);
    forms::MainForm& m = g.main;
    // The hot spots load between the volume ramp and the stop of the sound.
    fade_out_music(g, {.keep_position = true, .after_fade = [&g] { load_hot_spot_table(g); }});
    if (!still()) return;
    g.hovered_target = -1;
    const ScreenRow& row = row_at(g, g.current_row);
    const std::string key = row.tipo;

    if (is_one_of(key,
                  {layout::video, layout::video_testopadre, layout::video_pulsanti, layout::menu_video_pulsanti})) {
        m.didascalia.ForeColor = g.colour_caption_unvisited;
        m.didascalia.set_Caption(row.testo);
        m.didascalia.Alignment = 0;
        m.didascalia.Left = kCardTitleX * g.twips_per_pixel_x + g.stage_left;
        m.didascalia.Top = kCardTitleY * g.twips_per_pixel_y + g.stage_top;
        m.didascalia.Visible = true;
    }
    if (key == layout::video_testopadre && g.keep_mode != keep::viewer) {
        g.hovered_target = row.padre;
        g.target_row = ancestor_of_current(g, 1);
        place_card_text_pane(g);
        load_text_pane(g, text_document_path(g, int64_t(g.hovered_target) * 10 + 1));
        m.testo[0].Visible = true;
        setup_text_scrollbar(g);
    }
    if (key == layout::videoaudio_menupadre) show_grandparent_menu_pieces(g);
    if (key == layout::video_pulsanti || key == layout::menu_video_pulsanti) load_transport_buttons(g);

    place_video(g, g.video_x, g.video_y);
    if (!start_clip(g, clip_path(g, row.prefisso + ".avi"))) start_clip(g, clip_path(g, "cat.avi"));
    m.video.Visible = true;

    if (m.panorama.Visible) {
        // A panorama kept on show by the way in goes now.
        m.panorama.Visible = false;
        let_events_run(g);
        if (!still()) return;
        if (g.panorama_handle >= 0) platform::GX_Distruggi();
    }
    g.input_ready = 1;
    g.keep_mode = keep::nothing;
    g.intro_played = 0;
}

void close_scheda_video(Guide& g) {
    forms::MainForm& m = g.main;
    hide_card_navigation(g);
    set_cursor_default(g, m);
    // The text pane is kept for a screen that shows it on (the parent's card, a video card); a
    // panorama shows none and never clears one, so it would stay over the panorama and after it.
    if (g.keep_mode != keep::viewer || g.opening_kind == kind::panorama) clear_text_pane(g);
    if (g.video_buttons_loaded == 1) {
        for (int i = 1; i <= 3; ++i) m.icona_app.unload(i);
        g.video_buttons_loaded = 0;
    }
    m.didascalia.Visible = false;
    m.didascalia.set_Caption("");
    m.video.set_Command(platform::video_command::stop);
    if (g.keep_mode != keep::viewer) {
        take_clip_down(g);
        m.video.set_Volume(kNormalVolume);
        m.video.set_SizeMode(1);
    } else {
        g.clip_kept_on_show = true;
        if (g.section_changed != 1) return;  // the stopped clip and the roll-over pieces stay
    }
    release_roll(m.fx_roll1);
    release_roll(m.fx_roll2);
    m.fx_roll3.SourceX = 0;
    m.fx_roll3.SourceY = 0;
    m.fx_roll3.Visible = false;
    m.fx_roll3.set_Picture(nullptr);
}

// ---- Video cards with a text ----

// Opens a text kind or the icon kind: the own row's picture for the "+sfd"
// keys of the text kinds, the parent's otherwise.
void open_video_card(Guide& g, const char* kind_name, bool own_background, const char* suffix) {
    if (!begin_open(g, kind_name)) return;
    std::string prefisso = row_at(g, g.current_row).prefisso;
    prepare_screen_clip(g, clip_path(g, prefisso + ".avi"));
    if (!own_background) {
        const int32_t parent = ancestor_of_current(g, 1);
        if (parent >= 0) {
            g.target_row = parent;
            prefisso = row_at(g, parent).prefisso;
        }
    }
    show_background(g, sfondi(g, prefisso, suffix), transition::stripes);
}

void open_scheda_videoaudiotestoimg(Guide& g) {
    const bool own = is_one_of(layout_key(g, g.current_row),
                               {layout::videoaudio_testo_img_sfd, layout::videoaudiotesto_testo_img_sfd});
    open_video_card(g, kind::scheda_videoaudiotestoimg, own, "_sch.bmp");
}

void open_scheda_videotestoimg(Guide& g) {
    const bool own = layout_key(g, g.current_row) == layout::video_testo_img_sfd;
    open_video_card(g, kind::scheda_videotestoimg, own, "_sch.bmp");
}

void open_videoaudio_icone(Guide& g) { open_video_card(g, kind::videoaudio_icone, false, "_sfd.bmp"); }

void build_video_text_card(Guide& g, bool music_off) {
    const StillOnShow still(g);
    mark_visited(g);
    if (music_off)
        fade_out_music(g);
    else
        play_background_music(g);
    if (!still()) return;
    load_hot_spot_table(g);
    // The audio kind reached from its own text card (keep::viewer) keeps that card's text and arrows.
    const bool own_text = !music_off || g.keep_mode != keep::viewer;
    if (own_text) {
        place_card_text_pane(g);
        load_text_pane(g, text_document_path(g, int64_t(g.current_code) * 10 + 1));
        let_events_run(g);
        if (!still()) return;
        g.main.testo[0].Visible = true;
        setup_text_scrollbar(g);
        let_events_run(g);
        if (!still()) return;
    }
    const auto [x, y] = card_video_place(g);
    if (!play_video_at(g, clip_path(g, row_at(g, g.current_row).prefisso + ".avi"), x, y)) return;
    let_events_run(g);
    if (!still()) return;
    load_card_sequence(g);
    if (own_text) place_card_navigation(g);
    show_mondo_button(g);
    if (!still()) return;
    g.intro_played = 0;
    g.input_ready = 1;
}

void build_scheda_videoaudiotestoimg(Guide& g) { build_video_text_card(g, true); }
void build_scheda_videotestoimg(Guide& g) { build_video_text_card(g, false); }

void close_video_text_card(Guide& g) {
    forms::MainForm& m = g.main;
    if (g.keep_mode != keep::viewer) {
        clear_text_pane(g);
        m.timer_mondo.set_Enabled(false);
        hide_card_navigation(g);
        m.didascheda.set_Caption("");
        m.didascheda.Visible = false;
    }
    take_clip_down(g);
}

// ---- Icon card with a clip ----

void build_videoaudio_icone(Guide& g) {
    const StillOnShow still(g);
    forms::MainForm& m = g.main;
    mark_visited(g);
    load_hot_spot_table(g);
    load_card_sequence(g);
    const int32_t parent = ancestor_of_current(g, 1);
    m.fx_roll2.DrawMode = 0;
    if (parent >= 0) m.fx_roll2.set_FileName(sfondi(g, row_at(g, parent).prefisso, "_rol.bmp"));
    let_events_run(g);
    if (!still()) return;
    platform::RecordSet& d = g.Data1;
    d.query("select * from menu where codice_menu=" + platform::sql_num(row_at(g, g.current_row).padre));
    // No item for the card: no window is lit and the hover has none to go back to.
    g.idle_roll = RollWindow{};
    d.FindFirst("salto=" + platform::sql_num(g.current_code));
    if (!d.NoMatch()) {
        if (auto w = roll_window_of(g, d, "x_menu", "y_menu")) {
            apply_roll_window(m.fx_roll2, *w);
            g.idle_roll = *w;
        }
    }
    fade_out_music(g);
    if (!still()) return;
    const auto [x, y] = card_video_place(g);
    if (!play_video_at(g, clip_path(g, row_at(g, g.current_row).prefisso + ".avi"), x, y)) return;
    let_events_run(g);
    if (!still()) return;
    show_mondo_button(g);
    if (!still()) return;
    g.intro_played = 0;
    g.input_ready = 1;
}

void close_videoaudio_icone(Guide& g) {
    take_clip_down(g);
    release_roll(g.main.fx_roll2);
}

// ---- Interactive video menu ----

void open_scheda_videomenu(Guide& g) {
    if (!begin_open(g, kind::scheda_videomenu)) return;
    const StillOnShow still(g);
    mark_visited(g);
    forms::MainForm& m = g.main;
    platform::VideoPlayer& v = m.video;
    fade_out_music(g);
    if (!still()) return;
    v.DeviceMode = 2;
    v.DeviceType = "MPEGVIDEO";
    v.set_SizeMode(2);
    place_on_stage(g, v, 0, 0, platform::kStageWidth, platform::kStageHeight);

    g.target_row = find_screen_row(g, row_at(g, g.current_row).padre);
    // Without the parent's row there is no clip: the screen stays usable without one.
    const std::string prefisso = g.target_row >= 0 ? row_at(g, g.target_row).prefisso : std::string();
    bool clip_opened = false;
    if (!prefisso.empty()) {
        const std::string clip = clip_path(g, prefisso + ".mpg");
        name_clip(g, clip);
        let_events_run(g);
        if (!still()) return;
        v.set_Command(platform::video_command::open);
        let_events_run(g);
        if (!still()) return;
        clip_opened = v.Status() == 0;
        if (!clip_opened) {
            // A clip that is missing or cannot be played is said; the
            // background and its command bar stay on show and answer.
            g.rt.message_box((clip.empty() ? prefisso + ".mpg" : clip) + " mancante", g.title_text);
            if (!still()) return;
        }
    }
    platform::RecordSet& d = g.Data1;
    d.query("select * from video_nilo order by frame");
    if (clip_opened) {
        v.set_Command(platform::video_command::pause);
        d.FindFirst("salto=" + platform::sql_num(g.current_code));
        // Arriving from another section, or with no chapter for this row: the start of the clip.
        v.SeekFrame = g.section_changed == 1 || d.NoMatch() ? 0 : d.Fields("frame").int32();
        v.set_Command(platform::video_command::play_from);
        v.Visible = true;
        let_events_run(g);
        if (!still()) return;
    }
    g.video_paused = 0;

    // The background goes, so that the next screen loads its own afresh; it
    // stays on show when there is no clip to cover it.
    if (clip_opened) {
        m.Cls();
        m.sfondo.set_Picture(nullptr);
    }
    g.background_path.clear();

    if (!prefisso.empty()) {
        m.finestrazoom.set_FileName(sfondi(g, prefisso, "_rol.jpg"));
        m.zoom.set_FileName(sfondi(g, prefisso, "_rol2.jpg"));
    }
    m.zoom.DrawMode = 0;
    d.MoveFirst();
    m.finestrazoom.Left = g.stage_left;
    m.finestrazoom.Top = g.stage_top;
    m.finestrazoom.Width = m.finestrazoom.PictureWidth() * g.twips_per_pixel_x;
    m.finestrazoom.Height = m.finestrazoom.PictureHeight() * g.twips_per_pixel_y;
    wait_seconds(g, 1);
    if (!still()) return;
    if (g.section_changed == 1) {
        // On arrival from another section the chapter titles show for four seconds.
        m.finestrazoom.Visible = true;
        g.rt.set_focus(&m.finestrazoom);
        wait_seconds(g, 4);
        if (!still()) return;
        m.finestrazoom.Visible = false;
    }
    // At most 21 chapters: the rows past them are not chapters.
    g.video_chapter_count = 0;
    for (d.MoveFirst(); !d.Eof() && g.video_chapter_count < int16_t(g.video_chapter_frames.size()); d.MoveNext())
        g.video_chapter_frames[size_t(g.video_chapter_count++)] = d.Fields("frame").int32();
    d.MoveFirst();
    m.timer_mondo.set_Interval(500);
    m.timer_mondo.set_Enabled(true);
    g.section_changed = 0;
    g.input_ready = 1;
}

void close_scheda_videomenu(Guide& g) {
    forms::MainForm& m = g.main;
    platform::VideoPlayer& v = m.video;
    v.set_Command(platform::video_command::stop);
    v.Visible = false;
    v.set_Command(platform::video_command::close);
    v.set_FileName("");
    v.set_Volume(kNormalVolume);
    v.DeviceMode = 0;
    v.DeviceType.clear();
    v.set_SizeMode(1);
    m.timer_mondo.set_Enabled(false);
    m.finestrazoom.Visible = false;
    m.zoom.Visible = false;
    m.finestrazoom.set_FileName("");
    m.zoom.set_FileName("");
    m.zoom.DrawMode = 1;
}

// ---- The publisher's clip, played for the opening shows ----

bool play_publisher_clip(Guide& g, const std::string& path) { return start_clip(g, path); }

void stop_publisher_clip(Guide& g) {
    take_clip_down(g);
    g.main.video.set_Volume(kNormalVolume);
}

}  // namespace

void take_clip_down(Guide& g) {
    platform::VideoPlayer& v = g.main.video;
    v.Visible = false;
    v.set_Command(platform::video_command::stop);
    v.set_Command(platform::video_command::close);
    v.set_FileName("");
    g.clip_kept_on_show = false;
}

bool play_video_at(Guide& g, const std::string& path, int16_t x, int16_t y) {
    platform::VideoPlayer& v = g.main.video;
    if (!open_video_at(g, path, x, y)) return false;
    v.set_Command(platform::video_command::play);
    v.Visible = true;
    return true;
}

void register_video_kinds(Guide& g) {
    // The moves of the clips' routes.
    using M = VideoMove;
    // The video card's clip: before a panorama it leads to it; the card with
    // its own buttons stays at the clip's end; any other goes up to its parent.
    const std::vector<VideoRoute> card_routes = {
        {{layout::videoaudio_panorama}, M::kPanorama, M::kPanorama},
        {{layout::video_pulsanti, layout::menu_video_pulsanti}, M::kNothing, M::kUpFromCard},
        {{}, M::kUpFromCard, M::kUpFromCard}};
    // The clip's end or a click on a video card with a text: the text card of
    // the row, which keeps this card's text.
    const std::vector<VideoRoute> text_card_routes = {
        {{layout::video_testo_img, layout::video_testo_img_sfd, layout::slide_video_testo_img},
         M::kTextCard,
         M::kTextCard}};
    register_screen_kind(g, kind::sigla_cd_video,
                         {.open = open_sigla_cd_video_screen,
                          .build = build_sigla_cd_video,
                          .close = close_sigla_cd_video,
                          .window_click = [](Guide& gg) { open_kind(gg, kind::mainmenu); },
                          .load_background = load_opening_video_background,
                          .hover = cursor_rule_hand,
                          .running_show = [](const Guide&) { return true; },
                          .video_routes = {{{}, M::kMainMenu, M::kMainMenu}},
                          .clip_hover = hand_on_move});
    register_screen_kind(g, kind::sigla_video,
                         {.open = open_sigla_video,
                          .build = build_sigla_video,
                          .close = close_sigla_video,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row_without_intro,
                          .restore_opens = lead_in_reopens,
                          .window_click = [](Guide& gg) { open_after_lead_in(gg); },
                          .keeps_background_control = lead_in_video_keeps_background,
                          .hover = cursor_rule_hand,
                          .video_routes = {{{layout::video_menuroll, layout::Videoaudio_menurighe}, M::kMenu, M::kMenu},
                                           {{layout::Brund_menu, layout::Brund_mappamenuicone, layout::menuvideo},
                                            M::kIconMenu,
                                            M::kIconMenuClicked}},
                          .clip_hover = hand_on_move});
    register_screen_kind(g, kind::scheda_video,
                         {.open = open_scheda_video,
                          .build = build_scheda_video,
                          .close = close_scheda_video,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .window_click = [](Guide& gg) { click_icon_screen(gg, false); },
                          .hover = hover_video_card,
                          .roll1_click = [](Guide& gg) { open_hovered_ancestor(gg); },
                          // The lit item answers the pointer as the window would, so that the
                          // item under the pointer, not one lit before, is what a click opens.
                          .roll1_move = roll1_move_as_window,
                          // The second piece may lie inside the item it lights: it answers as the first.
                          .roll2_click = [](Guide& gg) { open_hovered_ancestor(gg); },
                          .roll2_move = roll2_move_as_window,
                          // The parent's piece lies over the parent's item: its click opens it. A
                          // move over it reaches the window too: the pointer may come onto it
                          // straight from the panorama's box, which remembers a target of its own.
                          .roll3_click = [](Guide& gg) { open_hovered_ancestor(gg); },
                          .roll3_move = roll3_move_as_window,
                          .icon_click = video_button_Click,
                          .icon_move = video_button_MouseMove,
                          .viewer_may_be_kept = true,
                          .takes_kept_viewer = true,  // the build takes a kept panorama's box down
                          .takes_kept_pieces = card_takes_kept_pieces,
                          .video_routes = card_routes,
                          .clip_hover = main_form::video_card_video_MouseMove});
    register_screen_kind(g, kind::scheda_videoaudiotestoimg,
                         {.open = open_scheda_videoaudiotestoimg,
                          .build = build_scheda_videoaudiotestoimg,
                          .close = close_video_text_card,
                          .save_history = save_card_view,
                          .restore_history = restore_card_text_and_picture,
                          .hover = hover_card_default,
                          .text_links = LinkRule::OpenCards,
                          // The clip's end or a click: the text card of the row, this card's text kept.
                          .video_routes = {{{layout::videoaudioicona_testo_img, layout::videoaudio_testo_img,
                                             layout::videoaudiotesto_testo_img, layout::videoaudio_testo_img_sfd,
                                             layout::videoaudiotesto_testo_img_sfd, layout::slide_videoaudio_testo_img},
                                            M::kTextCard,
                                            M::kTextCard}},
                          .clip_hover = hand_on_move});
    register_screen_kind(g, kind::scheda_videotestoimg,
                         {.open = open_scheda_videotestoimg,
                          .build = build_scheda_videotestoimg,
                          .close = close_video_text_card,
                          .save_history = save_card_view,
                          .restore_history = restore_card_text_and_picture,
                          .hover = hover_card_default,
                          .text_links = LinkRule::OpenCards,
                          .video_routes = text_card_routes,
                          .clip_hover = hand_on_move});
    register_screen_kind(g, kind::videoaudio_icone,
                         {.open = open_videoaudio_icone,
                          .build = build_videoaudio_icone,
                          .close = close_videoaudio_icone,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          .hover = hover_noroll_lit_item,
                          // The lit item of the parent's menu.
                          .roll2_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll2_move = roll2_move_as_window,
                          // The clip's end or a click: the picture-menu card of the row.
                          .video_routes = {{{layout::videoaudio_img_icone}, M::kIconCard, M::kIconCard}},
                          .clip_hover = hand_on_move});
    register_screen_kind(g, kind::scheda_videomenu,
                         {.open = open_scheda_videomenu,
                          .close = close_scheda_videomenu,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .pointer_off_stage = [](Guide& gg) { gg.main.finestrazoom.Visible = false; },
                          // The zoom window holds the chapter titles, zoom the lit one.
                          .zoom_click = main_form::videomenu_zoom_Click,
                          .zoom_move = main_form::videomenu_zoom_MouseMove,
                          .zoom_window_move = main_form::videomenu_finestrazoom_MouseMove,
                          .chapter_timer = main_form::videomenu_chapter_tick,
                          // A click pauses or resumes the clip; at its end the main menu.
                          .video_routes = {{{}, M::kMainMenu, M::kPauseResume}},
                          .clip_hover = main_form::videomenu_video_MouseMove});
    g.services.play_clip = play_publisher_clip;
    g.services.stop_clip = stop_publisher_clip;
    // A stopped clip kept into the next screen (the text of a "video+testopadre" card's
    // parent, an icon menu after its lead-in) goes when that screen is left.
    g.services.drop_kept_clip = [](Guide& gg) {
        if (gg.clip_kept_on_show) take_clip_down(gg);
    };
}
