#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/cursors.h"
#include "engine/screen_table.h"

struct Guide;
namespace platform {
class ImageBox;
class RecordSet;
}  // namespace platform

// The hover engine of the main window: every pointer move over the bare
// window converts the pointer to stage pixels, handles the two screen-edge
// bands, tests the hot-spot table, and hands the move to the hover entry of
// the kind on show (ScreenKind::hover). The shared steps below serve those entries and
// the hover handlers of the background, the zoom window and the roll-overs.

// The cursor rule (cursor_rule_hand, cursor_rule_lens, cursor_rule_default) is in engine/cursors.h.

// True while one of the intro shows runs (publisher's clip, opening video,
// logo show) or the closing show: the edge bands are off.
bool running_show_on(const Guide& g);

// Walks the recordset from its first row to the first row whose rectangle
// (x, y, l, a) holds the point strictly and that `also` accepts (when given);
// a row with a Null among the four misses. On a hit the recordset stays on the
// row and true is returned; on a miss it stands past its last row.
bool find_row_at(platform::RecordSet& rs, int16_t px, int16_t py,
                 const std::function<bool(const platform::RecordSet&)>& also = {});

// Which fields of a menu row give a roll-over window: the first piece
// (x_roll, y_roll, l_roll, a_roll) or the second (x2_roll, ...).
enum class RollPiece { kFirst, kSecond };

// Shows the window of the current row's roll-over piece on a roll-over control
// (holding the sheet in window mode) with its corner at stage pixels (px, py):
// hidden while the source offset, size and place change, then shown once.
void show_roll_window(Guide& g, const platform::RecordSet& rs, platform::ImageBox& control, int16_t px, int16_t py,
                      RollPiece piece = RollPiece::kFirst);
// The same at the row's own place: (x_menu, y_menu), or (x2_menu, y2_menu) for the second piece.
void show_roll_window(Guide& g, const platform::RecordSet& rs, platform::ImageBox& control,
                      RollPiece piece = RollPiece::kFirst);

// What show_ancestor_roll compares after a miss to decide whether to redraw.
enum class AncestorRedraw {
    kBothPieces,       // fx_roll1's SourceY against y_roll, or fx_roll2's against y2_roll
    kSecondPieceOnly,  // fx_roll2's SourceY against y2_roll
};
// The menu of an ancestor shown beside the content (rows in Data2, pieces on
// fx_roll1 and fx_roll2, the parent's piece on fx_roll3). Returns true on a
// hit, after which the move ends; on a miss hovered_target is -1 and the
// pieces show the current screen's own item again. With the parent test on,
// the parent's item is lit by fx_roll3 and the two pieces keep what they show.
bool show_ancestor_roll(Guide& g, bool parent_test, AncestorRedraw redraw);

// Remembers a row's target (its salto) as the one lit; false when the row has
// none or it is the one lit already, with nothing to redraw.
bool take_row_target(Guide& g, std::optional<int32_t> salto);

// How restore_idle_roll decides that the control already shows idle_roll.
enum class IdleRollComparison {
    kSourceAndSize,  // SourceX, SourceY, Width and Height
    kPlace,          // Left and Top
};
// Puts idle_roll back on the control when it is hidden or differs in the compared fields;
// an empty idle_roll (the screen's own entry not found) hides the control.
void restore_idle_roll(Guide& g, platform::ImageBox& control, IdleRollComparison comparison);

// Gives the hover caption the look and text of a screen row: bold, the visited
// or unvisited caption colour, the row's title. A row outside the screen table
// (-1: a target without a screen) leaves an empty caption in the unvisited colour.
void show_hover_caption(Guide& g, int32_t row);

// The pointer is over no hot spot: caption hidden, hovered_target -1, default cursor.
void leave_hot_spots(Guide& g);

// The top band: shows the curtain bar in front, no panel open. Elsewhere:
// hides the bar and its panels.
void open_curtain_bar(Guide& g);
void close_curtain(Guide& g);

namespace main_form {
// Pointer moves over the bare main window; x, y are twips of the window (the screen).
void Form_MouseMove(Guide& g, int button, int shift, float x, float y);
// Pointer moves over the full-screen picture panel; y in twips of the panel.
void fullpict_MouseMove(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
