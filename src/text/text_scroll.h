#pragma once
#include <cstdint>
#include <string>

#include "engine/state.h"

struct Guide;

// The scroll bars of the text panes: arrow repeat through timer_scroll_testo
// (16-pixel steps on a 16-pixel grid), the thumb drag, and the sideways motion
// of the zoom-roll menu's wide picture on the same arrows.

// What a press on an arrow starts, by the arrows of the screen (its record's scroll_arrows) and arrow index.
enum class ArrowPress {
    ZoomRoll,    // timer_scroll_testo, 20 ms: the wide picture moves
    ListRepeat,  // timer_scroll_lista, 50 ms: the list of the screen scrolls
    TextRepeat,  // timer_scroll_testo, 50 ms on pane 0
    IndexText,   // timer_scroll_testo on pane 0: 50 ms down, 25 ms up
    AlbumPage,   // one page step of the album thumbnails, no timer
    PaneRepeat,  // timer_scroll_testo, 50 ms on the arrow's own pane
};
ArrowPress arrow_press_action(ScrollArrows arrows, int index);

namespace main_form {
void scrollup_MouseDown(Guide& g, int i, int button, int shift, float x, float y);
void scrolldown_MouseDown(Guide& g, int i, int button, int shift, float x, float y);
void scrollup_MouseMove(Guide& g, int i, int button, int shift, float x, float y);
void scrolldown_MouseMove(Guide& g, int i, int button, int shift, float x, float y);
void scrollup_MouseUp(Guide& g, int i, int button, int shift, float x, float y);
void scrolldown_MouseUp(Guide& g, int i, int button, int shift, float x, float y);
void ascensore_MouseDown(Guide& g, int i, int button, int shift, float x, float y);
void ascensore_MouseMove(Guide& g, int i, int button, int shift, float x, float y);
void ascensore_MouseUp(Guide& g, int i, int button, int shift, float x, float y);
void timer_scroll_testo_Timer(Guide& g);
// The pane's offset moved by itself (a place of a long text asked for before
// its layout got there lay past its end): text_scroll and the thumb follow it.
void testo_VScroll(Guide& g, int i);
}  // namespace main_form
