#pragma once

struct Guide;

namespace check256_form {
// The program's entry step: checks the display and loads the main window.
void Form_Load(Guide& g);
}  // namespace check256_form

namespace main_form {
// The main window's start-up: stage geometry, media check, tables, intro chain.
void Form_Load(Guide& g);
// The keyboard guard of the first text pane.
void Form_KeyDown(Guide& g, int key_code, int shift);
void Form_KeyUp(Guide& g, int key_code, int shift);
// The exit timer: one tick starts the closing show.
void timer_exit_Timer(Guide& g);
}  // namespace main_form

// Starts the intro chain with its first step that exists.
void start_intro_chain(Guide& g);
