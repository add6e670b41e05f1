#pragma once

struct Guide;

// The zoom-roll menu "menu_zoomroll": the screen's background with the
// parent's entry for it lit (idle_roll, cut from the parent's sheet), and the
// screen's own items on a wide picture ("_zom.bmp") that scrolls sideways in
// the zoom window across the lower stage, moved by two arrows above it.

void open_menu_zoomroll(Guide& g);
void build_menu_zoomroll(Guide& g);
void close_menu_zoomroll(Guide& g);

// Registers the zoom-roll menu kind.
void register_zoomroll_menu_kind(Guide& g);

// Which arrows the wide picture shows at its present left edge: the left
// arrow once it has moved, the right arrow while its end is beyond the window.
void show_zoomroll_arrows(Guide& g);
