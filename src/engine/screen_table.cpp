/*
 * Lookups over the screen table and the hot-spot table. An index outside the table gets -1 or a
 * shared empty row instead of a failure. media_path keeps any file name inside media_root.
 */
#include "engine/screen_table.h"

#include <algorithm>

#include "guide/guide.h"
#include "platform/paths.h"

bool valid_row(int32_t row) { return row >= 0 && row < kScreenRows; }

void mark_visited(Guide& g, int32_t row) {
    if (valid_row(row)) g.screen_table[size_t(row)].visited = 1;
}

void mark_visited(Guide& g) { mark_visited(g, g.current_row); }

// A linear scan; with duplicate codes the lowest index wins.
int16_t find_screen_row(const Guide& g, int32_t code) {
    for (int i = 0; i < kScreenRows; ++i) {
        if (g.screen_table[i].codice == code) return static_cast<int16_t>(i);
    }
    return -1;
}

const ScreenRow& row_at(const Guide& g, int32_t row) {
    static const ScreenRow kNoRow{};
    return valid_row(row) ? g.screen_table[size_t(row)] : kNoRow;
}

int32_t parent_row(const Guide& g, int32_t row) {
    if (!valid_row(row)) return -1;
    const int32_t code = g.screen_table[size_t(row)].padre;
    // A padre of 0 means no parent. A parent code that has no row of its own also gives -1.
    return code == 0 ? -1 : find_screen_row(g, code);
}

const std::string& layout_key(const Guide& g, int32_t row) { return row_at(g, row).tipo; }

int16_t find_hot_spot_at(const Guide& g, int16_t px, int16_t py) {
    // Slot 0 is unused. The count is capped at capacity: with hot_spot_count 50, only entries
    // 1..40 are checked. A point lying exactly on an edge misses.
    const int n = std::min<int>(g.hot_spot_count, kHotSpotCapacity);
    for (int i = 1; i <= n; ++i) {
        const HotSpot& h = g.hot_spot_table[size_t(i)];
        if (h.x1 < px && px < h.x2 && h.y1 < py && py < h.y2) return static_cast<int16_t>(i);
    }
    return 0;
}

std::string media_path(const Guide& g, const std::string& name) {
    const std::string root = platform::resolve_path(g.media_root.empty() ? "." : g.media_root);
    // A name that resolves under the root is returned as given, joined to media_root.
    if (platform::resolve_under(root, name)) return g.media_root + name;
    // Every separator and dot becomes '_', so "..\x.bmp" turns into "___x_bmp", which names a file
    // that does not exist.
    std::string defused = name;
    for (char& c : defused)
        if (c == '\\' || c == '/' || c == ':' || c == '.') c = '_';
    // A link inside the folder that points outside stays refused.
    if (!platform::resolve_under(root, defused)) return {};
    return g.media_root + defused;
}

const ScreenRow& current_screen_row(const Guide& g) { return row_at(g, g.current_row); }

const std::string& current_layout_key(const Guide& g) { return layout_key(g, g.current_row); }

std::string sfondi(const Guide& g, const std::string& prefisso, const char* suffix) {
    return media_path(g, "sfondi\\" + prefisso + suffix);
}
