#include "engine/screen_kinds.h"

#include <utility>

#include "engine/pending_steps.h"
#include "guide/guide.h"
#include "platform/log.h"

namespace {

// A source path from its src/ folder on ("menus/map.cpp"), or as given when it has none.
std::string path_from_src(const char* file) {
    const std::string path = file;
    const size_t at = path.rfind("src/");
    return at == std::string::npos ? path : path.substr(at + 4);
}

}  // namespace

void register_screen_kind(Guide& g, const std::string& kind, ScreenKind record, const char* file) {
    record.owner = path_from_src(file ? file : "");
    g.screen_kinds[kind] = std::move(record);
}

const ScreenKind* find_screen_kind(const Guide& g, const std::string& kind) {
    auto it = g.screen_kinds.find(kind);
    return it == g.screen_kinds.end() ? nullptr : &it->second;
}

const ScreenKind& kind_on_show(const Guide& g) {
    static const ScreenKind none;
    const ScreenKind* record = find_screen_kind(g, g.screen_kind);
    return record ? *record : none;
}

bool can_open_kind(const Guide& g, const std::string& kind) {
    const ScreenKind* r = find_screen_kind(g, kind);
    return r && r->open;
}

uint64_t new_screen_generation(Guide& g) { return ++g.screen_generation; }

bool open_kind(Guide& g, const std::string& kind) {
    const ScreenKind* r = find_screen_kind(g, kind);
    if (!r || !r->open) return false;
    new_screen_generation(g);
    end_pending_steps(g);
    platform::log::note(platform::log::Channel::screens, "open %s (code %d, row %d)", kind.c_str(), int(g.current_code),
                        int(g.current_row));
    // A copy: the open routine may register its kind again and so replace the function running.
    auto open = r->open;
    // The close of the screen on show, which the open runs first, may ask what comes next.
    const std::string outer = std::exchange(g.opening_kind, kind);
    open(g);
    g.opening_kind = outer;
    return true;
}
