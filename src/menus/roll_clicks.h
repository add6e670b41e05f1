#pragma once
#include <string>

#include "engine/screen_opener.h"

struct Guide;

// Clicks and pointer moves on the controls that lie over the stage: the
// background picture, the roll-over pictures and the hover caption. They open
// the target the hover remembered (hovered_target), skip a lead-in or the
// intro of an icon menu, end the closing show, or act as the buttons of the
// index, the album and the text cards. On the menus the moves over the lit
// item go on to the window's hover as if the roll-over were not there.

// From a screen that shows an ancestor's menu beside its content: opens the
// remembered ancestor, keeping the code of the screen left in
// panorama_return_code. Nothing for a target below 1 or one without a row.
bool open_hovered_ancestor(Guide& g);

// The picture cards, on which fx_roll1 shows the card's picture (or, with an
// ancestor menu, that menu's item).
bool is_picture_card_kind(const std::string& kind);

// The address the caption of a text card names: indirizzo of the first row of
// table internet whose codice_menu is the card's code; "" when there is none.
std::string card_internet_address(Guide& g);

namespace main_form {
void sfondo_Click(Guide& g);
void fx_roll1_Click(Guide& g);
// x, y in twips of fx_roll1, from its top left corner.
void fx_roll1_MouseMove(Guide& g, int button, int shift, float x, float y);
void fx_roll2_Click(Guide& g);
void fx_roll2_MouseMove(Guide& g, int button, int shift, float x, float y);
void fx_roll3_Click(Guide& g);
void didascalia_Click(Guide& g);
void didascalia_MouseMove(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
