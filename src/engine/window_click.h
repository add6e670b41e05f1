#pragma once

struct Guide;

namespace main_form {
// A click on the bare main window, at the pointer position that the hover
// last stored (pointer_x, pointer_y, stage pixels): follows a hot spot of the
// table, opens the remembered target, skips a lead-in, turns the help pages,
// goes back from the help screen and the world map, toggles the narration,
// ends an icon menu's intro or the closing show. Nothing while input_ready is 0.
void Form_Click(Guide& g);
}  // namespace main_form

// Opens what the hover remembered: the world map for 55555 (after a push),
// the narration switch for -100, otherwise the screen of hovered_target
// (push unless told otherwise). Shared by the window's click and the clicks
// on the roll-overs, the background and the zoom window. Returns true when it
// acted.
bool open_remembered_target(Guide& g, bool push = true);

// Ends the step-by-step intro of an icon menu at once and shows the finished
// menu picture; the build that the picture would start is skipped, the
// running builder finishes the screen.
void skip_icon_menu_intro(Guide& g);

// The closing show cut short: fades the sound out in steps of 3000 every
// 0.05 s, closes the sound control and ends the program.
void end_closing_show(Guide& g);
