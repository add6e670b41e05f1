#include "menus/icon_menu.h"

#include <cmath>
#include <string>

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
#include "menus/hot_spots.h"
#include "menus/hover_kinds.h"
#include "menus/roll_clicks.h"

namespace {

const ScreenRow& own_row(const Guide& g) { return row_at(g, g.current_row); }

std::string own_picture(const Guide& g, const char* folder, const char* suffix) {
    return media_path(g, std::string(folder) + own_row(g).prefisso + suffix);
}

bool fly_in_wanted(const Guide& g) { return g.intro_played != 1 && g.fast_mode != 0; }

// caption_top from the largest y of the query just run (field MaxOfUnico).
void set_caption_top(Guide& g) {
    auto max_y = g.Data1.Eof() ? std::nullopt : g.Data1.Fields("MaxOfUnico").try_int32();
    if (max_y)
        g.caption_top = g.stage_top + (*max_y + 42) * g.twips_per_pixel_y;
    else
        g.caption_top = g.stage_top + 375;
}

std::string max_y_query(int32_t code, bool flying_only) {
    return "SELECT Max(menu_icone.y) AS MaxOfUnico FROM menu_icone where codice_menu=" + platform::sql_num(code) +
           (flying_only ? " and animazione=1" : "");
}

// One icon slides from its start to its place, a few 3-pixel steps per frame
// of the loop's clock. Returns false when the fly-in was cut short meanwhile
// (a click hid the icon) or another screen took over.
bool slide_icon(Guide& g, platform::ImageBox& icon, int16_t x, const StillOnShow& still) {
    const int32_t target = g.stage_left + int32_t(x) * g.twips_per_pixel_x;
    const int32_t step = 3 * g.twips_per_pixel_x;
    while (icon.Left < target) {
        for (int k = 0; k < kFlyInStepsPerFrame && icon.Left < target; ++k) icon.Left += step;
        g.rt.invalidate();
        wait_seconds(g, kFlyInFrameSeconds);
        if (!still() || !icon.Visible) return false;
    }
    return true;
}

// The fly-in: the icons marked animazione = 1, highest ordine first.
void fly_icons_in(Guide& g, const StillOnShow& still) {
    platform::ImageBox& icon = g.main.icona[0];
    icon.AutoSize = true;
    platform::RecordSet& rs = g.Data1;
    while (g.input_ready == 1 && !rs.Eof()) {
        auto x = rs.Fields("x").try_int16(), y = rs.Fields("y").try_int16();
        const std::string file =
            own_picture(g, "ico_menu\\", ("\\icona" + std::to_string(rs.Fields("ordine").int32()) + ".bmp").c_str());
        // A row without a place or a picture is left out.
        if (x && y && icon.set_FileName(file)) {
            icon.Left = g.stage_left + int32_t(fly_in_start_x(*x)) * g.twips_per_pixel_x;
            icon.Top = g.stage_top + int32_t(*y) * g.twips_per_pixel_y;
            icon.ZOrder(0);
            icon.Visible = true;
            g.rt.loop().do_events();
            if (!still()) return;
            if (icon.Visible && slide_icon(g, icon, *x, still) && icon.picture())
                g.main.PaintPicture(icon.picture(), icon.Left, icon.Top, icon.PictureWidth() * g.twips_per_pixel_x,
                                    icon.PictureHeight() * g.twips_per_pixel_y);
            if (!still()) return;
        }
        rs.MoveNext();
        icon.Visible = false;
    }
}

}  // namespace

int16_t fly_in_start_x(int16_t x) {
    const int32_t steps = static_cast<int32_t>(std::floor((int32_t(x) - 75) / 3.0));
    return static_cast<int16_t>(int32_t(x) - 3 * steps);
}

void open_menu_icone(Guide& g) {
    if (!begin_open(g, kind::menu_icone)) return;
    show_background(g, own_picture(g, "sfondi\\", fly_in_wanted(g) ? "_ico.bmp" : "_sfd.bmp"), transition::stripes);
}

void build_menu_icone(Guide& g) {
    const StillOnShow still(g);
    g.hovered_target = -1;
    // A region lit on the screen before (a map's, or this map's before one of its cards)
    // is not lit here: the first move over a region lights it and remembers its target.
    g.hovered_hotspot_id = -1;
    // A lead-in clip kept on show while this page came in is taken down here.
    g.main.video.Visible = false;
    g.main.video.set_Command(platform::video_command::stop);
    g.main.video.set_Command(platform::video_command::close);
    g.main.video.set_FileName("");
    g.rt.loop().do_events();
    if (!still()) return;
    mark_visited(g);
    g.menu_intro_running = 1;
    play_background_music(g);
    if (!still()) return;
    load_hot_spot_table(g);

    if (fly_in_wanted(g)) {
        g.Data1.query(max_y_query(g.current_code, true));
        set_caption_top(g);
        g.Data1.query("select * from menu_icone where codice_menu=" + platform::sql_num(g.current_code) +
                      " and animazione=1 order by ordine desc");
        g.input_ready = 1;
        fly_icons_in(g, still);
        if (!still()) return;
        platform::ImageBox& icon = g.main.icona[0];
        icon.set_Picture(nullptr);
        icon.Visible = false;
        g.input_ready = 0;
        g.skip_next_build = -1;
        show_background(g, own_picture(g, "sfondi\\", "_sfd.bmp"), transition::wipe_from_top);
        if (!still()) return;
        g.rt.loop().do_events();
        if (!still()) return;
    } else {
        g.Data1.query(max_y_query(g.current_code, false));
        g.rt.loop().do_events();
        if (!still()) return;
        set_caption_top(g);
    }

    if (own_row(g).tipo == layout::Brund_mappamenuicone) {
        platform::ImageBox& roll = g.main.fx_roll1;
        roll.DrawMode = 0;
        roll.AutoSize = false;
        // A missing sheet leaves the map without its lit regions; the icons still answer.
        roll.set_FileName(own_picture(g, "mappa\\", "_rol1.bmp"));
        g.main.sfondo.set_HotSpotFile(own_picture(g, "mappa\\", "_sfd.hsp"));
        // The area under the pointer is read from the map, so its hot spots are on.
        g.main.sfondo.HotSpotsEnabled = true;
        g.Data1.query(
            "select * from menu_icone INNER JOIN regioni ON (menu_icone.salto = regioni.salto) where "
            "menu_icone.codice_menu=" +
            platform::sql_num(g.current_code));
    } else {
        g.Data1.query("select * from menu_icone where codice_menu=" + platform::sql_num(g.current_code) +
                      " order by ordine desc");
    }
    if (g.intro_played == 1 || g.fast_mode == 0) {
        g.rt.loop().do_events();
        if (!still()) return;
    }
    g.input_ready = 1;
    g.intro_played = 0;
    g.menu_intro_running = 0;
}

void close_menu_icone(Guide& g) {
    platform::ImageBox& roll = g.main.fx_roll1;
    roll.DrawMode = 1;
    roll.SourceX = 0;
    roll.SourceY = 0;
    roll.set_Picture(nullptr);
    roll.Visible = false;
    g.main.sfondo.set_HotSpotFile("");
    g.main.sfondo.HotSpotsEnabled = false;
    g.main.didascalia.Visible = false;
    g.main.didascalia.set_Caption("");
    const StillOnShow still(g);
    g.rt.loop().do_events();
    // Another screen opened in the pause: the query and the icon are its own now.
    if (!still()) return;
    // A fly-in still running takes no further icon (an empty query is left where it is).
    g.Data1.MoveLast();
    g.main.icona[0].Visible = false;
    g.main.icona[0].set_Picture(nullptr);
    // A build cut short by another screen never got to the end of its fly-in.
    g.menu_intro_running = 0;
}

namespace {

// Over an icon's roll-over on the icon map the hand stays while the pointer is in its region.
void icon_roll_move(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    if (over_remembered_region(g, x, y)) {
        cursor_rule_hand(g);
    } else {
        cursor_rule_default(g);
        g.main.fx_roll1.Visible = false;
        g.hovered_hotspot_id = -1;
    }
}

}  // namespace

void register_icon_menu_kind(Guide& g) {
    register_screen_kind(g, kind::menu_icone,
                         {.open = open_menu_icone,
                          .build = build_menu_icone,
                          .close = close_menu_icone,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row_without_intro,
                          .window_click = [](Guide& gg) { click_icon_screen(gg, true); },
                          // The lead-in video stays on show until the menu's picture has come.
                          .background_arrived =
                              [](Guide& gg) {
                                  if (gg.main.video.Visible) gg.main.video.Visible = false;
                              },
                          // The icon map of "Brund+mappamenuicone" keeps its background control (and
                          // its hot-spot map) while its own picture is on show.
                          .keeps_background_control =
                              [](const Guide& gg) {
                                  return layout_key(gg, gg.current_row) == layout::Brund_mappamenuicone &&
                                         background_is_rows_own(gg);
                              },
                          .hover = hover_icons,
                          // A click during the icons' flight skips it; after it opens the remembered target.
                          .background_click =
                              [](Guide& gg) {
                                  if (gg.menu_intro_running == 1)
                                      skip_icon_menu_intro(gg);
                                  else
                                      open_remembered_target(gg);
                              },
                          .background_hover = hover_icon_map,
                          .roll1_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll1_move = icon_roll_move});
}
