#pragma once
#include <cstdint>
#include <string>

struct Guide;

// Shows a background picture on sfondo with a transition; the build of
// screen_kind follows once it has appeared (at once when it is the picture
// already shown). A path that cannot be opened is tried with ".bmp" in place
// of its last four characters, and the changed path is left in `path`.
// (x, y): the picture's top-left corner in stage pixels.
void show_background(Guide& g, std::string& path, int16_t effect, int16_t delay, int16_t grain, int16_t x, int16_t y);
void show_background(Guide& g, const std::string& path, int16_t effect, int16_t delay, int16_t grain, int16_t x,
                     int16_t y);

// True when the background on show is the current row's own picture
// (sfondi\<prefisso>_sfd.bmp).
bool background_is_rows_own(const Guide& g);

// Fixes the background on the window and calls the build routine of screen_kind.
void build_current_screen(Guide& g);

// Clears the hot spots and runs the close routine of the screen on show.
void close_current_screen(Guide& g);

// The start of every kind's open: input is held until the new screen's build
// lets it through again, the screen on show is closed, and `kind` becomes the
// screen on show (the kind whose build the background's arrival will run).
void begin_open(Guide& g, const std::string& kind);
// The first two steps of begin_open alone, for an open that must do something
// between the close and the change of kind.
void close_for_open(Guide& g);

// Waits n seconds, letting pending events run.
void wait_seconds(Guide& g, double n);

namespace main_form {
// The background picture has appeared: build the screen.
void sfondo_Notify(Guide& g);
}  // namespace main_form
