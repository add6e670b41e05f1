#pragma once
#include <string>

#include "engine/screen_opener.h"

struct Guide;

// Clicks and pointer moves on the controls that lie over the stage: the
// background picture, the roll-over pictures and the hover caption. Each is
// handed to the entry of the kind on show (ScreenKind: background_click,
// roll1_click, roll2_move...); the kinds' entries use the shared steps below:
// open the target the hover remembered, go on to the window's hover as if the
// roll-over were not there, open the item of an ancestor's menu.

// From a screen that shows an ancestor's menu beside its content: opens the
// remembered ancestor, keeping the code of the screen left in
// panorama_return_code. Nothing for a target below 1 or one without a row.
bool open_hovered_ancestor(Guide& g);

// The text cards that show an ancestor's menu on fx_roll1 (by layout key).
bool shows_ancestor_menu(const Guide& g);

// The lit item answers the pointer as the window under it does: a move at
// (x, y) twips inside fx_roll1 or fx_roll2 goes on to the window's hover.
void roll1_move_as_window(Guide& g, int button, int shift, float x, float y);
void roll2_move_as_window(Guide& g, int button, int shift, float x, float y);
void roll3_move_as_window(Guide& g, int button, int shift, float x, float y);

// The pointer, at (x, y) twips inside the roll-over of a map region or an icon,
// is still over the region the background hover remembers.
bool over_remembered_region(const Guide& g, float x, float y);

// A click on fx_roll1 of a picture card: on a card with an ancestor's menu the
// remembered item of that menu opens (the card's own too), elsewhere the
// card's picture full size.
void click_picture_card_roll(Guide& g);
// A move over fx_roll1 of a picture card gives the lens; on a card with an
// ancestor's menu the lit item also answers as the window under it does, so
// that a click opens the item under the pointer.
void move_on_picture_card_roll(Guide& g, int button, int shift, float x, float y);

namespace main_form {
void sfondo_Click(Guide& g);
void fx_roll1_Click(Guide& g);
// x, y in twips of fx_roll1, from its top left corner.
void fx_roll1_MouseMove(Guide& g, int button, int shift, float x, float y);
void fx_roll2_Click(Guide& g);
void fx_roll2_MouseMove(Guide& g, int button, int shift, float x, float y);
void fx_roll3_Click(Guide& g);
void fx_roll3_MouseMove(Guide& g, int button, int shift, float x, float y);
void didascalia_Click(Guide& g);
void didascalia_MouseMove(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
