#include "engine/window_click.h"

#include <optional>
#include <string>

#include "engine/background.h"
#include "engine/dispatch_tables.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"

namespace {

// The spot of the narration: the screen's own narration, or back to the music when it is loaded.
void toggle_narration(Guide& g) {
    if (g.current_row < 0 || g.current_row >= kScreenRows) return;
    std::string path = media_path(g, "audio\\" + g.screen_table[g.current_row].prefisso + ".wav");
    if (g.main.SoundPlayer1.FileName != path)
        play_sound(g, path);
    else
        play_background_music(g);
}

}  // namespace

bool open_world_map(Guide& g) {
    const std::string& world_map = engine_routes().world_map;
    if (!can_open_kind(g, world_map)) return false;
    push_history(g);
    open_kind(g, world_map);
    return true;
}

bool open_remembered_target(Guide& g, bool push) {
    if (g.hovered_target == kWorldMapTarget) return open_world_map(g);
    if (g.hovered_target == kNarrationSwitchTarget) {
        toggle_narration(g);
        return true;
    }
    return open_hovered_target(g, push);
}

void skip_icon_menu_intro(Guide& g) {
    g.input_ready = 0;
    // The builder walks its rows only while input is ready: at the last row it stops at its next step.
    g.Data1.MoveLast();
    g.main.icona[0].Visible = false;
    g.main.icona[0].set_Picture(nullptr);
    const StillOnShow still(g);
    g.rt.loop().do_events();
    // Another screen opened in the pause: the menu's picture would cover it
    // and its build would be skipped.
    if (!still()) return;
    g.skip_next_build = -1;
    show_background(g, media_path(g, "sfondi\\" + current_screen_row(g).prefisso + "_sfd.bmp"),
                    transition::wipe_from_top);
    g.rt.loop().do_events();
    if (still()) g.input_ready = 1;
}

void click_icon_screen(Guide& g, bool push) {
    if (g.menu_intro_running == 1) {
        skip_icon_menu_intro(g);
    } else if (g.hovered_target == kWorldMapTarget) {
        open_world_map(g);
    } else {
        open_hovered_target(g, push);
    }
}

void end_closing_show(Guide& g) {
    // The program ends once: a tick or a click during the fade finds it ending.
    if (g.program_ending == 1) return;
    g.program_ending = 1;
    g.input_ready = 0;
    g.main.timer_slide.set_Enabled(false);
    g.build_pending = 0;
    platform::SoundPlayer& sound = g.main.SoundPlayer1;
    platform::EventLoop& loop = g.rt.loop();
    std::optional<double> noted;
    for (int32_t v = sound.Volume(); v >= 3000; v -= 3000) {
        sound.set_Volume(sound.Volume() - 3000);
        noted = loop.now();
        loop.wait_seconds(0.05);
    }
    sound.set_Command(platform::sound_command::close);
    sound.set_Command(platform::sound_command::stop);
    sound.set_Volume(30000);
    if (noted) {
        const double left = 0.05 - (loop.now() - *noted);
        if (left > 0) loop.wait_seconds(left);
    }
    g.rt.quit();
}

void end_program_at_once(Guide& g) {
    if (g.program_ending == 1) return;
    g.program_ending = 1;
    g.input_ready = 0;
    g.main.SoundPlayer1.set_Command(platform::sound_command::close);
    g.main.SoundPlayer1.set_Command(platform::sound_command::stop);
    g.rt.quit();
}

namespace main_form {

void Form_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (g.pointer_x < 1 || g.pointer_x > 639 || g.pointer_y < 1 || g.pointer_y > 479) return;

    // A rectangle of the hot-spot table wins on every screen; another screen opens without its lead-in.
    if (int16_t spot = find_hot_spot_at(g, g.pointer_x, g.pointer_y); spot > 0) {
        g.hovered_target = g.hot_spot_table[spot].salto;
        jump_to_code(g, g.hovered_target, {.push = true, .skip_lead_in = true});
        g.intro_played = 0;
        return;
    }

    // Elsewhere the screen on show answers as its kind says.
    if (const auto click = kind_on_show(g).window_click) click(g);
}

}  // namespace main_form
