#pragma once

struct Guide;

// The map screen "mappa": a background whose regions are the areas of a
// hot-spot map attached to sfondo, which stays over the stage after the
// background has come in. Each region is a row of table regioni; the hover
// of sfondo lights the region under the pointer with a window cut from the
// first roll-over sheet (fx_roll1) and, except on "mappa_rollunico", the
// region's name cut from the second sheet (fx_roll2); a click opens the
// region's target.

// current_code and current_row are set by the caller.
void open_mappa(Guide& g);
void build_mappa(Guide& g);
void close_mappa(Guide& g);

// Registers the map kind.
void register_map_kind(Guide& g);

namespace main_form {
// Pointer moves over the background picture; x, y are twips of sfondo.
void sfondo_MouseMove(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
