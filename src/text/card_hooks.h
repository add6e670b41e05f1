#pragma once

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
