#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Guide;

// The last slot of the picture arrays (a card shows pictures 1..picture_count).
constexpr int kLastPictureSlot = 100;

// Shared variables owned by this subsystem; they are members of Guide.
struct PicturesState {
    int16_t album_first_picture = 0;  // picture of the album page's first thumbnail
    // The pictures of the current card, icon card or album, 1..picture_count
    // (slots 0..100). A load overwrites only the slots it reads.
    int16_t picture_count = 0;
    std::array<std::string, kLastPictureSlot + 1> picture_paths{};     // the medium-size picture of the strip
    std::array<std::string, kLastPictureSlot + 1> picture_names{};     // the picture's stem (img)
    std::array<std::string, kLastPictureSlot + 1> picture_captions{};  // its caption, "" for none

    // ---- Full-screen picture ----
    uint64_t full_picture_serial = 0;  // bumped by every open and close of the view

    // ---- Slide shows ----
    double slide_show_start = 0;  // clock reading when a silent show's first slide was built
    int16_t logo_show_step = 1;   // 1..4: the logo picture on show

    // ---- Album ----
    // Per row of the album tree: the entry's immagini value (1: it has pictures).
    std::array<int16_t, 601> album_item_pictures{};
    // The page slide under way: its frames run on the loop's clock.
    uint64_t album_slide_event = 0;     // the scheduled next frame, 0 when none
    int16_t album_slide_frame = 0;      // frames done, 0..10
    int16_t album_slide_direction = 0;  // 1 down, 2 up, 0 no slide
    double album_slide_start = 0;       // loop clock at the slide's start
};
