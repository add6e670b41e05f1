// Stand-ins for the card sequence and its arrows, which are not written yet:
// the card builds call them. Weak: the real definitions replace them. Delete
// this file once the card sequence exists.
struct Guide;

__attribute__((weak)) void load_card_sequence(Guide&) {}
__attribute__((weak)) void place_card_navigation(Guide&) {}
__attribute__((weak)) void hide_card_navigation(Guide&) {}
