#include "engine/screen_kinds.h"

#include "guide/guide.h"

void register_screen_kind(Guide& g, const std::string& kind, ScreenKindRoutines routines) {
    g.screen_kinds[kind] = std::move(routines);
}

const ScreenKindRoutines* find_screen_kind(const Guide& g, const std::string& kind) {
    auto it = g.screen_kinds.find(kind);
    return it == g.screen_kinds.end() ? nullptr : &it->second;
}

bool can_open_kind(const Guide& g, const std::string& kind) {
    const ScreenKindRoutines* r = find_screen_kind(g, kind);
    return r && r->open;
}

bool open_kind(Guide& g, const std::string& kind) {
    const ScreenKindRoutines* r = find_screen_kind(g, kind);
    if (!r || !r->open) return false;
    ++g.screen_generation;
    // A copy: the open routine may register its kind again and so replace the function running.
    auto open = r->open;
    open(g);
    return true;
}
