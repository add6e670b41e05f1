#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Shared variables owned by this subsystem; they are members of Guide.
struct PicturesState {
    int16_t picture_index = 1;        // 1-based number of the picture shown on a card
    int16_t album_first_picture = 0;  // picture of the album page's first thumbnail
    // The pictures of the current card, icon card or album, 1..picture_count
    // (slots 0..100). A load overwrites only the slots it reads.
    int16_t picture_count = 0;
    std::array<std::string, 101> picture_paths{};     // the medium-size picture of the strip
    std::array<std::string, 101> picture_names{};     // the picture's stem (img)
    std::array<std::string, 101> picture_captions{};  // its caption, "" for none
};
