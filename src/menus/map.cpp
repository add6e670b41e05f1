#include "menus/map.h"

#include <algorithm>
#include <limits>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "media/video_screens.h"
#include "menus/hot_spots.h"
#include "menus/hover.h"
#include "menus/hover_kinds.h"
#include "menus/roll_clicks.h"
#include "menus/roll_window.h"
#include "platform/numbers.h"

namespace {

// The layout whose map has a single roll-over sheet and no name window.
const char* const kSingleSheetLayout = layout::mappa_rollunico;

std::string map_file(const Guide& g, const char* folder, const char* suffix) {
    return media_path(g, folder + current_screen_row(g).prefisso + suffix);
}

using platform::to_pixels;

// The region's name on the second roll-over control: its window in the second sheet, at its place on the stage.
void show_name_window(Guide& g, const platform::RecordSet& rs) {
    platform::ImageBox& name = g.main.fx_roll2;
    name.Visible = false;
    name.SourceX = rs.Fields("x_roll_dida").int16();
    name.SourceY = rs.Fields("y_roll_dida").int16();
    name.Width = rs.Fields("l_roll_dida").int16() * g.twips_per_pixel_x;
    name.Height = rs.Fields("a_roll_dida").int16() * g.twips_per_pixel_y;
    name.Left = g.stage_left + rs.Fields("x_sfd_dida").int16() * g.twips_per_pixel_x;
    name.Top = g.stage_top + rs.Fields("y_sfd_dida").int16() * g.twips_per_pixel_y;
    name.Visible = true;
}

// The map's hover: the hot-spot table first, then the region under the pointer.
void map_hover(Guide& g) {
    if (int16_t i = find_hot_spot_at(g, g.pointer_x, g.pointer_y)) {
        cursor_rule_hand(g);
        const int32_t salto = g.hot_spot_table[i].salto;
        if (salto == g.hovered_target) return;
        g.hovered_target = salto;
        g.target_row = find_screen_row(g, g.hovered_target);
        return;
    }

    platform::RecordSet& rs = g.Data1;
    const int area = g.main.sfondo.HotSpotId();
    bool found = false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        auto hid = rs.Fields("hid").try_int16();
        if (hid && *hid == area) {
            found = true;
            break;
        }
    }

    if (!found) {
        if (g.cursor_kind == 1) set_cursor_default(g, g.main);
        g.hovered_target = -1;
        g.main.fx_roll1.Visible = false;
        g.main.fx_roll2.Visible = false;
        g.hovered_hotspot_id = -1;
        return;
    }

    const int16_t hid = rs.Fields("hid").int16();
    if (hid == g.hovered_hotspot_id) return;
    g.hovered_hotspot_id = hid;
    g.hovered_target = rs.Fields("salto").int32();
    show_roll_window(g, rs, g.main.fx_roll1, rs.Fields("x_sfd").int16(), rs.Fields("y_sfd").int16());
    if (current_screen_row(g).tipo != kSingleSheetLayout) show_name_window(g, rs);
}

}  // namespace

void open_mappa(Guide& g) {
    if (!begin_open(g, kind::mappa)) return;
    const StillOnShow still(g);
    show_background(g, map_file(g, "sfondi\\", "_sfd.bmp"), transition::wide_stripes);
    // A background already on show has run the build inside show_background; a
    // click there may have opened another screen, which keeps its own sfondo.
    if (!still()) return;
    g.main.sfondo.HotSpotsEnabled = true;
    g.main.sfondo.set_HotSpotFile(map_file(g, "mappa\\", "_sfd.hsp"));
}

void build_mappa(Guide& g) {
    const StillOnShow still(g);

    mark_visited(g);
    g.hovered_hotspot_id = -1;

    play_background_music(g);
    if (!still()) return;
    g.rt.loop().do_events();
    if (!still()) return;
    load_hot_spot_table(g);

    platform::ImageBox& roll1 = g.main.fx_roll1;
    platform::ImageBox& roll2 = g.main.fx_roll2;
    for (platform::ImageBox* r : {&roll1, &roll2}) {
        r->DrawMode = 0;
        r->AutoSize = false;
    }
    // A sheet that cannot be loaded leaves its control empty: the map then shows no such roll-over.
    if (current_screen_row(g).tipo == kSingleSheetLayout) {
        roll1.set_FileName(map_file(g, "mappa\\", "_rol.bmp"));
    } else {
        roll1.set_FileName(map_file(g, "mappa\\", "_rol1.bmp"));
        roll2.set_FileName(map_file(g, "mappa\\", "_rol2.bmp"));
        g.rt.loop().do_events();
        if (!still()) return;
    }

    g.Data1.query("select * from regioni where codice_menu=" + platform::sql_num(g.current_code));
    g.intro_played = 0;
    g.input_ready = 1;
}

void close_mappa(Guide& g) {
    take_clip_down(g);
    release_roll_windows({&g.main.fx_roll1, &g.main.fx_roll2});
    g.main.sfondo.set_HotSpotFile("");
    g.main.sfondo.HotSpotsEnabled = false;
}

namespace {

// Over a region's roll-over the hand stays while the pointer is in the region; out of it the roll-over goes.
void map_roll_move(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    if (over_remembered_region(g, x, y)) {
        if (g.cursor_kind == 0) set_cursor_hand(g, g.main);
    } else {
        if (g.cursor_kind == 1) set_cursor_default(g, g.main);
        g.main.fx_roll1.Visible = false;
        g.main.fx_roll2.Visible = false;
        g.hovered_hotspot_id = -1;
    }
}

}  // namespace

void register_map_kind(Guide& g) {
    // The map's regions answer on the background control, which stays.
    register_screen_kind(g, kind::mappa,
                         {.open = open_mappa,
                          .build = build_mappa,
                          .close = close_mappa,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .keeps_background_control = [](const Guide&) { return true; },
                          // A click on a region, or on its lit roll-over, opens the target it names.
                          .background_click = [](Guide& gg) { open_remembered_target(gg); },
                          .background_hover = map_hover,
                          .roll1_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll1_move = map_roll_move,
                          // The lit name answers as its lit region does.
                          .roll2_click = [](Guide& gg) { open_remembered_target(gg); },
                          .background_under_pointer = true});
}

namespace main_form {

void sfondo_MouseMove(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    if (g.input_ready != 1) return;
    g.pointer_x = to_pixels(x, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(y, g.twips_per_pixel_y);
    platform::ImageBox& sfondo = g.main.sfondo;
    const ScreenKind kind = kind_on_show(g);

    // Outside a transition the control stays over the stage only where its hot-spot map serves.
    if (!kind.background_under_pointer && g.build_pending != 1 && current_layout_key(g) != layout::Brund_mappamenuicone)
        sfondo.Visible = false;

    // The edge bands, which the control reaches only when the stage fills the screen.
    const bool slides = g.main.timer_slide.Enabled();
    const double band = 10.0 * g.twips_per_pixel_y;
    if (y > g.rt.screen_height_twips() - band && !slides && g.menu_intro_running != 1) return;
    if (y < band && !slides && sfondo.Height == g.rt.screen_height_twips())
        open_curtain_bar(g);
    else
        close_curtain(g);

    if (kind.background_hover) kind.background_hover(g);
}

}  // namespace main_form
