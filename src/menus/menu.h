#pragma once
#include <cstdint>
#include <string>

#include "engine/toolbar.h"

struct Guide;

// The menu screen "menu": a screen row shown as a background with its items
// drawn on it and a roll-over sheet from which the hover engine cuts the lit
// look of the item under the pointer. By layout key it adds a text pane, a
// text list of the screens below, a zoom strip that scrolls sideways, a serif
// or outlined caption, or a looping sprite animation; some keys show the
// parent's or the grandparent's menu.

// Whose background, items and roll-over sheet a layout shows.
enum class MenuSource { Own, Parent, Grandparent };
// Where a layout puts the text pane testo(0).
enum class MenuTextBox { None, Fixed, FromTable };
// How a layout draws the hover caption didascalia.
enum class MenuCaption {
    Plain,        // "ARIAL", no effect
    Serif,        // "TIMES NEW ROMAN", white outline
    WhiteOutline  // "ARIAL", white outline
};

// What the open and build routines do for one layout key.
struct MenuLayout {
    MenuSource source = MenuSource::Own;
    MenuTextBox text = MenuTextBox::None;
    int16_t text_x = 0, text_y = 0, text_w = 0, text_h = 0;  // the fixed box, stage pixels
    bool list = false;                                       // the text list of the screens below list_code
    bool list_of_parent = false;                             // the list's code: the own row's padre (else current_code)
    bool zoom_strip = false;                                 // the wide strip "_ico.bmp" with its sheet "_rol2.bmp"
    MenuCaption caption = MenuCaption::Plain;
    bool animation = false;                // the sprite "animazio\" & prefisso & ".bmp"
    bool current_entry = false;            // the own entry stays lit on the parent's menu
    int16_t toolbar_mode = toolbar::menu;  // the mode of the command labels
};

// The layout of a key of this kind; a key it does not know gets the plain
// layout of "menurighe".
MenuLayout menu_layout(const std::string& key);

// current_code and current_row are set by the caller.
void open_menu(Guide& g);
void build_menu(Guide& g);

// Starts the sprite animation of the row on show: fx_roll2 gets
// "animazio\" & prefisso & ".bmp", Data2 the rows of table animazione, the
// first frame is shown and timer_slide ticks every 200 ms. The menus without
// roll-over pictures give the parent's prefisso.
void start_menu_animation(Guide& g);
void start_menu_animation(Guide& g, const std::string& prefisso);

// Shows the frame of the current row of Data2 in fx_roll2: its window in the
// sprite picture (x_roll, y_roll, l x a) at (x_inter, y_inter) on the stage.
void show_animation_frame(Guide& g);

// A tick of the slide timer on a menu with a sprite: its next frame.
void sprite_step(Guide& g);

struct HistoryEntry;
// What the back history keeps of the menus with roll-overs: code and row, the
// text pane's scroll (view1) and the zoom picture's place (view2).
void save_menu_view(Guide& g, HistoryEntry& e);

// The hover of a menu: its items, or on a menu beside a text the items that light their own.
void (*menu_hover_branch(const Guide& g))(Guide&);

// Registers the menu kind.
void register_menu_kind(Guide& g);
