#pragma once
#include <sqlite3.h>

#include <string>
#include <vector>

#include "demo_database.h"

namespace demo {

// The screens of the menu kinds beyond the plain menus: a top-level "Altri
// menu" (code 900) leading to a no-roll menu with captions (910) whose top row
// holds the zoom-roll menu (950) and the world map, a no-roll menu of icons
// with caption boxes (912), a menu inside its parent's menu with a sprite
// (920), an icon menu with its fly-in (930), an icon map (940), and a menu
// beside a text (960) under the card "Cortina d'Ampezzo" (403), whose text
// links to it.
const std::vector<DemoScreen>& demo_menu_kind_screens();

// Where the items of these menus stand, for the tests (stage pixels of the
// centre of an item, or of a spot of the wide picture inside the zoom window).
struct DemoPoint {
    int x, y;
};
struct DemoMenuKindPlaces {
    DemoPoint noroll_items[4];      // 910: Roma, Firenze, Coste (zoom-roll), the world map
    DemoPoint gabbia_icons[3];      // 912
    DemoPoint menuroll_own[3];      // 920: own items, the last opens the menu "Le Dolomiti" (402)
    DemoPoint icons[4];             // 930: highest ordine first; the last opens the world map
    DemoPoint icon_map_icons[2];    // 940: the icons (Napoli, Sicilia)
    DemoPoint icon_map_regions[2];  // 940: a point inside each region
    DemoPoint zoom_items[6];        // 950: items on the wide picture, pixels of the picture
    int zoom_picture_width;         // 950: the wide picture's width
    int zoom_caption_plate[4];      // 950: x, y, width, height of the plate under the tiles' caption
};
const DemoMenuKindPlaces& demo_menu_kind_places();

// Moves the column of "Altri menu" (900) to the left of its page, in the same order, so that the
// caption of 920 (which shows that column) stands clear of it. Runs after the
// generic menus and before the generic pictures, which paint 900's page from its rows.
bool place_demo_menu_kind_columns(sqlite3* db, std::string& error);

// Writes the rows (menu, menu_icone, posizioni_didascalie, regioni,
// animazione) and the pictures of these screens. Runs after the generic
// menus and pictures, whose rows and files for these codes it replaces.
bool write_demo_menu_kinds(sqlite3* db, const std::string& media_dir, std::string& error);

}  // namespace demo
