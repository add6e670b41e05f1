#pragma once
#include <string>

struct Guide;

// The world map "mondo": one picture of the folder "mondo\", chosen by the
// screen it is opened from ("main_m.jpg" from the main menu, prefisso &
// "_m.jpg" from a screen row). The whole stage goes back; current_code and
// current_row keep naming the screen the map was opened from.
void open_mondo(Guide& g);

// Registers the world map kind: opened and finished by one routine; a click goes back.
void register_world_map_kind(Guide& g);

// The world map's picture for the screen on show.
std::string world_map_picture(const Guide& g);

// Where a card would show the world button: lets pending events run once and shows nothing.
void show_mondo_button(Guide& g);
