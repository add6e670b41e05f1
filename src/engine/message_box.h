#pragma once

struct Guide;

// Shows the message box notfound modally with the picture of message_box_kind
// (5 the exit question, 2 nothing found, any other value the search came
// round) and returns when it closes. Callers set message_box_kind first.
// The main window's events go on under the box: false when another screen
// opened meanwhile. That screen's build lets input in (it may still be
// coming in), so a caller lets input in only on true; the box's own buttons
// do the same.
bool show_message_box(Guide& g);

namespace notfound_form {
// Caption, size and place (centred on the screen) and the picture of the message kind.
void Form_Load(Guide& g);
// x, y in twips of the window: the position goes to pointer_x, pointer_y in the window's pixels.
void Form_MouseMove(Guide& g, int button, int shift, float x, float y);
// A click on a drawn button: stay or close (input back on, on the screen the
// box was shown on), or leave (the exit timer starts).
void Form_Click(Guide& g);
// Keys, on the box the guide draws itself when the title's picture is
// missing, as on the guide's other boxes: Escape stays (or closes); Return
// answers the question (leave) or closes. The title's picture takes no key.
void Form_KeyDown(Guide& g, int key, int shift);
}  // namespace notfound_form
