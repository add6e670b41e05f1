#pragma once
#include <string>

struct Guide;

// The icon row icona_app: the icon strip of the card with icons and list, the
// child-card, video and narration icons of the main text card, and the
// transport buttons of the video card. The row's click and move go to the
// icon_click and icon_move entries of the kind on show (card_icon_Click,
// card_icon_MouseMove); the entries below serve those kinds, each acting only
// while input is ready.

// Shows the rich text at path in the modal in-depth window and returns when a
// click has closed it. A text that cannot be opened is reported instead.
void show_depth_text(Guide& g, const std::string& path);

// The icon strip: an icon opens its picture full size; a move names it.
void strip_icon_Click(Guide& g, int index);
void strip_icon_MouseMove(Guide& g, int index, int button, int shift, float x, float y);
// The child-card, video and narration icons of the text card.
void child_icon_Click(Guide& g, int index);
void child_icon_MouseMove(Guide& g, int index, int button, int shift, float x, float y);
// The transport buttons of the video card (the hand over them).
void video_button_Click(Guide& g, int index);
void video_button_MouseMove(Guide& g, int index, int button, int shift, float x, float y);

namespace main_form {
void card_icon_Click(Guide& g, int index);
void card_icon_MouseMove(Guide& g, int index, int button, int shift, float x, float y);
}  // namespace main_form

namespace depth_form {
void Form_Click(Guide& g);
}  // namespace depth_form
