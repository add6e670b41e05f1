#pragma once
#include <cstdint>

struct Guide;

// The text list lista_testo: beside a card's text, the titles of the cards
// that belong with it, one row per card (ItemData = the card's code), with its
// scroll arrows scrollup(1) and scrolldown(1). The screens that show it empty
// it beforehand, fill it with fill_text_list, show it and select the row of
// the card on show; their close routines empty and hide it unless keep_mode is keep::list.

// Appends the rows that belong with the current card; `padre` is the code whose
// children the caller wants listed. The first rule that applies, by the layout
// key of the current row and its codes:
//   1. "testo+icone+lista" / "testo+lista2": a bold 10-point header (the group
//      card) and the group's "testo+icone+lista" children;
//   2. "testo": the card itself;
//   3. padre 3141..3145: the "testo+lista" children of every child of the
//      grandparent, no header;
//   4. a code whose digits begin with 341: a header and its "testo+lista" children;
//   5. otherwise the "testo+lista" children of padre.
// A failed query, or a row with no title or code, ends the fill at that row.
void fill_text_list(Guide& g, int32_t padre);

// Where a card shows the list, in stage pixels.
struct TextListPlace {
    int16_t x, y, w, h;
};
// Beside the text of a card with a list (and on the list card itself).
inline constexpr TextListPlace kCardListPlace{20, 123, 175, 200};
// Above the icon strip of the card with icons and list.
inline constexpr TextListPlace kStripListPlace{20, 123, 155, 205};

// What a card asks of the list it shows.
struct TextListShow {
    bool arrows = true;          // the scroll arrows follow the rows
    bool select_current = true;  // rows whose ItemData is current_code are shown selected
};

// A card's list: placed, emptied, filled with fill_text_list(padre), made
// visible, then its current rows selected and its arrows updated as asked.
void show_text_list(Guide& g, const TextListPlace& place, int32_t padre, TextListShow what);

// Selects every row whose ItemData is current_code (UpdateMode 0 meanwhile).
void select_current_text_rows(Guide& g);

// The list and its arrows hidden and the list emptied.
void hide_text_list(Guide& g);
// The same, for a close whose screen does not show the list, when the list is
// still on show (kept by the screen before with keep::list) and not to be kept now.
void drop_text_list_left_on_show(Guide& g);

// Places scrollup(1) and scrolldown(1) at the list's right edge above and
// below it; shows the down arrow while rows lie below the view or the last
// row is cut off by more than 3 pixels, the up arrow while TopIndex >= 1.
void update_text_list_arrows(Guide& g);

// Shows the down arrow of listaindice while LastVisible < ListCount - 1, the
// up arrow while TopIndex > 0.
void update_index_list_arrows(Guide& g);

// A click on an item of lista_testo on a card that shows the item's text in
// place: the card's text, strip and list turn to the item (pushed on the history).
void show_text_list_item_in_card(Guide& g);

// Event handlers of lista_testo.
void lista_testo_Click(Guide& g);
void lista_testo_MouseMove(Guide& g, float x, float y);
void lista_testo_VScroll(Guide& g);

// One tick of timer_scroll_lista: the list of the screen on show moves 2 rows.
void timer_scroll_lista_Timer(Guide& g);
