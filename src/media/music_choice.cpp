/*
 * Runs the music-choice screen: track labels that build the playlist, three command labels, and a
 * volume knob dragged along a bar. register_music_choice_kind puts open, build, close and hover
 * into the screen-kind table, and sends every icon-row mouse event to the knob handlers.
 * build_scelta_musica loads labels 1..n and n+1..n+3, fills the track labels from the table
 * musica, and places the knob from the sound control's volume. close_scelta_musica unloads these
 * labels again. Clicks edit playlist and playlist_length, which hover and play_next_track read.
 * Releasing the knob turns its position into music_volume.
 */
#include "media/music_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "guide/guide.h"
#include "platform/labels.h"
#include "platform/log.h"

namespace {

constexpr platform::Color kWhite = platform::rgb(255, 255, 255);
constexpr int16_t kBarLeft = 331;   // stage x where the volume bar starts
constexpr int16_t kBarRight = 600;  // the knob's right edge stays left of this
// Stage y shared by the knob and the volume bar.
constexpr int16_t kBarTop = 16;

// The number of track labels: music_track_count held between 0 and four less than music_titles'
// size. For example, a size of 15 and a count of 20 give 11.
int16_t track_count(const Guide& g) {
    return static_cast<int16_t>(std::clamp<int>(g.music_track_count, 0, int(g.music_titles.size()) - 4));
}

// Stage pixels of a control's left edge.
int16_t stage_x(const Guide& g, const platform::Control& c) {
    return static_cast<int16_t>((c.Left - g.stage_left) / g.twips_per_pixel_x);
}

// Sets EffectOn and EffectStyle together: 1 lights the label, 0 leaves it plain.
void set_highlight(platform::CaptionLabel& l, int on) { l.EffectOn = l.EffectStyle = on; }

// Places a label at a stage corner, keeping its own (automatic) size.
void place_label(Guide& g, platform::CaptionLabel& l, int16_t x, int16_t y) {
    l.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    l.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
}

int16_t stage_number(const platform::Value& v) {
    // Rounds the field to the nearest integer and clamps it into int16, so an out-of-range
    // coordinate such as 40000 becomes 32767 instead of wrapping.
    return static_cast<int16_t>(std::clamp(std::lround(v.dbl()), -32768L, 32767L));
}

}  // namespace

// For example, position 3 and title "Rain" give " 3: Rain".
std::string numbered_track_caption(int16_t position, const std::string& title) {
    return " " + std::to_string(position) + ": " + title;
}

// A straight-line map from volume to knob x, floored. Volume 5000 gives x 338, and 60000 gives 338
// + 260 = 598. Volume 30000 gives floor(118.18) = 118, so x 456.
int16_t knob_x_for_volume(int32_t volume) {
    const double d = std::floor((260.0 / 55000.0) * double(volume - 5000));
    return static_cast<int16_t>(std::clamp(338.0 + d, -32768.0, 32767.0));
}

int32_t volume_for_knob_x(int16_t x) {
    // The nearest whole number (a half to the even one), inside the sound control's range.
    const double v = platform::round_half_even(double(x - kBarLeft) * 60000.0 / 260.0 + 5000.0);
    return static_cast<int32_t>(std::clamp(v, 0.0, double(platform::SoundPlayer::kMaxVolume)));
}

void open_scelta_musica(Guide& g) { open_fixed_screen(g, kind::scelta_musica, toolbar::music_choice, "musica.bmp"); }

void build_scelta_musica(Guide& g) {
    forms::MainForm& m = g.main;
    const int16_t n = track_count(g);
    // Taken before the music starts, because the fade's waits let other events run.
    const StillOnShow still(g);
    play_background_music(g);
    if (!still()) return;  // another screen opened during the fade

    // Each track label starts hidden and unlit. It becomes visible only when a row of musica names
    // it.
    for (int i = 1; i <= n; ++i) {
        platform::CaptionLabel& l = m.labelmusica.load(i);
        l.AutoSize = true;
        l.FontSize = 10.0 * g.font_scale;
        l.Height = 15 * g.twips_per_pixel_y;
        l.ForeColor = kWhite;
        l.EffectColor = platform::rgb(0, 0, 0);
        set_highlight(l, 0);
        l.Visible = false;
    }
    for (int i = n + 1; i <= n + 3; ++i) {
        platform::CaptionLabel& l = m.labelmusica.load(i);
        l.AutoSize = true;
        l.Height = 15 * g.twips_per_pixel_y;
        l.ForeColor = kWhite;
    }

    // The roll-over marker: one 24 x 24 cell of its column.
    m.fx_roll1.DrawMode = 0;
    m.fx_roll1.set_FileName(media_path(g, "sfondi\\mus_rol.bmp"));
    m.fx_roll1.Width = 24 * g.twips_per_pixel_x;
    m.fx_roll1.Height = 24 * g.twips_per_pixel_y;
    m.fx_roll1.SourceX = 0;

    // The knob and the bar that ends where the knob begins.
    platform::ImageBox& knob = m.icona_app[0];
    // The bar is as wide as the gap between kBarLeft and the knob. For example, volume 30000 puts
    // the knob at 456, so the bar is 125 pixels wide.
    const int16_t knob_x = knob_x_for_volume(m.SoundPlayer1.Volume());
    knob.set_FileName(media_path(g, "utility\\nota.bmp"));
    knob.Top = int32_t(kBarTop) * g.twips_per_pixel_y + g.stage_top;
    knob.Left = int32_t(knob_x) * g.twips_per_pixel_x + g.stage_left;
    m.fx_roll2.Top = knob.Top;
    m.fx_roll2.Left = int32_t(kBarLeft) * g.twips_per_pixel_x + g.stage_left;
    m.fx_roll2.Width = std::max(0, knob_x - kBarLeft) * g.twips_per_pixel_x;
    knob.Visible = true;
    knob.ZOrder(0);
    m.fx_roll2.DrawMode = 0;
    m.fx_roll2.set_FileName(media_path(g, "utility\\volume.bmp"));
    m.fx_roll2.Width = std::max(0, knob_x - kBarLeft) * g.twips_per_pixel_x;
    m.fx_roll2.Height = m.fx_roll2.PictureHeight() * g.twips_per_pixel_y;
    m.fx_roll2.SourceX = m.fx_roll2.SourceY = 0;
    m.fx_roll2.Visible = true;

    // The clear, remove-last and empty labels.
    const std::string captions[3] = {g.caption_reset, g.caption_clear, ""};
    for (int k = 0; k < 3; ++k) {
        platform::CaptionLabel& l = m.labelmusica[n + 1 + k];
        l.FontSize = 10.0 * g.font_scale;
        l.ForeColor = kWhite;
        l.set_Caption(captions[k]);
    }
    double reset_w = 0, reset_h = 0;
    // The remove-last label sits 100 pixels past the end of the clear caption, measured in the
    // window's font. A measured width of 60 puts it at x 210.
    platform::measure_text(g.caption_reset, m.FontName, m.FontSize, m.FontBold, false, 0, reset_w, reset_h);
    place_label(g, m.labelmusica[n + 1], 50, 440);
    place_label(g, m.labelmusica[n + 2], static_cast<int16_t>(50 + std::lround(reset_w) + 100), 440);
    place_label(g, m.labelmusica[n + 3], 290, 7);
    for (int k = 1; k <= 3; ++k) m.labelmusica[n + k].Visible = true;

    // Every label starts marked chosen. Until the clear label resets the marks to 0, a click on a
    // track adds nothing and the hover lights nothing.
    for (int i = 1; i <= n; ++i) g.music_label_chosen[i] = 1;

    // One label per row of musica, numbered when its track is in the playlist.
    platform::RecordSet& d = g.Data1;
    if (!d.query("musica")) {
        platform::log::warn(platform::log::Channel::data, "table musica cannot be read (%s)", d.error().c_str());
    } else {
        // row counts only for the log messages.
        for (size_t row = 1; !d.Eof(); d.MoveNext(), ++row) {
            const auto ordine = d.Fields("ordine").try_int16();
            const auto codice = d.Fields("codice").try_int16();
            // A row whose ordine or codice cannot be read, or whose ordine lies outside 1..n, is
            // skipped, and its label stays hidden.
            if (!ordine || !codice || *ordine < 1 || *ordine > n) {
                platform::log::warn(platform::log::Channel::data,
                                    "table musica, row %zu: no track label for it; skipped", row);
                continue;
            }
            const int k = *ordine;
            const std::string title = d.Fields("musica").str();
            platform::CaptionLabel& l = m.labelmusica[k];
            l.set_Caption(title);
            place_label(g, l, stage_number(d.Fields("x_dida")), stage_number(d.Fields("y_dida")));
            l.Visible = true;
            g.music_label_x[k] = stage_number(d.Fields("x_sfd"));
            g.music_label_y[k] = stage_number(d.Fields("y_sfd"));
            g.music_titles[k] = title;
            g.music_label_tracks[k] = *codice;
            // The loop numbers the label with the last playlist position that holds its code. It
            // reads no further than the playlist's size.
            for (int p = 1; p <= g.playlist_length && p < int(g.playlist.size()); ++p)
                if (g.playlist[p] == *codice) l.set_Caption(numbered_track_caption(int16_t(p), title));
        }
    }
    for (int i = 1; i <= n; ++i) m.labelmusica[i].ForeColor = kWhite;

    g.intro_played = 0;
    // Clicks count only once the labels are complete.
    g.input_ready = 1;
}

void close_scelta_musica(Guide& g) {
    forms::MainForm& m = g.main;
    m.icona_app[0].Visible = false;
    m.icona_app[0].set_FileName("");
    // Uses track_count again, so music_track_count must not change between build and close, or
    // other labels would be unloaded.
    for (int i = 1; i <= track_count(g) + 3; ++i) m.labelmusica.unload(i);
    for (platform::ImageBox* b : {&m.fx_roll1, &m.fx_roll2}) {
        b->Visible = false;
        // Both roll-over boxes get back the draw mode and source cell they have outside this
        // screen.
        b->DrawMode = 1;
        b->SourceX = b->SourceY = 0;
        b->set_FileName("");
    }
}

void register_music_choice_kind(Guide& g) {
    // The track chosen here plays from its start.
    register_screen_kind(g, kind::scelta_musica,
                         {.open = open_scelta_musica,
                          .build = build_scelta_musica,
                          .close = close_scelta_musica,
                          .hover = hover_scelta_musica,
                          // Every element of the icon row works the volume knob icona_app(0).
                          .icon_press = [](Guide& gg, int, int b, int s, float x,
                                           float y) { main_form::music_knob_MouseDown(gg, b, s, x, y); },
                          .icon_move = [](Guide& gg, int, int b, int s, float x,
                                          float y) { main_form::music_knob_MouseMove(gg, b, s, x, y); },
                          .icon_release = [](Guide& gg, int, int b, int s, float x,
                                             float y) { main_form::music_knob_MouseUp(gg, b, s, x, y); },
                          .music_from_start = true});
}

// With a playlist, only the label of the playing track is lit. With an empty playlist, the marker
// is hidden and the labels are left as they are.
void hover_scelta_musica(Guide& g) {
    set_cursor_default(g, g.main);
    const int16_t n = track_count(g);
    if (g.playlist_length > 0) {
        for (int j = 1; j <= n; ++j) {
            if (!g.main.labelmusica.exists(j)) continue;
            set_highlight(g.main.labelmusica[j], g.music_label_tracks[j] == g.current_track ? 1 : 0);
        }
    } else {
        g.main.fx_roll1.Visible = false;
    }
}

namespace main_form {

void labelmusica_Click(Guide& g, int16_t index) {
    if (g.input_ready != 1) return;
    forms::MainForm& m = g.main;
    const int16_t n = track_count(g);
    // A free track is appended when fewer than n tracks are listed. For example, with
    // playlist_length 2, a click on label 5 puts its code in playlist[3] and sets the caption to "
    // 3: title".
    if (index >= 1 && index <= n) {
        if (g.music_label_chosen[index] != 0 || g.playlist_length >= n) return;
        ++g.playlist_length;
        g.music_label_chosen[index] = 1;
        g.playlist[g.playlist_length] = g.music_label_tracks[index];
        platform::CaptionLabel& l = m.labelmusica[index];
        l.set_Caption(numbered_track_caption(g.playlist_length, l.Caption));
        // The first track added starts at once. playlist_state 2 makes an end notification
        // arriving during the start leave the playlist alone.
        if (g.playlist_length == 1) {
            g.playlist_position = 1;
            g.playlist_state = 2;
            g.current_track = g.playlist[1];
            play_sound(g, background_track(g));
            g.playlist_state = 0;
        }
        set_cursor_default(g, m);
    } else if (index == n + 1) {
        // Clear: zeroes entries 0..10, stops the sound and restores every caption and free mark.
        std::fill(g.playlist.begin(), g.playlist.begin() + 11, int16_t(0));
        m.SoundPlayer1.set_Command(platform::sound_command::stop);
        g.current_track = 0;
        g.playlist_length = 0;
        for (int j = 1; j <= n; ++j) {
            if (m.labelmusica.exists(j) && m.labelmusica[j].Caption != g.music_titles[j])
                m.labelmusica[j].set_Caption(g.music_titles[j]);
            g.music_label_chosen[j] = 0;
        }
    } else if (index == n + 2 && g.playlist_length > 0) {
        for (int j = 1; j <= n; ++j) {
            if (g.music_label_tracks[j] != g.playlist[g.playlist_length]) continue;
            if (m.labelmusica.exists(j)) m.labelmusica[j].set_Caption(g.music_titles[j]);
            g.music_label_chosen[j] = 0;
        }
        g.playlist[g.playlist_length] = 0;
        --g.playlist_length;
        if (g.playlist_length == 0) {
            m.SoundPlayer1.set_Command(platform::sound_command::stop);
            g.current_track = 0;
        }
    }
}

void labelmusica_MouseMove(Guide& g, int16_t index, int, int, float, float) {
    forms::MainForm& m = g.main;
    const int16_t n = track_count(g);
    const bool free_track = index >= 1 && index <= n && g.music_label_chosen[index] == 0;
    // The hand cursor shows over the command labels and the free tracks.
    if ((index > n || free_track) && g.cursor_kind != 1) set_cursor_hand(g, m);
    if (!free_track) return;
    platform::CaptionLabel& l = m.labelmusica[index];
    if (l.EffectOn == 0) set_highlight(l, 1);
    // Each track has its own 24-pixel cell in the marker's column; label 3, for example, uses
    // SourceY 48. The marker goes to the track's own spot on the background.
    m.fx_roll1.SourceY = (index - 1) * 24;
    place_on_stage(g, m.fx_roll1, g.music_label_x[index], g.music_label_y[index], 24, 24);
    m.fx_roll1.Visible = true;
    // Unlights every other lit label, so only one stays lit.
    for (int j = 0; j <= n; ++j)
        if (j != index && m.labelmusica.exists(j) && m.labelmusica[j].EffectOn == 1) set_highlight(m.labelmusica[j], 0);
}

// Drags count only between this press and the release.
void music_knob_MouseDown(Guide& g, int, int, float, float) { g.thumb_dragging[0] = 1; }

void music_knob_MouseMove(Guide& g, int, int, float x, float) {
    if (g.input_ready != 1) return;
    forms::MainForm& m = g.main;
    if (g.cursor_kind != 1) set_cursor_hand(g, m);
    if (g.thumb_dragging[0] != 1) return;
    platform::ImageBox& knob = m.icona_app[0];
    const int knob_w = knob.Width / g.twips_per_pixel_x;
    const int present = stage_x(g, knob);
    // The knob's centre goes to the pointer (x is in twips from the knob's corner).
    int wanted = present + int(std::lround(x / g.twips_per_pixel_x)) - knob_w / 2;
    // Past either end the knob goes to that end, however small the move; inside
    // the track a move of one pixel or less leaves it where it is.
    if (wanted < kBarLeft)
        wanted = kBarLeft;
    else if (wanted > kBarRight - knob_w)
        wanted = kBarRight - knob_w;
    else if (std::abs(wanted - present) <= 1)
        wanted = present;
    knob.Left = int32_t(wanted) * g.twips_per_pixel_x + g.stage_left;
    // The bar follows the knob, so it always ends where the knob begins.
    m.fx_roll2.Width = (wanted - kBarLeft) * g.twips_per_pixel_x;
}

void music_knob_MouseUp(Guide& g, int, int, float, float) {
    g.thumb_dragging[0] = 0;
    // The volume comes from where the knob stopped. It is kept in music_volume, which
    // fade_out_music sets back on the control after a fade.
    const int32_t v = volume_for_knob_x(stage_x(g, g.main.icona_app[0]));
    g.music_volume = v;
    g.main.SoundPlayer1.set_Volume(v);
}

}  // namespace main_form
