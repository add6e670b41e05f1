#pragma once
#include <cstdint>
#include <string>

struct Guide;

// The rich-text panes testo(0..3): loading a document, saving the corpus pane,
// the scroll bar beside each pane, clearing, and the place of a card's pane.

// True for a pane number of testo(0..3).
bool valid_pane(int n);

// media_root & "text\" & number & ".atx", the number in decimal without blanks.
std::string text_document_path(const Guide& g, int64_t number);

// Loads the .atx document at path into testo(0): arial 10 points, black (white
// on the index screen), links coloured by the visited state of their cards,
// scrolled to pending_text_scroll(0), which is then cleared. The pane is left
// hidden. A file that cannot be opened hides the pane and changes nothing else.
void load_text_pane(Guide& g, const std::string& path);

// The same for testo(n), n 0..3, keeping the colours stored in the document.
void load_multi_text_pane(Guide& g, const std::string& path, int16_t n);

// Writes the plain text of testo(1) to path.
void save_corpus_pane(Guide& g, const std::string& path);

// Sets up the scroll bar of testo(0) after its document was loaded and shown:
// colours by screen kind; when the document is more than 4 pixels taller than
// the pane, places and shows the arrows and the thumb.
void setup_text_scrollbar(Guide& g);

// The scroll bar of testo(n) on the multi-text card (thumb 36 pixels high, no colours).
void setup_multi_text_scrollbar(Guide& g, int16_t n);

// Empties and hides testo(0) and hides its scroll bar.
void clear_text_pane(Guide& g);
void clear_multi_text_pane(Guide& g, int16_t n);

// Places testo(0) for the card on show: (220, 103) 400 x 240 for the layout
// keys "testo", "testo+img+lista" and "testo+lista", else (180, 103) 440 x 240.
void place_card_text_pane(Guide& g);

// The first decimal digit of a number written without sign is 9.
bool starts_with_nine(int64_t n);

// Whole-number division rounding down, as the link and grid arithmetic uses it.
int64_t floor_div(int64_t a, int64_t b);
