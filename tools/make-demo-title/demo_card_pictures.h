#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// The pictures of the cards of Roma, Firenze and Venezia: their rows of table
// immagini_schede (two or three per card, with captions) and the pictures
// themselves, drawn into "medie\" (the card strip, .bmp) and "full\" (the large
// view, stem & "n.jpg") of `media_dir`, whose folders exist.
bool write_demo_card_pictures(sqlite3* db, const std::string& media_dir, std::string& error);

}  // namespace demo
