#pragma once
#include <cairo.h>

#include <string>

namespace demo {

// The ground of the index's text pane, where the text is white and the links
// take the title's link colours.
struct IndexRgb {
    int r, g, b;
};
inline constexpr IndexRgb kIndexPageColour{40, 24, 18};

// The furniture of the index screen drawn into its background "indice.bmp":
// the dark ground of the text pane, the find-previous and find-next arrows
// beside the search box, and the album button in the title band.
void draw_index_screen_furniture(cairo_t* cr);

// The pictures of "utility\" that the index screen uses: the plus and minus
// boxes of its tree, the album icon "ico_alb.bmp" of the rows that open a
// card, and "rollidx.bmp", the lit index (top half) and album (bottom half)
// buttons.
bool write_index_screen_pictures(const std::string& media, std::string& error);

}  // namespace demo
