#pragma once
#include <cstdint>

struct Guide;

// The album: the tree lista_album on the left, and on the right the pane
// sf_album with a page of 4 x 4 thumbnails (icona(1..16); 17..20 hold the row
// that slides in while the page moves) of the entry last clicked. A thumbnail
// opens its picture full screen; back returns to the same page.
//
// State: current_code is the entry whose pictures are loaded (0 none),
// album_first_picture the picture of the first thumbnail (1, 5, 9, ...; 0
// none), the picture list holds the entry's pictures (at most 100).

void open_album(Guide& g);
void build_album(Guide& g);
void close_album(Guide& g);
// Shows each list arrow by the tree's visible range.
void update_album_list_arrows(Guide& g);
// One page step: direction 1 down (the page moves up one row), 2 up. The
// thumbnails slide 80 px in ten frames of 1/60 s on the loop's clock; input
// is blocked until the page has been put back in place.
void album_page_step(Guide& g, int16_t direction);
// True while a page slide is under way.
bool album_slide_running(const Guide& g);
// One frame of the page slide (the loop runs it at its time; a benchmark may
// call it directly). After the tenth the page is put back in place.
void album_slide_frame(Guide& g);
// Registers the kind "album", the page step and the tree loader.
void register_album_kind(Guide& g);

namespace main_form {
void lista_album_Click(Guide& g);
void lista_album_Collapse(Guide& g);
void lista_album_Expand(Guide& g, int32_t index);
void lista_album_MouseMove(Guide& g, int button, int shift, float x, float y);
void lista_album_MouseUp(Guide& g);
void lista_album_VScroll(Guide& g);
void icona_Click(Guide& g, int index);
void icona_MouseMove(Guide& g, int index, int button, int shift, float x, float y);
void sf_album_MouseMove(Guide& g);
}  // namespace main_form
