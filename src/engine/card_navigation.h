#pragma once

struct Guide;

// The sequence of sibling cards and the next and previous card arrows.

// Reads the sibling cards of the current card into sequence_codes and
// sequence_count; leaves Data1 on the sequence query and sets target_row.
void load_card_sequence(Guide& g);

// Places next_scheda and previous_scheda and shows them when the sequence has two cards or more.
void place_card_navigation(Guide& g);

// Hides the card arrows.
void hide_card_navigation(Guide& g);

namespace main_form {
// Clicks of the card arrows: open the next or previous card of the sequence,
// wrapping around at both ends; nothing while input_ready is 0.
void next_scheda_Click(Guide& g);
void previous_scheda_Click(Guide& g);
// Pointer over a card arrow (arguments unused): hand cursor, whatever input_ready.
void next_scheda_MouseMove(Guide& g, int button, int shift, float x, float y);
void previous_scheda_MouseMove(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
