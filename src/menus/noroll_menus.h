#pragma once

#include <cstdint>
#include <string>

struct Guide;

// The menus whose own items have no roll-over picture: hovering an item turns
// the pointer into the hand and names it in the caption.
// - "menunoroll": the rows of table menu of the screen, or on
//   "slideaudio+menunoroll+didagabbia" its icons with caption boxes.
// - "menunoroll_menuroll": the screen sits inside its parent's menu; the
//   parent's items keep their roll-over windows cut from the parent's sheet,
//   the parent's entry for this screen stays lit (idle_roll), and on the
//   animated layouts the parent's sprite loops over the screen.

void open_menunoroll(Guide& g);
void build_menunoroll(Guide& g);
void close_menunoroll(Guide& g);

void open_menunoroll_menuroll(Guide& g);
void build_menunoroll_menuroll(Guide& g);
void close_menunoroll_menuroll(Guide& g);

// Registers the two kinds above.
void register_noroll_menu_kinds(Guide& g);

// The query texts these builds leave in Data1 (also read by the tests).
std::string menunoroll_items_query(int32_t code);
std::string menuroll_items_query(int32_t code, int32_t parent, bool own_entry);
