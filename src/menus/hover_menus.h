#pragma once

struct Guide;

// The hover of the main menu and the menus: the item under the pointer lights
// up (its window of the roll-over sheet drawn over it on fx_roll1), becomes
// the target of a click and, on the menus with captions, shows the title of
// its screen beside it. Leaving every item removes the highlight and caption.
void hover_menu_items(Guide& g);
