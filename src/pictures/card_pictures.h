#pragma once

struct Guide;

// The picture strip of a card: the pictures of current_code from immagini_schede
// (album pictures left out) into the picture arrays, picture picture_index shown
// in fx_roll1 with its caption, and the arrows and counter when there are more.
void load_card_pictures(Guide& g);
