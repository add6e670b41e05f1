#pragma once
#include <cstdint>
#include <string>

#include "platform/image_box.h"

struct Guide;

// The transitions the title's pictures come in with, named by their look
// (effect families in platform/image_box.h).
namespace transition {
inline constexpr platform::Transition none{0, 0, 0};
// Vertical stripes 5 pixels wide open rightwards in half a second: cards,
// most menus, the pages of videos.
inline constexpr platform::Transition stripes{6, 5, 5};
// Stripes 10 pixels wide in 0.3 s: the main menu and the menus with roll-overs.
inline constexpr platform::Transition wide_stripes_fast{6, 3, 10};
// Stripes 10 pixels wide in half a second: the map.
inline constexpr platform::Transition wide_stripes{6, 5, 10};
// Horizontal stripes open downwards in half a second: the video screens.
inline constexpr platform::Transition blinds{5, 5, 5};
// A wipe from the top edge: a menu's own picture shown again over its state.
inline constexpr platform::Transition wipe_from_top{3, 5, 5};
// A wipe from the right edge: the help pages, the world map, the toolbar's screens.
inline constexpr platform::Transition wipe_from_right{22, 5, 5};
inline constexpr platform::Transition wipe_from_right_wide{22, 5, 10};
// Horizontal stripes of 8 pixels in half a second: the picture a card's or
// the full view's arrows step to.
inline constexpr platform::Transition arrow_step{35, 5, 8};
}  // namespace transition

// Shows a background picture on sfondo with a transition; the build of
// screen_kind follows once it has appeared (at once when it is the picture
// already shown). A path that cannot be opened is tried with ".bmp" in place
// of its last four characters, and the changed path is left in `path`.
// (x, y): the picture's top-left corner in stage pixels.
void show_background(Guide& g, std::string& path, const platform::Transition& t, int16_t x = 0, int16_t y = 0);
void show_background(Guide& g, const std::string& path, const platform::Transition& t, int16_t x = 0, int16_t y = 0);

// True when the background on show is the current row's own picture
// (sfondi\<prefisso>_sfd.bmp).
bool background_is_rows_own(const Guide& g);

// Fixes the background on the window and calls the build routine of screen_kind.
void build_current_screen(Guide& g);

// Clears the hot spots and runs the close routine of the screen on show.
// False when another screen opened in one of the close's pauses: that screen
// is on show now.
bool close_current_screen(Guide& g);

// The start of every kind's open: input is held until the new screen's build
// lets it through again, the screen on show is closed, and `kind` becomes the
// screen on show (the kind whose build the background's arrival will run);
// the command labels of its record (labels_on_open) are shown. False when
// another screen opened while the one on show closed (a close that lets
// pending events run): that screen is on show and this open must stop.
[[nodiscard]] bool begin_open(Guide& g, const std::string& kind);
// The first two steps of begin_open alone, for an open that must do something
// between the close and the change of kind; false as for begin_open.
[[nodiscard]] bool close_for_open(Guide& g);

// Waits n seconds, letting pending events run.
void wait_seconds(Guide& g, double n);

namespace main_form {
// The background picture has appeared: build the screen.
void sfondo_Notify(Guide& g);
}  // namespace main_form
