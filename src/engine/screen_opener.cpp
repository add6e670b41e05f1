/*
 * Turns a screen row into an open. plan_open matches the row's layout key against opener_table()
 * and picks the lead-in or the final kind, apply_steps sets the row's flags, and open_kind runs
 * the routine. jump_to_code wraps this in a code lookup and a dry-run plan, so a jump that would
 * open nothing leaves history, codes and intro_played untouched. open_after_lead_in continues from
 * a lead-in through lead_in_routes() to the final screen, or steps back.
 */
#include "engine/screen_opener.h"

#include <algorithm>

#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "guide/guide.h"

namespace {

bool holds(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The steps a row takes right before its open routine.
void apply_steps(Guide& g, unsigned steps, bool final_kind) {
    // kPictureIndexOnFinal acts only when the final kind opens; a lead-in leaves picture_index as
    // it is for the screen it leads to.
    if (steps & kPictureIndexFirst) g.picture_index = 1;
    if ((steps & kPictureIndexOnFinal) && final_kind) g.picture_index = 1;
    // These steps run before open_kind, so kind_on_show is still the screen being left: its flag
    // decides whether the viewer may be kept.
    if ((steps & kKeepViewer) && kind_on_show(g).viewer_may_be_kept) g.keep_mode = keep::viewer;
    if (steps & kKeepModeOn) g.keep_mode = keep::viewer;
    if (steps & kIntroPlayed) g.intro_played = 1;
    if (steps & kZoomLeftZero) g.main.zoom.Left = 0;
    // Likewise the screen being left decides: a kind with keeps_zoom_place keeps the zoom
    // picture's Left.
    if ((steps & kZoomLeftZeroUnlessKept) && !kind_on_show(g).keeps_zoom_place) g.main.zoom.Left = 0;
}

}  // namespace

void place_on_stage(Guide& g, platform::Control& control, int16_t x, int16_t y, int16_t w, int16_t h) {
    // Wider than the 16 bits of the stage values: a large display cannot overflow.
    control.Left = int32_t(x) * g.twips_per_pixel_x + g.stage_left;
    control.Top = int32_t(y) * g.twips_per_pixel_y + g.stage_top;
    control.Width = int32_t(w) * g.twips_per_pixel_x;
    control.Height = int32_t(h) * g.twips_per_pixel_y;
}

// Reads only. The first opener row whose keys hold the row's tipo decides; if its kind cannot
// open, the result is empty and no later row is tried.
std::optional<OpenPlan> plan_open(const Guide& g, int32_t index) {
    if (!valid_row(index)) return std::nullopt;
    const ScreenRow& screen = g.screen_table[index];
    for (const OpenerRow& row : opener_table()) {
        if (!holds(row.keys, screen.tipo)) continue;
        OpenPlan plan;
        plan.row = &row;
        // A lead-in whose kind is not built is passed over as if skipped: the final screen opens.
        if (!row.lead_in.empty() && g.intro_played != 1 && can_open_kind(g, row.lead_in)) {
            plan.kind = row.lead_in;
            plan.lead_in = true;
        } else {
            // A lead-in was due but its kind has no open routine, so the final screen opens in its
            // place.
            plan.lead_in_passed_over = !row.lead_in.empty() && g.intro_played != 1;
            plan.kind = row.final_kind;
            if (!row.final_kind_win31.empty() && g.win_mode == 31) plan.kind = row.final_kind_win31;
            // Applied after the win_mode check, so an unvisited row wins: with win_mode 31 and
            // visited 0, final_kind_unvisited opens.
            if (!row.final_kind_unvisited.empty() && screen.visited == 0) plan.kind = row.final_kind_unvisited;
        }
        if (!can_open_kind(g, plan.kind)) return std::nullopt;
        return plan;
    }
    return std::nullopt;
}

bool open_screen_by_index(Guide& g, int32_t index) {
    std::optional<OpenPlan> plan = plan_open(g, index);
    if (!plan) return false;
    apply_steps(g, plan->row->steps, !plan->lead_in);
    // As after a skipped lead-in: an icon menu opens without its fly-in.
    if (plan->lead_in_passed_over) g.intro_played = 1;
    return open_kind(g, plan->kind);
}

bool jump_to_code(Guide& g, int32_t code, JumpOptions options) { return jump_to_code(g, code, options, {}); }

// The plan is checked before the push and the new codes are set, so a refusal changes nothing.
bool jump_to_code(Guide& g, int32_t code, JumpOptions options, const std::function<void(Guide&)>& before_open) {
    int16_t row = find_screen_row(g, code);
    if (row < 0) return false;
    const int16_t intro_before = g.intro_played;
    // The old value is kept so that a refused plan can put it back.
    if (options.skip_lead_in && g.current_code != code) g.intro_played = 1;
    if (!plan_open(g, row)) {
        g.intro_played = intro_before;
        return false;
    }
    if (options.push) push_history(g);
    g.current_code = code;
    g.current_row = row;
    if (before_open) before_open(g);
    open_screen_by_index(g, row);
    // Reset to 0 whatever it held before, so later jumps play lead-ins again.
    if (options.skip_lead_in) g.intro_played = 0;
    return true;
}

const LeadInRoute* find_lead_in_route(const std::string& lead_in_kind, const std::string& key) {
    for (const LeadInRoute& route : lead_in_routes())
        if (route.lead_in_kind == lead_in_kind && holds(route.keys, key)) return &route;
    return nullptr;
}

bool open_after_lead_in(Guide& g) {
    if (!valid_row(g.current_row)) return false;
    const LeadInRoute* route = find_lead_in_route(g.screen_kind, g.screen_table[g.current_row].tipo);
    if (!route) return false;
    // A route with no kind to open goes back a step instead.
    if (route->opens.empty()) return back_step(g);
    if (!can_open_kind(g, route->opens)) return false;
    apply_steps(g, route->before, true);
    open_kind(g, route->opens);
    // Cleared only after the open, so the opened routine still saw the keep mode.
    if (route->after & kKeepModeOff) g.keep_mode = keep::nothing;
    return true;
}

bool open_hovered_target(Guide& g, bool push) {
    if (g.hovered_target < 1) return false;
    return jump_to_code(g, g.hovered_target, {.push = push});
}
