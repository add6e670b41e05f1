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

// Shared variables owned by this subsystem; they are members of Guide.
struct MenusState {
    // 1 while a menu's icons fly in.
    int16_t menu_intro_running = 0;

    // The window of the selected item, put back when the pointer leaves every hot spot.
    RollWindow idle_roll;
    // Hovered slot of each curtain level 0..4 (-1 none).
    std::array<int16_t, 9> curtain_open_path{-1, -1, -1, -1, -1, -1, -1, -1, -1};

    // The curtain menu, by slot (the posizione of the index entry): the code a
    // click opens (also the parent of the next level's entries), the link flag
    // (immagine) and the children flag (figli). Codes are kept whole.
    std::array<int32_t, 11> curtain_top_targets{};
    int16_t curtain_top_count = 0;
    std::array<int32_t, 25> curtain_l1_targets{};
    std::array<int32_t, 25> curtain_l1_links{};
    std::array<int16_t, 25> curtain_l1_has_children{};
    std::array<int32_t, 21> curtain_l2_targets{};
    std::array<int32_t, 21> curtain_l2_links{};
    std::array<int16_t, 21> curtain_l2_has_children{};
    std::array<int32_t, 21> curtain_l3_targets{};
    std::array<int16_t, 21> curtain_l3_links{};
    std::array<int16_t, 21> curtain_l3_has_children{};
    std::array<int32_t, 16> curtain_l4_targets{};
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
