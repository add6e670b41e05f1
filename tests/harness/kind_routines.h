#pragma once
// Tests stand in for a kind's screen with routines of their own and keep the
// rest of its record (history, clicks, flags) as its owner registered it.
#include <functional>
#include <string>

#include "guide/guide.h"

namespace harness {

struct KindRoutines {
    std::function<void(Guide&)> open;
    std::function<void(Guide&)> build;
    std::function<void(Guide&)> close;
};

// Replaces the open, build and close routines of a kind (a new record when it has none).
inline void replace_routines(Guide& g, const std::string& kind, KindRoutines routines) {
    ScreenKind& record = g.screen_kinds[kind];
    record.open = std::move(routines.open);
    record.build = std::move(routines.build);
    record.close = std::move(routines.close);
}

}  // namespace harness
