#pragma once

struct Guide;

// The main menu: the root of the guide, with the title's chapters drawn on a
// fixed background and its items in table menu under codice_menu 0.
void open_mainmenu(Guide& g);
void build_mainmenu(Guide& g);
// Closes "menu" and "mainmenu" screens.
void close_menu(Guide& g);

// Registers the main menu kind.
void register_mainmenu_kind(Guide& g);
