#pragma once

struct Guide;

// Sets the hooks through which the text cards take part in the engine's
// shared behaviour: what the back history keeps of each card and the window
// click of the icon-text and menu-picture cards. Part of
// register_text_card_kinds.
void set_text_card_hooks(Guide& g);
