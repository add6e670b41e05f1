#pragma once
#include <initializer_list>
#include <optional>

#include "menus/state.h"

struct Guide;
namespace platform {
class ImageBox;
class RecordSet;
}  // namespace platform

// The roll-over window of the current row: source offset (x_roll, y_roll) in
// sheet pixels, size l_roll x a_roll and its corner at the stage pixels of
// the two place fields, in twips of the window (32-bit: no overflow on a
// large display). None when one of the six fields is Null.
std::optional<RollWindow> roll_window_of(const Guide& g, const platform::RecordSet& rs, const char* x_field,
                                         const char* y_field);

// Puts a window on a roll-over control: hidden while it changes, then shown.
void apply_roll_window(platform::ImageBox& control, const RollWindow& w);

// The roll-over controls of a screen that closes: hidden, drawn plain from
// the picture's corner again, their pictures released.
void release_roll_windows(std::initializer_list<platform::ImageBox*> controls);

// show_roll_window for rows that may hold Nulls: a row without a complete
// window leaves the control hidden. Returns true when it is shown.
bool show_row_window(Guide& g, const platform::RecordSet& rs, platform::ImageBox& control,
                     const char* x_field = "x_menu", const char* y_field = "y_menu");
