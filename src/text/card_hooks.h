#pragma once
#include <string>

struct Guide;
struct HistoryEntry;

// How the text cards take part in the engine's shared behaviour: what the
// back history keeps of each card, and the window click of the icon-text
// card. text/text_card.cpp puts them in the cards' records.

// The cards with a sibling list: the list's place goes back where the layout keeps it.
bool restore_card_with_list(Guide& g, const HistoryEntry& e);
// The double-text card also keeps which of its two texts is on show.
void save_double_text_card(Guide& g, HistoryEntry& e);
bool restore_double_text_card(Guide& g, const HistoryEntry& e);
// The card of several texts keeps the scroll of its four panes; its row is looked up again by code.
void save_multiple_texts(Guide& g, HistoryEntry& e);
bool restore_multiple_texts(Guide& g, const HistoryEntry& e);
// The menu-picture card keeps its picture.
void save_menu_picture_card(Guide& g, HistoryEntry& e);
bool restore_menu_picture_card(Guide& g, const HistoryEntry& e);
// The icon-text card keeps its text's scroll.
void save_icon_text_card(Guide& g, HistoryEntry& e);
bool restore_icon_text_card(Guide& g, const HistoryEntry& e);

// An icon of the icon-text card opens its picture full size.
void click_icon_text_card(Guide& g);

// ---- The lit pieces fx_roll1 and fx_roll2, and the caption ----

// fx_roll2 of the text card: the second piece of an ancestor's lit item, or
// the narration button (the card turns into the narrated card).
void click_text_card_roll2(Guide& g);
// fx_roll2 of the narrated card: the narration stops, the card turns back.
void click_narrated_card_roll2(Guide& g);
// fx_roll2 of the double-text card: the other text, with or without its narration.
void click_double_text_card_roll2(Guide& g);
// Moves over fx_roll2 of the text card: the second piece of an ancestor's lit
// item answers as the window does; the narration button gives the hand.
void move_on_text_card_roll2(Guide& g, int button, int shift, float x, float y);

// The address the caption of a text card names: indirizzo of the first row of
// table internet whose codice_menu is the card's code; "" when there is none.
std::string card_internet_address(Guide& g);
// A click on the caption opens the card's address, when it has one.
void click_text_card_caption(Guide& g);
