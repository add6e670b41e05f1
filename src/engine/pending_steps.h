#pragma once

struct Guide;

// A screen sets a few fields for a step of its own still to come: the build
// its background owes once it has appeared (build_pending), the build its
// own background reload must not run again (skip_next_build), its icons'
// fly-in under way (menu_intro_running). A restore sets others for the
// screen it is about to open: the text panes' scroll (pending_text_scroll)
// and the saved state of a restored index, album or panorama
// (restoring_from_history). None of them may reach another screen, so they
// all end here: at every open (open_kind), and those of a restore when the
// build they were for ends (build_current_screen):
//
// - the screen on show's own steps are dropped: the screen that set them is
//   going;
// - the steps handed to this open (hand_steps_to_next_open, called by the
//   restore right before its open) become the opened screen's own; not
//   handed, they are dropped too, so a text loaded for a screen opened
//   forward starts at its first line on every path.
//
// A step handed on is for the opened screen's build: spent there (the pane's
// load, the builder), or dropped when that build ends (an index or a menu
// without a text), so that nothing the user does on that screen afterwards
// takes it; a screen never built drops it at the next open (a lead-in skipped
// to its final screen). What an open keeps of the screen before on purpose
// (keep_mode, panorama_return_code, picture_index, intro_played, the
// remembered target the opened screen's build reads) is not a pending step
// and is left alone: docs/architecture.md has the table.

// The steps just set belong to the screen that the next open brings.
void hand_steps_to_next_open(Guide& g);

// Called by every open before its routine runs.
void end_pending_steps(Guide& g);

// Called by the build dispatcher when the build of the screen on show ends.
void end_steps_of_build(Guide& g);
