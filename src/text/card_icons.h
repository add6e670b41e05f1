#pragma once
#include <string>

struct Guide;

// The card icons icona_app on the text cards: the icon strip of the card with
// icons and list, and the child-card, video and narration icons of the main
// text card. The window's one dispatch of the icon events (app/wiring.cpp)
// sends them here on those screen kinds.

// Shows the rich text at path in the modal in-depth window and returns when a
// click has closed it. A text that cannot be opened is reported instead.
void show_depth_text(Guide& g, const std::string& path);

namespace main_form {
void card_icon_Click(Guide& g, int index);
void card_icon_MouseMove(Guide& g, int index, int button, int shift, float x, float y);
}  // namespace main_form

namespace depth_form {
void Form_Click(Guide& g);
}  // namespace depth_form
