#pragma once

struct Guide;

// The main menu: the root of the guide, with the title's chapters drawn on a
// fixed background and its items in table menu under codice_menu 0.
void open_mainmenu(Guide& g);
void build_mainmenu(Guide& g);
// Closes "menu" and "mainmenu" screens.
void close_menu(Guide& g);

// Registers the menu screen kinds with the screen engine.
void register_menu_kinds(Guide& g);
