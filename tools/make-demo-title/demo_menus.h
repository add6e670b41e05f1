#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// Writes what the main menu and the map need into the open database, from its struttura rows:
// - table menu: the items of the main menu (codice_menu 0: every top-level screen, padre 0) and
//   of every screen whose layout key begins with "menu" (its children), at most seven each, in
//   table order; the items stand in a column on the right of the background (x 372, width 240,
//   height 40, from y 128) and their roll-over windows are stacked in the roll-over sheet
//   ("men_rol.bmp", prefisso & "_rol.bmp"): x_roll 0, y_roll = item index x 40; no caption
//   (x_dida Null);
// - table hotspot_menu, codice_menu 0: the compass badge of the title band, target the first
//   map screen (layout key beginning with "mappa"), when there is one;
// - table regioni of that map: one row per region of the hot-spot map whose target is the map's
//   child screen of the same rank (regions without a child get no row).
// Rows of these keys already present are replaced, so running it twice gives the same tables.
bool write_demo_menus(sqlite3* db, std::string& error);

// Takes the item that opens `target` out of menu `menu` (a screen reached some other way) and lays
// the other items out again as write_demo_menus lays out a menu of that many items.
bool drop_demo_menu_item(sqlite3* db, int menu, int target, std::string& error);

}  // namespace demo
