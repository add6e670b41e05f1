#include "engine/background.h"

#include <algorithm>

#include "engine/dispatch_tables.h"
#include "engine/pending_steps.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "guide/guide.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/paths.h"

namespace {

void let_events_run(Guide& g) { g.rt.loop().do_events(); }

// A slide show is running: its timer shows the later slides through show_background.
bool slide_show_running(const Guide& g) {
    return g.main.timer_slide.Enabled() && !kind_on_show(g).builds_ignore_slide_timer;
}

// The screens whose background control stays on show with its hot-spot map after the build.
bool background_control_stays(const Guide& g) {
    const auto& stays = kind_on_show(g).keeps_background_control;
    return stays && stays(g);
}

// Leaves an empty black stage that still answers the command labels.
void leave_black_stage(Guide& g) {
    g.main.sfondo.Visible = false;
    g.main.sfondo.set_FileName("");
    g.main.Cls();
    g.background_path.clear();  // nothing is painted now: the next background loads again
    g.build_pending = 0;
    g.input_ready = 1;
    g.rt.invalidate();
}

// A background cannot be loaded (its message has been shown). A screen that
// takes input already (a help page, a later slide of a show) stays as it is.
// A screen being opened is not built: the guide goes to the main menu instead,
// once, and when that cannot be shown either it stays usable on a black stage.
void background_missing(Guide& g) {
    if (g.input_ready != 0) return;
    const std::string& main_menu = engine_routes().main_menu;
    if (g.background_fallback_running || g.screen_kind == main_menu || !can_open_kind(g, main_menu)) {
        leave_black_stage(g);
        return;
    }
    g.background_fallback_running = true;
    open_kind(g, main_menu);
    g.background_fallback_running = false;
}

}  // namespace

bool background_is_rows_own(const Guide& g) {
    if (!valid_row(g.current_row)) return false;
    return g.background_path == media_path(g, "sfondi\\" + g.screen_table[g.current_row].prefisso + "_sfd.bmp");
}

void show_background(Guide& g, const std::string& path, const platform::Transition& t, int16_t x, int16_t y) {
    std::string p = path;
    show_background(g, p, t, x, y);
}

void show_background(Guide& g, std::string& path, const platform::Transition& t, int16_t x, int16_t y) {
    platform::ImageBox& sfondo = g.main.sfondo;
    const std::string kind = g.screen_kind;
    const StillOnShow still(g);

    if (!platform::file_readable(platform::resolve_path(path)) && path.size() >= 4)
        path = path.substr(0, path.size() - 4) + ".bmp";
    sfondo.TransitionArmed = true;
    if (g.main.fullpict.Visible) {
        if (g.services.close_full_picture) g.services.close_full_picture(g);
        g.rt.invalidate();
    }
    if (path == g.background_path) {
        g.build_pending = 1;
        // The picture may still be coming in on sfondo for a screen that a
        // later open has replaced before its build: it is not on the window
        // yet, so it is painted there now and sfondo leaves the stage.
        g.background_changed = sfondo.Visible && sfondo.picture() && sfondo.FileName() == path ? 1 : 0;
        build_current_screen(g);
        return;
    }
    g.build_pending = 1;
    g.background_changed = 1;
    sfondo.Visible = false;
    sfondo.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    sfondo.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
    sfondo.set_Transition(t);

    if (const ScreenKind* hooks = find_screen_kind(g, kind); hooks && hooks->load_background) {
        const auto load = hooks->load_background;
        load(g, path);
        return;
    }

    if (!sfondo.set_FileName(path)) {
        g.rt.message_box(path + " mancante", g.title_text);
        background_missing(g);
        return;
    }
    if (g.fast_mode == 0) let_events_run(g);
    // An open routine that ran among those events owns the background control now.
    if (g.screen_kind != kind || !still()) return;
    g.background_path = path;
    sfondo.Visible = true;
    g.rt.invalidate();
    if (g.fast_mode == 0) let_events_run(g);
}

void build_current_screen(Guide& g) {
    platform::ImageBox& sfondo = g.main.sfondo;
    const StillOnShow still(g);

    if (g.build_pending == 1) {
        if (g.fast_mode == 0 && !slide_show_running(g)) {
            let_events_run(g);
            // A later screen opened meanwhile: its own handshake builds it.
            if (!still()) return;
        }
        sfondo.TransitionArmed = false;
        sfondo.BackColor = platform::rgb(0, 0, 0);
        sfondo.TransitionEffect = 0;
        sfondo.TransitionDelay = 0;
        if (const auto arrived = kind_on_show(g).background_arrived) arrived(g);
        if (g.background_changed == 1) {
            if (sfondo.picture()) {
                g.main.PaintPicture(sfondo.picture(), sfondo.Left, sfondo.Top,
                                    sfondo.PictureWidth() * g.twips_per_pixel_x,
                                    sfondo.PictureHeight() * g.twips_per_pixel_y);
            }
            if (!background_control_stays(g)) {
                sfondo.Visible = false;
                sfondo.set_FileName("");
            }
            g.rt.invalidate();
        }
    }
    if (slide_show_running(g)) {
        wait_seconds(g, 0.1);
        if (!still()) return;
    }
    if (g.build_pending == 0) return;
    g.build_pending = 0;
    if (g.skip_next_build == -1) {
        g.skip_next_build = 0;
        return;
    }

    const ScreenKind& record = kind_on_show(g);
    if (!record.build) return;
    if (record.builds_before_slide_timer_only && g.main.timer_slide.Enabled()) return;
    auto build = record.build;
    platform::log::note(platform::log::Channel::screens, "build %s (code %d)", g.screen_kind.c_str(),
                        int(g.current_code));
    build(g);
    // What a restore handed to this screen was for this build: what it did not
    // spend goes now (a screen opened meanwhile has its own).
    if (still()) end_steps_of_build(g);
    // A pointer resting on the new screen finds its items without a move
    // (during the build its moves found no input).
    if (still() && g.input_ready == 1) g.rt.repoint();
    // The previous screen's pictures and sounds are gone by now.
    platform::return_free_memory_soon(g.rt.loop());
}

bool close_current_screen(Guide& g) {
    g.hot_spot_count = 0;
    restore_labels_after_lead_in(g);
    // The underline of a command belongs to the screen that is going.
    g.main.Line2.Visible = false;
    // The screen on show is going: waits that started for it stop when they resume.
    ++g.screen_generation;
    const StillOnShow still(g);
    if (!g.screen_kind.empty()) platform::log::note(platform::log::Channel::screens, "close %s", g.screen_kind.c_str());
    if (g.services.drop_kept_clip) g.services.drop_kept_clip(g);
    if (const auto before_close = kind_on_show(g).before_close) before_close(g);
    if (auto close = kind_on_show(g).close) close(g);
    return still();
}

bool close_for_open(Guide& g) {
    g.input_ready = 0;
    return close_current_screen(g);
}

bool begin_open(Guide& g, const std::string& kind) {
    if (!close_for_open(g)) return false;
    g.screen_kind = kind;
    if (const int16_t labels = kind_on_show(g).labels_on_open; labels >= 0) set_toolbar_labels(g, labels);
    return true;
}

void wait_seconds(Guide& g, double n) {
    if (n > 0) g.rt.loop().wait_seconds(n);
}

namespace main_form {

void sfondo_Notify(Guide& g) { build_current_screen(g); }

}  // namespace main_form
