#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text/search_core.h"

struct Guide;

// Shared variables owned by this subsystem; they are members of Guide.
struct TextState {
    // ---- View state of the text panes, cards and index, kept by the back history ----
    std::array<int32_t, 4> text_scroll{};          // scroll of the text panes testo(0..3), twips
    std::array<int32_t, 4> pending_text_scroll{};  // applied (then cleared) by the next load of each pane
    int16_t text_version = 1;                      // text shown on the double card: 1 or 3
    bool text_version_asked = false;               // the open under way asked for text_version (link, back)
    int16_t card_list_position = 0;                // list position kept for a text card
    std::string card_saved_text;                   // saved card text path
    int32_t index_text_code = 0;                   // text shown on the index screen
    double search_position = 0;                    // position of the search in the corpus
    int32_t index_list_top = 0;                    // top row of the index list to restore
    std::string index_search_word;                 // search box text to restore

    // ---- Child-card icons of the main text card: icona_app(1..child_icon_count) ----
    int16_t child_icon_count = 0;
    std::array<int32_t, 9> child_icon_codes{};  // elements 1..8: the code of the card behind each icon

    // ---- Icon strip of the card with icons and list: icona_app(1..picture_count) ----
    std::array<int32_t, 21> strip_icon_codes{};  // elements 1..20: the card each strip picture belongs to
    int16_t strip_icon_count = 0;                // icons the strip has created

    // ---- Links and scrolling of the text panes ----
    std::array<int32_t, 4> text_link_value{};  // link value last reported under each pane's caret
    int16_t text_scroll_direction = 0;         // timer_scroll_testo: 1 from a down arrow, 2 from an up arrow
    int16_t scroll_pane_index = 0;             // the pane the timer scrolls on the multi-text card
    std::array<int16_t, 4> thumb_dragging{};   // 1 while thumb i is held, -1 after its release
    int16_t list_scroll_direction = 0;         // timer_scroll_lista: 1 rows move up, 2 rows move down

    // ---- Index screen and its search ----
    std::vector<uint8_t> index_expanded_copy;  // expanded rows as the last close of the index left them
    bool index_state_file_written = false;     // that close wrote index.bin too
    text_search::SearchCorpus search_corpus;   // the corpus while search_corpus_loaded is 1
    int16_t search_corpus_loaded = 0;
    int32_t corpus_sel_start = 0;      // the corpus caret: the next forward search starts after it,
    int32_t corpus_sel_length = 0;     // a backward search before it
    double search_saved_position = 0;  // search_position when the current search began
    int32_t search_first_hit = 0;      // first hit of the search cycle; 0 none yet
    int16_t search_direction = 0;      // 1 after a find-next, -1 after a find-previous
};
