#include "engine/pending_steps.h"

#include <utility>

#include "guide/guide.h"

void hand_steps_to_next_open(Guide& g) { g.steps_handed_on = true; }

void end_steps_of_build(Guide& g) {
    g.pending_text_scroll = {};
    g.restoring_from_history = 0;
}

void end_pending_steps(Guide& g) {
    // The screen on show's own: its background still coming in builds nothing now.
    g.build_pending = 0;
    g.skip_next_build = 0;
    g.menu_intro_running = 0;
    // Those handed to this open, or else left over from a screen never built.
    if (std::exchange(g.steps_handed_on, false)) return;
    end_steps_of_build(g);
}
