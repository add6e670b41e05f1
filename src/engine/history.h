#pragma once
#include <cstdint>
#include <string>

struct Guide;
struct HistoryEntry;

// Records the screen on show (its kind, code, row and view) as the new top
// entry of the back history; kinds that cannot be restored are not recorded.
// A full history drops its oldest entry. Callers call it before they change
// current_code.
void push_history(Guide& g);

// Reopens the screen of one history entry with the view it had. Does not
// change history_count. An entry whose kind is not restorable, or whose open
// routine is not registered, restores nothing.
// Returns true when a screen was opened.
bool restore_history_entry(Guide& g, HistoryEntry entry);

// The back step: restores the top entry and drops it; nothing with an empty
// history. Returns true when a screen was opened.
bool back_step(Guide& g);

// The whole number nearest to v, halves to the even one, clamped to 32 bits.
int32_t nearest_int(double v);
