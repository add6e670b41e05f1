// Stand-in for the card's picture strip, which is not written yet: the text
// cards call it. Weak: the real definition replaces it. Delete this file once
// the picture strip exists.
struct Guide;

__attribute__((weak)) void load_card_pictures(Guide&) {}
