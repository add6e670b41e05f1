#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Shared variables owned by this subsystem; they are members of Guide.
struct PicturesState {
    int16_t picture_index = 1;        // 1-based number of the picture shown on a card
    int16_t album_first_picture = 0;  // picture of the album page's first thumbnail
    // The current card's pictures, 1..picture_count (at most 100).
    int16_t picture_count = 0;
    std::array<std::string, 101> picture_paths{};
    std::array<std::string, 101> picture_captions{};
};
