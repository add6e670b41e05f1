#pragma once

#include <string>

struct Guide;

// The slide shows: the narrated full-screen lead-ins ("slide_audio"), the
// silent full-screen shows and the closing show ("slide_noaudio"), the window
// shows over a parent menu ("slide_img_icone", "slidemezzo_menunoroll"), and
// the opening shows: the publisher's clip ("quibavi") and the logo show
// ("slide_velk"). One timer, timer_slide, steps all of them and the menus'
// sprite animations.

// Registers the kinds above.
void register_slide_show_kinds(Guide& g);

void open_quibavi(Guide& g);
// The clip that open_quibavi plays first.
std::string publisher_clip_path(const Guide& g);
void close_quibavi(Guide& g);
void open_slide_velk(Guide& g);

namespace main_form {
// One step of the show on show (every 200 ms while the timer runs).
void timer_slide_Timer(Guide& g);
}  // namespace main_form
