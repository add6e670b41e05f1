#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A rectangle hot spot in stage pixels; a point hits when x1 < x < x2 and y1 < y < y2.
struct HotSpot {
    int16_t codice_menu = 0;
    int32_t salto = 0;  // code of the screen a click opens
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

constexpr int kHotSpotCapacity = 40;

// Shared variables owned by this subsystem; they are members of Guide.
struct MenusState {
    // Rectangle hot spots of the current menu and its ancestors in hot_spot_table[1..]; 0 after every close.
    std::array<HotSpot, kHotSpotCapacity + 1> hot_spot_table{};
    int16_t hot_spot_count = 0;

    // The code a click will open and its row (values below 1: none); also the
    // working storage of the hot-spot loader and the open routines.
    int32_t hovered_target = 0;
    int32_t target_row = 0;

    // 1 while a menu's icons fly in.
    int16_t menu_intro_running = 0;
};
