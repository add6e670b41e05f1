#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/dispatch_tables.h"
#include "engine/screen_table.h"  // find_screen_row, for the callers that open screens by code

struct Guide;
namespace platform {
class Control;
}

// Places and sizes a control given in stage pixels (twips, from the stage's corner).
void place_on_stage(Guide& g, platform::Control& control, int16_t x, int16_t y, int16_t w, int16_t h);

// What the screen opener would do for a row: the table row that holds its
// layout key and the kind it would open, with the present intro_played,
// win_mode and visited flag. Empty when the index is outside 0..600, the key
// is in no row, or that kind has no open routine registered.
struct OpenPlan {
    const OpenerRow* row = nullptr;
    std::string kind;
    bool lead_in = false;
    bool lead_in_passed_over = false;  // the row has a lead-in whose kind is not built
};
std::optional<OpenPlan> plan_open(const Guide& g, int32_t index);

// Opens the screen of a row by its layout key (the lead-in first while
// intro_played is 0). The open routine reads current_code and current_row,
// which the caller sets first. Returns false, with nothing changed, when the
// row opens nothing.
bool open_screen_by_index(Guide& g, int32_t index);

struct JumpOptions {
    bool push = true;           // record the screen left on the back history
    bool skip_lead_in = false;  // a jump from the hot-spot table: no lead-in when the target is another screen
};

// Leaves the screen on show for the screen of a code: looks the row up and,
// only when it will open, pushes the history, sets current_code and
// current_row and opens it. With skip_lead_in, intro_played is 0 afterwards.
// Returns false, with nothing changed, when the code has no row or the row
// opens nothing.
bool jump_to_code(Guide& g, int32_t code, JumpOptions options = {});
// The same; before_open runs after the push and the new current_code and
// current_row, right before the open (a text link's choice of the second text).
bool jump_to_code(Guide& g, int32_t code, JumpOptions options, const std::function<void(Guide&)>& before_open);

// The route of lead_in_routes() that a lead-in of the kind takes on a row with
// the layout key (the first that holds it); null when none does.
const LeadInRoute* find_lead_in_route(const std::string& lead_in_kind, const std::string& key);

// When a lead-in (slide show or video) ends or is skipped: opens the final
// screen of the current row's layout key. Returns false when nothing opened.
bool open_after_lead_in(Guide& g);

// Opens the remembered target hovered_target (no change to intro_played, so a
// lead-in plays first). Nothing for a target below 1 or one without a screen
// row; only a screen that will open is recorded on the history. Returns true
// when a screen opened.
bool open_hovered_target(Guide& g, bool push = true);
