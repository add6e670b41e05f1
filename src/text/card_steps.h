#pragma once
#include <cstdint>
#include <string>

#include "engine/still_on_show.h"

struct Guide;
namespace platform {
class Control;
class ImageBox;
}  // namespace platform

// Steps that the card builds and closes share. A step that lets pending events
// run returns false when another screen took over meanwhile; the build then stops.

// Puts a control's top-left corner at a point of the stage, in pixels.
void place_at(Guide& g, platform::Control& c, int x, int y);

// A background picture of the card family: "sfondi\" P suffix.
std::string card_background(const Guide& g, const std::string& prefisso, const char* suffix);

// Steps 1 to 3 of a card's open routine and step 6: closes the screen on
// show, sets the kind and shows the background of a row.
void open_card(Guide& g, const char* kind, int32_t background_row, const char* suffix);

// Runs pending events; false when another screen took over meanwhile.
bool card_events(Guide& g, const StillOnShow& still);

// The first steps of most card builds: the card visited, the hot-spot table of
// the card and its ancestors, the background music.
bool begin_card_build(Guide& g, const StillOnShow& still);

// The card's pictures (picture_index first), then pending events.
bool show_card_pictures(Guide& g, const StillOnShow& still);

// The card sequence for the card arrows, then pending events.
bool show_card_sequence(Guide& g, const StillOnShow& still);

// Text k of the card ("text\" code x 10 + k ".atx") in testo(0) with its
// scroll bar, pending events run after the load and after the bar as asked.
bool show_card_text(Guide& g, const StillOnShow& still, int k, bool events_after_load, bool events_after_bar);

// Unless keep_mode is keep::viewer (the text of the screen before stays): the card arrows
// placed and text 1 shown, with pending events after the load and after the bar.
bool show_card_text_unless_kept(Guide& g, const StillOnShow& still);

// The world button's turn (it shows nothing).
bool show_world_button(Guide& g, const StillOnShow& still);

// The last step of a build: keep_mode := 0 when the build spends it,
// intro_played := 0, input_ready := 1.
void card_ready(Guide& g, bool spend_keep_mode);

// ---- Closes ----

// fx_roll1 hidden and emptied, the picture arrows hidden, didaimg hidden and emptied.
void hide_picture_strip(Guide& g);
// numero_img and didascheda hidden and emptied.
void hide_counter_and_title(Guide& g);
// mondo hidden and timer_mondo stopped.
void hide_world_button(Guide& g);
// A button picture box hidden and emptied, whole-picture mode again.
void clear_button(platform::ImageBox& b);
