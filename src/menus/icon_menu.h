#pragma once
#include <cstdint>

struct Guide;

// The icon menu "menu_icone": its choices are icons drawn in the background,
// rows of table menu_icone. Opened with intro_played not 1 and the INI switch
// fast on, the icons marked for it fly in one after the other over the
// background without icons ("_ico.bmp"), each sliding right from near stage
// x 75 to its place, before the final background comes in. On the layout
// "Brund+mappamenuicone" the background keeps a hot-spot map whose regions
// light from the sheet "mappa\" & prefisso & "_rol1.bmp" (the icon map).

void open_menu_icone(Guide& g);
void build_menu_icone(Guide& g);
void close_menu_icone(Guide& g);

// Registers the icon menu kind.
void register_icon_menu_kind(Guide& g);

// Where a flying icon whose place is stage x starts: x - 3 x floor((x - 75) / 3),
// 75 to 77 for x >= 75, a whole number of 3-pixel steps left of x.
int16_t fly_in_start_x(int16_t x);

// Pixels a flying icon moves per frame of kFlyInFrameSeconds (whole 3-pixel steps).
inline constexpr int kFlyInStepsPerFrame = 4;
inline constexpr double kFlyInFrameSeconds = 1.0 / 60.0;
