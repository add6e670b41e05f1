#pragma once

struct Guide;

// The hover of the main menu and the menus: the item under the pointer lights
// up (its window of the roll-over sheet drawn over it on fx_roll1), becomes
// the target of a click and, on the menus with captions, shows the title of
// its screen beside it. Leaving every item removes the highlight and caption.
// The menu's layout key (its row's) says which items and captions it has.
void hover_menu_items(Guide& g);
// The same for the main menu, which has no row of its own (whatever
// current_row still names): plain items fixed on the stage, no captions.
void hover_main_menu_items(Guide& g);
