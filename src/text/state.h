#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Shared variables owned by this subsystem; they are members of Guide.
struct TextState {
    // ---- View state of the text panes, cards and index, kept by the back history ----
    std::array<int32_t, 4> text_scroll{};          // scroll of the text panes testo(0..3), twips
    std::array<int32_t, 4> pending_text_scroll{};  // applied (then cleared) by the next load of each pane
    int16_t text_version = 1;                      // text shown on the double card: 1 or 3
    int16_t card_list_position = 0;                // list position kept for a text card
    std::string card_saved_text;                   // saved card text path
    int32_t index_text_code = 0;                   // text shown on the index screen
    double search_position = 0;                    // position of the search in the corpus
    int32_t index_list_top = 0;                    // top row of the index list to restore
};
