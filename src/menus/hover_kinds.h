#pragma once
#include <cstdint>

struct Guide;

// Hover entries of the menu kinds beyond the main menu and "menu", which
// each kind puts in its record (ScreenKind::hover, zoom_items_hover).

// Icon menus: the icon under the pointer names its target in the caption under the icons.
void hover_icons(Guide& g);
// "menudoppio+testo": the parent's items light as the pointer meets them;
// elsewhere the screen's own item is lit and nothing is clickable (-10).
void hover_menu_with_text(Guide& g);
// No-roll menus: hand, target, caption by layout.
void hover_noroll(Guide& g);
// The same on the picture-menu cards and shows, whose fx_roll2 holds the lit
// item of the parent's menu: the item hit is drawn on it, a miss puts the lit item back.
void hover_noroll_lit_item(Guide& g);
// "menunoroll_menuroll": the parent's items light on fx_roll1, the own items
// name themselves in the caption; a miss puts the own entry (idle_roll) back.
void hover_menuroll(Guide& g);
// "menu_zoomroll": the parent's items as above; its own items (and rows
// without a menu's code) answer on its wide picture (hover_wide_picture).
void hover_zoomroll_menu(Guide& g);

// The items of a menu's strip in the zoom window (tipo_hsp 2), pointer in
// pixels of the strip's picture: the item lights in roll_zoom and, on the
// layouts with captions, names its screen.
void hover_zoom_strip(Guide& g);
// The own items of the zoom-roll menu on its wide picture, in its pixels.
void hover_wide_picture(Guide& g);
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
// The zoom window: moves and clicks on the wide picture (x, y twips inside
// zoom): the items of the kind on show (zoom_items_hover), a click opens the hovered target.
void zoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void zoom_Click(Guide& g);
// The lit item's window over the wide picture passes moves and clicks to the
// picture beneath (x, y twips inside roll_zoom).
void roll_zoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void roll_zoom_Click(Guide& g);
// The window around the picture, where the picture does not reach: on a kind
// with items on the picture the move is the main window's (x, y twips inside finestrazoom).
void finestrazoom_MouseMove(Guide& g, int button, int shift, float x, float y);
void finestrazoom_Click(Guide& g);
}  // namespace main_form
