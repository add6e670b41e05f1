#pragma once
#include <cstdint>

struct Guide;

// The full-text search of the index screen over the corpus "text\vundrel.txt"
// (held in memory by text_search::SearchCorpus; the corpus caret is
// corpus_sel_start / corpus_sel_length). A find shows the hit's text in
// testo(0) with the word selected, and expands and selects the index row of
// that text; a search that finds nothing after the caret wraps once to the
// other end; the message box tells "nothing found" and "search complete"
// (the first hit of the cycle found again).

// Loads the corpus and puts the caret at the marker of the text on show.
// A corpus that cannot be read leaves the search finding nothing.
void load_search_corpus(Guide& g);
void clear_search_corpus(Guide& g);
// The corpus caret to the marker "[code]": the first one at or after the caret,
// else the last one before it; search_position takes that position (-1 and a
// caret at 0 when there is none).
void put_corpus_caret_at_text(Guide& g, int32_t code);

namespace main_form {
void ricerca_next_click(Guide& g);
void ricerca_previous_click(Guide& g);
void ricerca_next_MouseMove(Guide& g, int button, int shift, float x, float y);
void ricerca_previous_MouseMove(Guide& g, int button, int shift, float x, float y);
void Text1_MouseMove(Guide& g, int button, int shift, float x, float y);
// Any change of the box's text begins a new search cycle.
void Text1_Change(Guide& g);
// Enter runs find-next; other characters only edit the box.
void Text1_KeyPress(Guide& g, int key_ascii);
}  // namespace main_form
