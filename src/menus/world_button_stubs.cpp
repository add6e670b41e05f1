// Stand-in for the world button of the cards until the world map screen is
// written. Weak: the real definition replaces it. Delete this file then.
#include "app/guide.h"
#include "menus/world_button.h"

__attribute__((weak)) void show_mondo_button(Guide& g) { g.rt.loop().do_events(); }
