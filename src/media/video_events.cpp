// What the end of a clip, a click on it and the pointer over it do, as the
// record of the kind on show says (its video_routes by layout key, its
// clip_hover); the chapter timer and the chapter window of the interactive
// video menu.
#include <algorithm>
#include <cmath>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "media/video_screens.h"
#include "menus/hover.h"
#include "platform/database.h"
#include "platform/labels.h"
#include "platform/numbers.h"

namespace {

constexpr int kCommandPause = 6, kCommandResume = 7, kCommandPlayFrom = 16;

using platform::to_pixels;

// keep::viewer around an open routine.
void open_keeping(Guide& g, const char* kind_name) {
    g.keep_mode = keep::viewer;
    open_kind(g, kind_name);
    g.keep_mode = keep::nothing;
}

// The screen code that a history entry stands for (the panorama keeps its row in view1).
int32_t entry_screen_code(const Guide& g, const HistoryEntry& e) {
    if (e.kind == kind::panorama) {
        const int32_t row = nearest_int(e.view1);
        return valid_row(row) ? row_at(g, row).codice : -1;
    }
    return e.code;
}

// Back from a video card to its parent: the history's top entry when it is
// the parent, otherwise the parent afresh without its lead-in.
void up_from_video_card(Guide& g, bool click) {
    const ScreenRow& row = row_at(g, g.current_row);
    const int32_t parent = row.padre;
    const bool keep_text = row.tipo == layout::video_testopadre;
    if (g.history_count >= 1 && entry_screen_code(g, g.history[size_t(g.history_count - 1)]) == parent) {
        if (click) g.main.fx_roll3.Visible = false;
        if (keep_text) g.keep_mode = keep::viewer;
        back_step(g);
        return;
    }
    // An empty history, or another screen on top: the parent opens afresh. A
    // parent missing from the screen table changes nothing.
    const int16_t parent_index = find_screen_row(g, parent);
    if (parent_index < 0) return;
    if (keep_text) g.keep_mode = keep::viewer;
    g.current_code = parent;
    g.current_row = parent_index;
    g.intro_played = 1;
    open_screen_by_index(g, parent_index);
    if (click) g.keep_mode = keep::nothing;
}

void pause_or_resume(Guide& g) {
    if (g.video_paused == 0) {
        g.main.video.set_Command(kCommandPause);
        g.video_paused = 1;
    } else {
        g.main.video.set_Command(kCommandResume);
        g.video_paused = 0;
    }
}

// Lights a chapter's title in the window: the part of the lit picture at the title's place.
void light_title(Guide& g, const platform::RecordSet& d) {
    platform::ImageBox& z = g.main.zoom;
    const int16_t x = d.Fields("x_hsp").int16(), y = d.Fields("y_hsp").int16();
    z.Visible = false;
    z.SourceX = x;
    z.SourceY = y;
    z.Width = int32_t(d.Fields("l_hsp").int16()) * g.twips_per_pixel_x;
    z.Height = int32_t(d.Fields("a_hsp").int16()) * g.twips_per_pixel_y;
    z.Left = int32_t(x) * g.twips_per_pixel_x;
    z.Top = int32_t(y) * g.twips_per_pixel_y;
    z.Visible = true;
}

// On a "video" card the card's own title comes back into the hover caption.
void restore_card_caption(Guide& g) {
    const ScreenRow& row = row_at(g, g.current_row);
    platform::CaptionLabel& c = g.main.didascalia;
    if (c.Caption == row.testo) return;
    c.ForeColor = g.colour_caption_unvisited;
    c.set_Caption(row.testo);
    c.Top = -300 * g.twips_per_pixel_y;
    c.Visible = true;
    platform::RecordSet& d = g.Data1;
    d.FindFirst("salto=" + platform::sql_num(g.current_code));
    if (d.NoMatch() || !d.has_field("x")) {
        // No hot-spot row for the card: the title goes back where the card's build put it.
        c.Alignment = 0;
        c.Left = kCardTitleX * g.twips_per_pixel_x + g.stage_left;
        c.Top = kCardTitleY * g.twips_per_pixel_y + g.stage_top;
        return;
    }
    const int32_t x0 = d.Fields("x").int32();
    // The title is measured in the window's font.
    double w_px = 0, h_px = 0;
    platform::measure_text(c.Caption, g.main.FontName, g.main.FontSize, g.main.FontBold, false, 0, w_px, h_px);
    const int32_t w = int32_t(std::ceil(w_px));
    if (x0 + w > platform::kStageWidth) {
        c.Left = (platform::kStageWidth - w) * g.twips_per_pixel_x + g.stage_left;
    } else {
        c.Alignment = 0;
        c.Left = x0 * g.twips_per_pixel_x + g.stage_left;
    }
    c.Top = g.caption_top;
    c.Visible = true;
}

}  // namespace

const VideoRoute* find_video_route(const Guide& g, const std::string& kind_name, const std::string& key) {
    const ScreenKind* record = find_screen_kind(g, kind_name);
    if (!record) return nullptr;
    for (const VideoRoute& r : record->video_routes)
        if (r.keys.empty() || std::find(r.keys.begin(), r.keys.end(), key) != r.keys.end()) return &r;
    return nullptr;
}

void carry_out_video_move(Guide& g, VideoMove move, bool click) {
    switch (move) {
        case VideoMove::kNothing:
            break;
        case VideoMove::kMainMenu:
            open_kind(g, kind::mainmenu);
            break;
        case VideoMove::kLogoShow:
            open_kind(g, kind::slide_velk);
            break;
        case VideoMove::kMenu:
            open_kind(g, kind::menu);
            break;
        case VideoMove::kIconMenuClicked:
            g.intro_played = 1;
            open_keeping(g, kind::menu_icone);
            break;
        case VideoMove::kIconMenu:
            open_keeping(g, kind::menu_icone);
            break;
        case VideoMove::kPanorama:
            open_keeping(g, kind::panorama);
            break;
        case VideoMove::kUpFromCard:
            up_from_video_card(g, click);
            break;
        case VideoMove::kTextCard:
            g.picture_index = 1;
            open_keeping(g, kind::scheda_testoimg);
            break;
        case VideoMove::kIconCard:
            g.picture_index = 1;
            open_keeping(g, kind::scheda_menu_img);
            break;
        case VideoMove::kPauseResume:
            pause_or_resume(g);
            break;
    }
}

int32_t chapter_frame_at(const std::array<int32_t, 21>& frames, int16_t count, int32_t position) {
    const int n = std::clamp<int>(count, 0, int(frames.size()));
    if (n == 0) return 0;
    for (int i = 0; i + 1 < n; ++i)
        if (frames[size_t(i)] < position && position < frames[size_t(i + 1)]) return frames[size_t(i)];
    return position > frames[size_t(n - 1)] ? frames[size_t(n - 1)] : 0;
}

namespace main_form {

void video_Notify(Guide& g) {
    if (g.input_ready != 1) return;
    const platform::VideoPlayer& v = g.main.video;
    // A closed or never opened control reads 0 = 0: that is no end.
    if (!v.is_open() || v.Position() != v.Length()) return;
    if (g.screen_kind == kind::scheda_videomenu && v.Position() != v.Length()) return;
    const VideoRoute* route = find_video_route(g, g.screen_kind, layout_key(g, g.current_row));
    if (route) carry_out_video_move(g, route->on_end, false);
}

void video_Click(Guide& g) {
    if (g.input_ready != 1) return;
    const VideoRoute* route = find_video_route(g, g.screen_kind, layout_key(g, g.current_row));
    if (route) carry_out_video_move(g, route->on_click, true);
}

void video_DblClick(Guide&) {}
void video_Signal(Guide&) {}

void video_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (g.input_ready != 1) return;
    g.pointer_x = to_pixels(x, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(y, g.twips_per_pixel_y);
    if (const auto hover = kind_on_show(g).clip_hover)
        hover(g, button, shift, x, y);
    else
        cursor_rule_default(g);
}

void videomenu_video_MouseMove(Guide& g, int /*button*/, int /*shift*/, float /*x*/, float y) {
    if (g.rt.screen_width_px() == platform::kStageWidth) {
        // The stage is the screen: its edge bands work over the clip too.
        if (y > g.rt.screen_height_twips() - 10.0 * g.twips_per_pixel_y) return;
        if (y < 10.0 * g.twips_per_pixel_y)
            open_curtain_bar(g);
        else
            close_curtain(g);
    }
    forms::MainForm& m = g.main;
    if (g.pointer_x < 100) {
        m.finestrazoom.Visible = true;
        g.rt.set_focus(&m.finestrazoom);
    } else {
        m.finestrazoom.Visible = false;
        cursor_rule_default(g);
    }
}

void video_card_video_MouseMove(Guide& g, int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
    if (layout_key(g, g.current_row) == layout::video) restore_card_caption(g);
    cursor_rule_hand(g);
}

void timer_mondo_Timer(Guide& g) {
    if (g.input_ready != 1) return;
    if (const auto step = kind_on_show(g).chapter_timer) step(g);
}

void videomenu_chapter_tick(Guide& g) {
    g.video_chapter_frame = chapter_frame_at(g.video_chapter_frames, g.video_chapter_count, g.main.video.Position());
    // A pointer resting on the chapter window outside every title keeps the
    // chapter now playing lit: the window is told of the pointer again.
    if (g.rt.pointer_rests_on(&g.main.finestrazoom)) g.rt.pointer_move(g.rt.pointer_x(), g.rt.pointer_y());
}

void videomenu_finestrazoom_MouseMove(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    if (g.input_ready != 1) return;
    g.pointer_x = to_pixels(x, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(y, g.twips_per_pixel_y);
    if (g.screen_kind != kind::scheda_videomenu) return;
    platform::RecordSet& d = g.Data1;
    for (d.MoveFirst(); !d.Eof(); d.MoveNext()) {
        auto hx = d.Fields("x_hsp").number(), hy = d.Fields("y_hsp").number();
        auto hl = d.Fields("l_hsp").number(), ha = d.Fields("a_hsp").number();
        if (!hx || !hy || !hl || !ha) continue;
        if (*hx < g.pointer_x && g.pointer_x < *hx + *hl && *hy < g.pointer_y && g.pointer_y < *hy + *ha) {
            cursor_rule_hand(g);
            g.hovered_target = d.Fields("salto").int32();
            light_title(g, d);
            return;
        }
    }
    cursor_rule_default(g);
    if (g.video_chapter_frame < 1) {
        g.main.zoom.Visible = false;
        return;
    }
    d.FindFirst("frame=" + platform::sql_num(g.video_chapter_frame));
    if (d.NoMatch()) return;
    const platform::ImageBox& z = g.main.zoom;
    if (z.Visible && z.SourceX == d.Fields("x_hsp").int16() && z.SourceY == d.Fields("y_hsp").int16()) return;
    g.hovered_target = g.current_code;
    light_title(g, d);
}

void videomenu_zoom_MouseMove(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    if (g.input_ready != 1) return;
    g.pointer_x = to_pixels(x, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(y, g.twips_per_pixel_y);
    cursor_rule_hand(g);
}

void videomenu_zoom_Click(Guide& g) {
    if (g.input_ready != 1 || g.screen_kind != kind::scheda_videomenu) return;
    // Only a lit title with a chapter row jumps.
    if (g.hovered_target < 1) return;
    platform::RecordSet& d = g.Data1;
    d.FindFirst("salto=" + platform::sql_num(g.hovered_target));
    const int16_t row = find_screen_row(g, g.hovered_target);
    if (d.NoMatch() || row < 0) return;
    g.current_code = g.hovered_target;
    g.current_row = row;
    forms::MainForm& m = g.main;
    m.finestrazoom.Visible = false;
    m.zoom.Visible = false;
    m.video.set_Command(kCommandPause);
    m.video.SeekFrame = d.Fields("frame").int32();
    m.video.set_Command(kCommandPlayFrom);
    g.video_paused = 0;
}

}  // namespace main_form
