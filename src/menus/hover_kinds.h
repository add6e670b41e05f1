#pragma once
#include <cstdint>

struct Guide;

// Hover branches of the menu kinds beyond the main menu and "menu" (rows of
// the hover routes table in menus/hover.cpp).

// Icon menus and icon cards: the icon under the pointer names its target in
// the caption under the icons (and on the card remembers its picture number).
void hover_icons(Guide& g);
// "menudoppio+testo": the parent's items light as the pointer meets them;
// elsewhere the screen's own item is lit and nothing is clickable (-10).
void hover_menu_with_text(Guide& g);
// No-roll menus and the picture-menu cards: hand, target, caption by layout,
// and on the cards the parent's item window on fx_roll2.
void hover_noroll(Guide& g);
// "menunoroll_menuroll" and "menu_zoomroll": the parent's items light on
// fx_roll1, the own items of the first name themselves in the caption; a miss
// puts the own entry (idle_roll) back.
void hover_menuroll(Guide& g);
// The world map: the whole stage goes back, so the hand everywhere.
void hover_world_map(Guide& g);

// The icon map ("menu_icone" on "Brund+mappamenuicone") under the background
// control: regions of its hot-spot map and icons light their region and name
// their target.
void hover_icon_map(Guide& g);

// Left edge (twips) of a caption of width w twips that starts at stage x and
// is kept inside the stage's right edge; sets Alignment 0 when it fits.
int32_t caption_left_inside_stage(Guide& g, int16_t x, int32_t w);
// Width in twips of the caption's text in the caption's own font.
int32_t caption_width(const Guide& g);

namespace main_form {
// The zoom window: moves and clicks on the wide picture (x, y twips inside zoom).
void zoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void zoom_Click(Guide& g);
// The lit item's window over the wide picture passes moves and clicks to the
// picture beneath (x, y twips inside roll_zoom).
void roll_zoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void roll_zoom_Click(Guide& g);
// The window around the picture, where the picture does not reach: on the
// menus the move is the main window's (x, y twips inside finestrazoom).
void finestrazoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void finestrazoom_Click(Guide& g);
}  // namespace main_form
