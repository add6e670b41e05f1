#include "engine/screen_kinds.h"

#include "guide/guide.h"

void register_screen_kind(Guide& g, const std::string& kind, ScreenKindRoutines routines) {
    g.screen_kinds[kind] = std::move(routines);
}

void register_screen_kind(Guide& g, const std::string& kind, ScreenKindRoutines routines, ScreenKindHooks hooks) {
    register_screen_kind(g, kind, std::move(routines));
    set_kind_hooks(g, kind, std::move(hooks));
}

void set_kind_hooks(Guide& g, const std::string& kind, ScreenKindHooks hooks) {
    g.screen_kind_hooks[kind] = std::move(hooks);
}

const ScreenKindHooks* find_kind_hooks(const Guide& g, const std::string& kind) {
    auto it = g.screen_kind_hooks.find(kind);
    return it == g.screen_kind_hooks.end() ? nullptr : &it->second;
}

const ScreenKindHooks& hooks_on_show(const Guide& g) {
    static const ScreenKindHooks none;
    const ScreenKindHooks* hooks = find_kind_hooks(g, g.screen_kind);
    return hooks ? *hooks : none;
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
