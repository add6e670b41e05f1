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
