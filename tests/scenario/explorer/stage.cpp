/*
 * Small helpers the judges share: a clock, tests on a screen's kind, and collecting the controls
 * on show.
 */
#include "scenario/explorer/stage.h"

#include <chrono>

#include "engine/screen_names.h"

namespace explore {

double now_seconds() {
    using clock = std::chrono::steady_clock;
    // The steady clock's epoch is arbitrary, so only differences between readings mean anything.
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// rfind from position 0 tests for the "scheda" prefix.
bool is_card(const std::string& kind) { return kind.rfind("scheda", 0) == 0; }

bool outside_tree(const std::string& kind) {
    return kind == kind::help || kind == kind::indice || kind == kind::album || kind == kind::scelta_musica;
}

void shown_controls(const platform::Control& c, std::vector<const platform::Control*>& out) {
    for (const platform::Control* k : c.children()) {
        // A hidden or zero-sized control is skipped together with everything inside it; the output
        // lists each parent before its children.
        if (!k->shown() || k->Width <= 0 || k->Height <= 0) continue;
        out.push_back(k);
        shown_controls(*k, out);
    }
}

}  // namespace explore
