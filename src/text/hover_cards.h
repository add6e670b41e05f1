#pragma once

struct Guide;

// The hover branches of the card kinds of the text subsystem.

// The main text card: on the ancestor-menu cards the ancestor's items light
// up under the pointer; elsewhere, and off those items, the default cursor
// and no target. A caption on show (the internet address, a child's title) stays.
void hover_text_card(Guide& g);

// The cards on which a move over the bare window only sets the default cursor.
void hover_card_default(Guide& g);

// The card with icon strip: the default cursor, and the picture caption hidden.
void hover_icon_strip_card(Guide& g);

// The icon-text card: the icon under the pointer (its menu_icone row in Data1)
// shows the lens, names its target in the caption at (caption_left,
// caption_top) and remembers its picture number for the click; off the icons
// the caption goes, with the target and the number.
void hover_icon_text_card(Guide& g);
