#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The part of a roll-over sheet shown over a menu item: the source offset in
// sheet pixels, and the control's place and size in twips of the window.
struct RollWindow {
    int16_t source_x = 0, source_y = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// One item of a curtain level, in the slot of its index entry's posizione: the
// code a click opens (also the parent of the next level's entries), the link
// flag (immagine) and the children flag (figli). Codes are kept whole.
struct CurtainItem {
    int32_t target = 0;
    int16_t link = 0;
    int16_t has_children = 0;
};

// The bar and the four panels that drop from it.
constexpr int kCurtainLevels = 5;
// The most slots of a level (the first panel's); the bar keeps 8, the deeper panels fewer.
constexpr int kCurtainSlots = 25;

// One level of the curtain: its items by slot, and the slot under the pointer,
// whose panel hangs from it (-1 none).
struct CurtainLevel {
    std::array<CurtainItem, kCurtainSlots> items{};
    int16_t hovered = -1;
};

// Shared variables owned by this subsystem; they are members of Guide.
struct MenusState {
    // 1 while a menu's icons fly in.
    int16_t menu_intro_running = 0;

    // The window of the selected item, put back when the pointer leaves every hot spot.
    RollWindow idle_roll;
    // The curtain: the bar (level 0) and its four panels, and how many items the bar shows.
    std::array<CurtainLevel, kCurtainLevels> curtain_levels{};
    int16_t curtain_top_count = 0;
    // 1 while a curtain item opens a screen of another section; the close
    // routines of the sound and video screens read it.
    int16_t section_changed = 0;

    // ordine of the icon under the pointer on icon menus and icon cards; -1 none.
    int16_t hovered_icon_order = -1;

    // hid of the map region whose roll-over is shown; -1 none.
    int16_t hovered_hotspot_id = -1;

    // 1 after a menu with a zoom strip is built: the hover engine takes the
    // strip as not yet moved by its arrows; the arrows set it to 0.
    int16_t zoom_not_scrolled = 0;

    // Place of the hover caption on the icon menus and the icon-text card, twips of the screen.
    int32_t caption_top = 0;
    int32_t caption_left = 0;

    // salto of the item whose window fx_roll1 shows on a menu beside a text.
    int32_t hovered_roll_code = 0;
};
