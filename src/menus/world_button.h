#pragma once

struct Guide;

// Where a card would show the world button: lets pending events run once and shows nothing.
void show_mondo_button(Guide& g);
