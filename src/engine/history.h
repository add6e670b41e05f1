#pragma once
#include <cstdint>
#include <string>

struct Guide;
struct HistoryEntry;

// Records the screen on show (its kind, code, row and view, as the
// save_history hook of its kind says) as the new top entry of the back
// history; a kind without that hook is not recorded.
// A full history drops its oldest entry. Callers call it before they change
// current_code.
void push_history(Guide& g);

// Drops the top entry, unrestored (a view that closes in place gives back the entry its open pushed).
void drop_history_top(Guide& g);

// Reopens the screen of one history entry with the view it had (the
// restore_history hook of its kind puts it back). Does not change
// history_count. An entry whose kind is not recorded, or whose open routine is
// not registered, restores nothing.
// Returns true when a screen was opened.
bool restore_history_entry(Guide& g, HistoryEntry entry);

// The back step: restores the top entry and drops it; nothing with an empty
// history. Returns true when a screen was opened.
bool back_step(Guide& g);

// The whole number nearest to v, halves to the even one, clamped to 32 bits.
int32_t nearest_int(double v);

// ---- Building blocks of the kinds' history rows ----

// v clamped to 16 bits.
int16_t clamp_to_i16(int32_t v);

// Saves current_code and current_row as code and row.
void save_code_and_row(Guide& g, HistoryEntry& e);
// Puts current_code and current_row back; always true.
bool restore_code_and_row(Guide& g, const HistoryEntry& e);
// The same, and intro_played := 1: the screen comes back without its intro.
bool restore_code_and_row_without_intro(Guide& g, const HistoryEntry& e);

// The cards with a text pane and a picture strip: code and row, text_scroll[0]
// (view1), picture_index (view2), the list's place (extra: text_scroll[1] on
// "testo+img+lista", else card_list_position) and card_saved_text (text).
void save_card_view(Guide& g, HistoryEntry& e);
// Puts back code and row, the text pane's scroll (as pending_text_scroll[0])
// and picture_index; always true.
bool restore_card_text_and_picture(Guide& g, const HistoryEntry& e);
