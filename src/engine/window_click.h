#pragma once

struct Guide;

namespace main_form {
// A click on the bare main window, at the pointer position that the hover
// last stored (pointer_x, pointer_y, stage pixels): follows a hot spot of the
// table; elsewhere the window_click hook of the kind on show answers (opens
// the remembered target, skips a lead-in, turns the help pages, goes back,
// ends an icon menu's intro or the closing show). Nothing while input_ready is 0.
void Form_Click(Guide& g);
}  // namespace main_form

// Opens what the hover remembered: the world map for kWorldMapTarget (after a push),
// the narration switch for kNarrationSwitchTarget, otherwise the screen of hovered_target
// (push unless told otherwise). Shared by the window's click and the clicks
// on the roll-overs, the background and the zoom window. Returns true when it
// acted.
bool open_remembered_target(Guide& g, bool push = true);

// The world map over the screen on show, which the back step returns to
// (after a push). False when the world map is not built.
bool open_world_map(Guide& g);

// The click of the screens that may run an icon menu's intro: ends the intro
// when it runs, else opens the world map for kWorldMapTarget, else the screen of
// hovered_target (push as told).
void click_icon_screen(Guide& g, bool push);

// Ends the step-by-step intro of an icon menu at once and shows the finished
// menu picture; the build that the picture would start is skipped, the
// running builder finishes the screen.
void skip_icon_menu_intro(Guide& g);

// The closing show cut short: fades the sound out in steps of 3000 every
// 0.05 s, closes the sound control and ends the program.
void end_closing_show(Guide& g);
// Ends the program at once, without a fade, and once: a click or a tick
// handled after this finds it ending (a click on the closing show's picture).
void end_program_at_once(Guide& g);
