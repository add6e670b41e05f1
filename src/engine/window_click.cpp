#include "engine/window_click.h"

#include <optional>
#include <string>

#include "engine/screen_table.h"
#include "guide/guide.h"
#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/sound.h"

namespace {

// The remembered target: opens it (after a push unless told otherwise) when it is a screen.
// The world map over the screen on show, which the back step returns to.
void open_world_map(Guide& g) {
    if (!can_open_kind(g, kind::mondo)) return;
    push_history(g);
    open_kind(g, kind::mondo);
}

// The spot of the narration: the screen's own narration, or back to the music when it is loaded.
void toggle_narration(Guide& g) {
    if (g.current_row < 0 || g.current_row >= kScreenRows) return;
    std::string path = media_path(g, "audio\\" + g.screen_table[g.current_row].prefisso + ".wav");
    if (g.main.SoundPlayer1.FileName != path)
        play_sound(g, path);
    else
        play_background_music(g);
}

void show_help_page(Guide& g) {
    show_background(g, media_path(g, "utility\\help" + std::to_string(g.help_page) + ".jpg"), 22, 5, 5, 0, 0);
}

bool inside(int v, int lo, int hi) { return lo <= v && v <= hi; }

// The arrows and the close mark drawn at the top right of every help page.
void click_help_page(Guide& g) {
    const int x = g.pointer_x, y = g.pointer_y;
    if (inside(x, 619, 627) && inside(y, 43, 56)) {
        if (g.help_page < g.help_page_count) {
            ++g.help_page;
            show_help_page(g);
        }
    } else if (inside(x, 569, 577) && inside(y, 43, 56)) {
        if (g.help_page > 1) {
            --g.help_page;
            show_help_page(g);
        }
    } else if (inside(x, 591, 606) && inside(y, 31, 37)) {
        back_step(g);
    }
}

}  // namespace

bool open_remembered_target(Guide& g, bool push) {
    if (g.hovered_target == 55555) {
        if (!can_open_kind(g, kind::mondo)) return false;
        open_world_map(g);
        return true;
    }
    if (g.hovered_target == -100) {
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
    g.rt.loop().do_events();
    g.skip_next_build = -1;
    std::string prefisso;
    if (g.current_row >= 0 && g.current_row < kScreenRows) prefisso = g.screen_table[g.current_row].prefisso;
    show_background(g, media_path(g, "sfondi\\" + prefisso + "_sfd.bmp"), 3, 5, 5, 0, 0);
    g.rt.loop().do_events();
    g.input_ready = 1;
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
    sound.set_Command(1);
    sound.set_Command(11);
    sound.set_Volume(30000);
    if (noted) {
        const double left = 0.05 - (loop.now() - *noted);
        if (left > 0) loop.wait_seconds(left);
    }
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

    const std::string kind = g.screen_kind;
    auto is = [&](std::initializer_list<const char*> kinds) {
        for (const char* k : kinds)
            if (kind == k) return true;
        return false;
    };

    if (kind == kind::sigla_cd_video) {
        open_kind(g, kind::mainmenu);
    } else if (kind == kind::sigla_video) {
        open_after_lead_in(g);
    } else if (kind == kind::mondo) {
        back_step(g);
    } else if (kind == kind::help) {
        click_help_page(g);
    } else if (kind == kind::scheda_testoicone) {
        // Without the full-screen view nothing is pushed, so input is not left blocked.
        if (g.hovered_icon_order >= 1 && g.show_full_picture_routine) {
            push_history(g);
            g.input_ready = 0;
            g.picture_index = g.hovered_icon_order;
            auto show = g.show_full_picture_routine;
            show(g);
        }
    } else if (is({kind::menu_icone, kind::scheda_video})) {
        if (g.menu_intro_running == 1) {
            skip_icon_menu_intro(g);
        } else if (g.hovered_target == 55555) {
            open_world_map(g);
        } else {
            open_hovered_target(g, kind != kind::scheda_video);
        }
    } else if (is({kind::menunoroll_menuroll, kind::menu_zoomroll})) {
        open_remembered_target(g);
    } else if (kind == kind::slide_velk) {
        g.main.timer_slide.set_Enabled(false);
        // The opening video, or the main menu while there is none.
        if (!open_kind(g, kind::sigla_cd_video)) open_kind(g, kind::mainmenu);
    } else if (kind == kind::slide_audio) {
        g.main.timer_slide.set_Enabled(false);
        g.build_pending = 0;
        open_after_lead_in(g);
    } else if (is({kind::mainmenu, kind::menu, kind::menunoroll, kind::scheda_menu_img, kind::videoaudio_icone, kind::slidemezzo_menunoroll})) {
        open_remembered_target(g);
    } else if (kind == kind::slide_img_icone) {
        open_hovered_target(g);
    } else if (kind == kind::slide_noaudio) {
        g.main.timer_slide.set_Enabled(false);
        g.build_pending = 0;
        if (g.current_code == -1)
            end_closing_show(g);
        else
            open_after_lead_in(g);
    }
}

}  // namespace main_form
