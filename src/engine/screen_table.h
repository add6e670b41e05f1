#pragma once
#include <cstdint>
#include <string>

struct Guide;
struct ScreenRow;

// The in-memory tables that every screen reads: the rows of the screen
// table, and the rectangles of the hot-spot table.

// True for an index inside screen_table (0..600).
bool valid_row(int32_t row);

// Marks a row of the screen table as seen (its menu entry shows it); nothing
// for an index outside the table. Without a row: the screen on show's row.
void mark_visited(Guide& g, int32_t row);
void mark_visited(Guide& g);

// Index (0..600) of the first row of screen_table whose codice is code; -1 when none.
int16_t find_screen_row(const Guide& g, int32_t code);

// The row at an index; an empty row (code 0, empty texts) outside the table.
const ScreenRow& row_at(const Guide& g, int32_t row);

// The row of a row's parent; -1 when the row or its parent has none (the
// main menu has no row).
int32_t parent_row(const Guide& g, int32_t row);

// The layout key of a row; empty outside the table.
const std::string& layout_key(const Guide& g, int32_t row);

// The row of the screen on show (current_row); an empty row outside the table.
const ScreenRow& current_screen_row(const Guide& g);
// Its layout key; "" when current_row is outside the table.
const std::string& current_layout_key(const Guide& g);

// Index (1..hot_spot_count) of the first hot_spot_table entry that holds the
// point strictly (x1 < px < x2, y1 < py < y2); 0 when none does.
int16_t find_hot_spot_at(const Guide& g, int16_t px, int16_t py);

// A media file of the title: media_root followed by `name` (a folder such as
// "sfondi\" and a file name, often built from the database). A name that
// would lead outside the media folders ("..", an absolute path, a drive
// letter, a link that points outside) is refused: its separators and ".."
// are defused so the file is simply missing.
std::string media_path(const Guide& g, const std::string& name);

// A background picture of the title: media_path of "sfondi\" prefisso suffix.
std::string sfondi(const Guide& g, const std::string& prefisso, const char* suffix);
