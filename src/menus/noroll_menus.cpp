/*
 * Builds two menu kinds that load no roll-over sheet of their own: "menunoroll", and
 * "menunoroll_menuroll", which shows its own items together with its parent's and lights them from
 * the parent's sheet. Both open on the row's own "_sfd.bmp" background. Build then marks the
 * screen visited, starts the music, loads the hot spots and leaves the items in Data1 for the
 * hover handlers, setting input_ready last. menunoroll_menuroll also borrows the parent's prefisso
 * for the sprite and the roll-over sheet, and keeps the entry leading to this screen lit as
 * idle_roll. Each close routine undoes the caption changes that its build made.
 */
#include "menus/noroll_menus.h"

#include "engine/background.h"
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
#include "menus/menu.h"
#include "menus/roll_clicks.h"
#include "menus/roll_window.h"

namespace {

const ScreenRow& own_row(const Guide& g) { return row_at(g, g.current_row); }

void show_own_background(Guide& g) {
    show_background(g, media_path(g, "sfondi\\" + own_row(g).prefisso + "_sfd.bmp"), transition::wide_stripes_fast);
}

// The hover caption in the size of these menus, at a stage place.
void place_caption(Guide& g, int16_t x, int16_t y) {
    platform::CaptionLabel& c = g.main.didascalia;
    // The close routines set the size back to font_scale x 8.25.
    c.FontSize = g.font_scale * 9.75;
    c.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    c.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
}

bool animated(const std::string& key) {
    return key == layout::menunoroll_menuroll_animazione || key == layout::slide_menunoroll_menuroll_animazione;
}

}  // namespace

std::string menunoroll_items_query(int32_t code) {
    return "select * from menu where codice_menu=" + platform::sql_num(code);
}

// For code 12 and parent 3 it selects the items of menus 12 and 3; with own_entry only those whose
// salto is 12 (the entry leading here), without it all the others.
std::string menuroll_items_query(int32_t code, int32_t parent, bool own_entry) {
    return "select * from menu where (codice_menu=" + platform::sql_num(code) +
           " or  codice_menu=" + platform::sql_num(parent) + ") and salto" + (own_entry ? "=" : "<>") +
           platform::sql_num(code);
}

// ---- "menunoroll" ----

void open_menunoroll(Guide& g) {
    if (!begin_open(g, kind::menunoroll)) return;
    show_own_background(g);
}

void build_menunoroll(Guide& g) {
    const StillOnShow still(g);
    mark_visited(g);
    g.hovered_target = -1;
    play_background_music(g);
    if (!still()) return;
    load_hot_spot_table(g);
    platform::CaptionLabel& c = g.main.didascalia;
    // This layout joins each icon item to its caption position by salto and menu code, and the
    // caption wraps inside a fixed box instead of sizing itself.
    if (own_row(g).tipo == layout::slideaudio_menunoroll_didagabbia) {
        g.Data1.query(
            "select * from menu_icone INNER JOIN posizioni_didascalie ON (menu_icone.salto = "
            "posizioni_didascalie.codice_salto) AND (menu_icone.codice_menu = posizioni_didascalie.codice_menu) where "
            "menu_icone.codice_menu=" +
            platform::sql_num(g.current_code));
        c.WordWrap = true;
        c.AutoSize = false;
    } else {
        g.Data1.query(menunoroll_items_query(g.current_code));
        place_caption(g, 360, 120);
    }
    g.Data1.Refresh();
    g.intro_played = 0;
    // Set last so pointer handlers act only on a finished build.
    g.input_ready = 1;
}

// Restores ARIAL, no effect, no wrap and autosize, undoing the didagabbia settings as well as the
// size set by place_caption.
void close_menunoroll(Guide& g) {
    platform::CaptionLabel& c = g.main.didascalia;
    c.FontName = "ARIAL";
    c.Visible = false;
    c.EffectOn = 0;
    c.WordWrap = false;
    c.AutoSize = true;
    c.set_Caption("");
    c.FontSize = g.font_scale * 8.25;
}

// ---- "menunoroll_menuroll" ----

void open_menunoroll_menuroll(Guide& g) {
    if (!begin_open(g, kind::menunoroll_menuroll)) return;
    show_own_background(g);
}

void build_menunoroll_menuroll(Guide& g) {
    const StillOnShow still(g);
    mark_visited(g);
    g.hovered_target = -1;
    play_background_music(g);
    if (!still()) return;
    load_hot_spot_table(g);

    const int32_t parent = own_row(g).padre;
    g.hovered_target = parent;
    // A parent without a row gives an invalid target_row; valid_row then skips both the sprite and
    // the sheet.
    g.target_row = find_screen_row(g, parent);
    // A parent without a row has no sheet or sprite: the screen shows its own items only.
    const std::string parent_prefisso = row_at(g, g.target_row).prefisso;

    if (animated(own_row(g).tipo) && valid_row(g.target_row)) {
        start_menu_animation(g, parent_prefisso);
        if (!still()) return;
    }

    platform::ImageBox& roll = g.main.fx_roll1;
    roll.DrawMode = 0;
    roll.AutoSize = false;
    if (valid_row(g.target_row)) roll.set_FileName(media_path(g, "sfondi\\" + parent_prefisso + "_rol.bmp"));
    // Events run after the sheet load; a screen opened meanwhile stops the build.
    g.rt.loop().do_events();
    if (!still()) return;

    // The entry that leads here, lit; none found: nothing lit and no idle window.
    g.Data1.query(menuroll_items_query(g.current_code, parent, true));
    g.Data1.FindFirst("salto=" + platform::sql_num(g.current_code));
    roll.Visible = false;
    // Cleared before the search, so a missing entry or an empty window leaves nothing lit and no
    // idle window.
    g.idle_roll = RollWindow{};
    if (!g.Data1.NoMatch() && !g.Data1.Eof()) {
        if (auto w = roll_window_of(g, g.Data1, "x_menu", "y_menu")) {
            apply_roll_window(roll, *w);
            roll.Visible = true;
            g.idle_roll = *w;
        }
    }

    // Data1 now holds only the entries that do not lead here, so the hover works on those; the lit
    // entry survives in idle_roll.
    g.Data1.query(menuroll_items_query(g.current_code, parent, false));
    place_caption(g, 380, 126);
    g.intro_played = 0;
    g.input_ready = 1;
}

void close_menunoroll_menuroll(Guide& g) {
    // Stops the sprite timer that start_menu_animation enabled.
    g.main.timer_slide.set_Enabled(false);
    release_roll_windows({&g.main.fx_roll1, &g.main.fx_roll2});
    g.main.didascalia.Visible = false;
    g.main.didascalia.set_Caption("");
    g.main.didascalia.FontSize = g.font_scale * 8.25;
}

// menunoroll has no roll1 handlers since it loads no sheet; menunoroll_menuroll routes roll and
// window clicks to the remembered target and steps its sprite on the slide timer.
void register_noroll_menu_kinds(Guide& g) {
    register_screen_kind(g, kind::menunoroll,
                         {.open = open_menunoroll,
                          .build = build_menunoroll,
                          .close = close_menunoroll,
                          .save_history = save_menu_view,
                          .restore_history = restore_code_and_row,
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          .hover = hover_noroll,
                          .sound_ended =
                              [](Guide& gg) {
                                  // Only the end of the narration track brings the background
                                  // music back; any other sound ending does nothing.
                                  if (gg.main.SoundPlayer1.FileName == narration_track(gg)) play_background_music(gg);
                              }});
    register_screen_kind(g, kind::menunoroll_menuroll,
                         {.open = open_menunoroll_menuroll,
                          .build = build_menunoroll_menuroll,
                          .close = close_menunoroll_menuroll,
                          .save_history = save_code_and_row,
                          .restore_history = restore_code_and_row,
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          .hover = hover_menuroll,
                          .roll1_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll1_move = roll1_move_as_window,
                          .slide_timer = sprite_step,
                          .animates_on_slide_timer = true});
}
