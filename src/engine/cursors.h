#pragma once
#include <cstdint>

#include "platform/form.h"

struct Guide;

// The pointer kinds: 0 default, 1 hand, 2 lens, 3 second lens, 4 text.
struct CursorState {
    int16_t cursor_kind = 0;         // kind last set by any of the services
    int16_t loaded_cursor_kind = 0;  // kind whose file is in the main window's cursor picture
};

void set_cursor_default(Guide& g, platform::Form& window);
void set_cursor_hand(Guide& g, platform::Form& window);
void set_cursor_lens(Guide& g, platform::Form& window);
void set_cursor_lens_alt(Guide& g, platform::Form& window);
void set_cursor_text(Guide& g, platform::Form& window);

// ---- The cursor rule: a cursor is set only when cursor_kind differs ----
void cursor_rule_hand(Guide& g);
void cursor_rule_lens(Guide& g);
void cursor_rule_default(Guide& g);
// The hand over a control whatever the move on it (a pointer entry of a
// kind's record: what a click there moves on from).
void hand_on_move(Guide& g, int button, int shift, float x, float y);
// The lens over a control whatever the move on it (a card's picture, which opens full size).
void lens_on_move(Guide& g, int button, int shift, float x, float y);
