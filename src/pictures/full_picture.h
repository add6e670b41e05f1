#pragma once

struct Guide;

// The full-screen picture: the panel fullpict over the screen on show, the
// large picture "full\" & name & "n.jpg" of picture_index centred in it, its
// caption and the arrows that page through the card's pictures. The caller
// has pushed the history and set input_ready to 0.
void show_full_picture(Guide& g);
// Hides the view and drops the history entry pushed when it opened.
void close_full_picture(Guide& g);
// Closes the view in place as a click on the picture does, through the
// close_full_picture_in_place service (the back command): on the picture
// cards the strip is brought up to the picture that the view showed last, and
// the captions come back once the view is closed.
void close_full_picture_in_place(Guide& g);
// Sets the engine's hooks to the three routines above.
void register_full_picture(Guide& g);

namespace main_form {
void imgfull_Click(Guide& g);
void scrollnext_full_Click(Guide& g);
void scrollprev_full_Click(Guide& g);
void imgfull_MouseMove(Guide& g, int button, int shift, float x, float y);
void scrollnext_full_MouseMove(Guide& g, int button, int shift, float x, float y);
void scrollprev_full_MouseMove(Guide& g, int button, int shift, float x, float y);
void dida_immagine_full_MouseMove(Guide& g, int button, int shift, float x, float y);
}  // namespace main_form
