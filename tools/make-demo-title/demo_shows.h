#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

#include "demo_database.h"

namespace demo {

// The screen rows of the shows, appended to the guide's own rows: the main-menu
// item "Mostre in viaggio" (a narrated slide show that leads into its menu),
// a card with a narrated lead-in and two pictures, a menu with a silent lead-in
// of timed slides, and that menu's card.
std::vector<DemoScreen> with_show_screens(const std::vector<DemoScreen>& screens);

// The rows of the shows (table slide, the menu rows of the two show menus, the
// card's pictures in immagini_schede) and their files under `media_dir`: the
// slides "slide\<show>\NN.bmp", the narrations "slide\<show>\<prefisso>.wav"
// spoken with espeak-ng, the card's pictures ("medie\", "full\"), the logo
// show's pictures "slide\velk\01.bmp" .. "04.bmp" and the closing show
// (codice_slide -1). Runs before the backgrounds are drawn, so that the show
// menus get their items painted.
bool write_demo_shows(sqlite3* db, const std::string& media_dir, std::string& error);
// Lays out again the items of "Mostre in viaggio" from its children in the
// screen table, for sections that add screens to it after write_demo_shows.
bool write_shows_menu_items(sqlite3* db, std::string& error);

}  // namespace demo
