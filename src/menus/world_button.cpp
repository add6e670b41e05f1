/*
 * Opens the world-map screen. open_mondo picks the map picture for the screen it comes from, shows
 * it with a wipe, then plays the background music and enables input. Each wait for events is
 * followed by a check that the screen is still on show, so a screen opened meanwhile stops the
 * rest.
 */
#include "menus/world_button.h"

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hover_kinds.h"

std::string world_map_picture(const Guide& g) {
    // Code 0 is the main menu, which has its own map; any other screen uses its row's prefisso.
    if (g.current_code == 0) return media_path(g, "mondo\\main_m.jpg");
    return media_path(g, "mondo\\" + row_at(g, g.current_row).prefisso + "_m.jpg");
}

void open_mondo(Guide& g) {
    if (!begin_open(g, kind::mondo)) return;
    const StillOnShow still(g);
    platform::ImageBox& sfondo = g.main.sfondo;
    sfondo.TransitionArmed = true;
    g.build_pending = 1;
    g.background_changed = 1;
    sfondo.Visible = false;
    sfondo.Left = g.stage_left;
    sfondo.Top = g.stage_top;
    sfondo.set_Transition(transition::wipe_from_right);
    // A missing picture leaves the stage black and still answering: a click goes back.
    const bool loaded = sfondo.set_FileName(world_map_picture(g));
    g.background_path.clear();
    if (loaded) {
        sfondo.Visible = true;
    } else {
        // With no picture there is nothing left to build, so build_pending is cleared and the form
        // is cleared and redrawn.
        g.build_pending = 0;
        g.main.Cls();
        g.rt.invalidate();
    }
    if (g.fast_mode == 0) {
        g.rt.loop().do_events();
        if (!still()) return;
    }
    play_background_music(g);
    if (!still()) return;
    g.intro_played = 0;
    g.input_ready = 1;
}

void show_mondo_button(Guide& g) { g.rt.loop().do_events(); }

void register_world_map_kind(Guide& g) {
    register_screen_kind(
        g, kind::mondo,
        {.open = open_mondo, .window_click = [](Guide& gg) { back_step(gg); }, .hover = hover_world_map});
}
