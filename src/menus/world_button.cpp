#include "menus/world_button.h"

#include "guide/guide.h"

void show_mondo_button(Guide& g) { g.rt.loop().do_events(); }
