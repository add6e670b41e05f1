#pragma once

struct Guide;

// The picture strip of a card: the pictures of current_code from immagini_schede
// (album pictures left out) into the picture arrays, picture picture_index shown
// in fx_roll1 with its caption, and the arrows and counter when there are more.
void load_card_pictures(Guide& g);

namespace main_form {

// The shared arrows: a card's pictures, the search hits of the index, the zoom strip of a menu.
void scrollnext_Click(Guide& g);
void scrollprevious_Click(Guide& g);
void scrollnext_MouseMove(Guide& g, int button, int shift, float x, float y);
void scrollprevious_MouseMove(Guide& g, int button, int shift, float x, float y);
// The caption under the card picture.
void didaimg_MouseMove(Guide& g, int button, int shift, float x, float y);
// The card title label: a click replays the card's slide lead-in.
void didascheda_Click(Guide& g);
void didascheda_MouseMove(Guide& g, int button, int shift, float x, float y);

}  // namespace main_form
