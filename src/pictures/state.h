#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Shared variables owned by this subsystem; they are members of Guide.
struct PicturesState {
    int16_t picture_index = 1;        // 1-based number of the picture shown on a card
    int16_t album_first_picture = 0;  // picture of the album page's first thumbnail
};
