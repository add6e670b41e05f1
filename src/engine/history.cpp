#include "engine/history.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/pending_steps.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/toolbar.h"
#include "guide/guide.h"

namespace {

int32_t saturate_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void code_and_row(Guide& g, const HistoryEntry& e) {
    g.current_code = e.code;
    g.current_row = e.row;
}

}  // namespace

int32_t nearest_int(double v) { return saturate_i32(std::nearbyint(v)); }

int16_t clamp_to_i16(int32_t v) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void save_code_and_row(Guide& g, HistoryEntry& e) {
    e.code = g.current_code;
    e.row = g.current_row;
}

bool restore_code_and_row(Guide& g, const HistoryEntry& e) {
    code_and_row(g, e);
    return true;
}

bool restore_code_and_row_without_intro(Guide& g, const HistoryEntry& e) {
    code_and_row(g, e);
    g.intro_played = 1;
    return true;
}

void save_card_view(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view1 = g.text_scroll[0];
    e.view2 = g.picture_index;
    e.extra = layout_key(g, g.current_row) == layout::testo_img_lista ? g.text_scroll[1] : g.card_list_position;
    e.text = g.card_saved_text;
}

bool restore_card_text_and_picture(Guide& g, const HistoryEntry& e) {
    code_and_row(g, e);
    g.pending_text_scroll[0] = nearest_int(e.view1);
    g.picture_index = clamp_to_i16(nearest_int(e.view2));
    return true;
}

void push_history(Guide& g) {
    const ScreenKind* hooks = find_screen_kind(g, g.screen_kind);
    if (!hooks || !hooks->save_history) return;
    const auto save = hooks->save_history;

    int slot;
    if (g.history_count < kHistoryCapacity) {
        slot = g.history_count;
        g.history_count = static_cast<int16_t>(g.history_count + 1);
    } else {
        // Full: the oldest entry goes, the others move down one slot.
        std::move(g.history.begin() + 1, g.history.begin() + kHistoryCapacity, g.history.begin());
        slot = kHistoryCapacity - 1;
    }
    // Fields that a kind does not name keep what the slot held.
    HistoryEntry& e = g.history[size_t(slot)];
    e.kind = g.screen_kind;
    e.labels = toolbar_labels_mask(g);
    save(g, e);
}

void drop_history_top(Guide& g) {
    if (g.history_count > 0) --g.history_count;
}

bool restore_history_entry(Guide& g, HistoryEntry entry) {
    const ScreenKind* hooks = find_screen_kind(g, entry.kind);
    if (!hooks || !hooks->save_history) return false;
    const auto restore = hooks->restore_history;
    const std::string target = hooks->restore_opens ? hooks->restore_opens(g, entry) : entry.kind;
    if (target.empty() || !can_open_kind(g, target)) return false;
    if (restore && !restore(g, entry)) return false;
    hand_steps_to_next_open(g);
    // The screen comes back with the command labels it had (a screen without a
    // mode of its own would otherwise keep those of the screen left).
    g.labels_before_lead_in = -1;
    show_toolbar_labels_mask(g, entry.labels);
    return open_kind(g, target);
}

bool back_step(Guide& g) {
    if (g.history_count < 1) return false;
    // The entry leaves the history before its screen opens (the restore takes
    // a copy), so a push among the events of the open cannot be dropped instead.
    const int top = g.history_count - 1;
    g.history_count = static_cast<int16_t>(top);
    return restore_history_entry(g, g.history[size_t(top)]);
}
