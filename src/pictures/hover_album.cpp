/*
 * Sets the album's hover state: the default cursor, the index button's roll-over shown over its
 * zone and otherwise hidden except over a second zone, and the picture caption hidden in every
 * case.
 */
#include "pictures/hover_album.h"

#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "menus/hover.h"

void hover_album(Guide& g) {
    auto inside = [&](int x1, int x2, int y1, int y2) {
        return x1 <= g.pointer_x && g.pointer_x <= x2 && y1 <= g.pointer_y && g.pointer_y <= y2;
    };
    forms::MainForm& m = g.main;
    cursor_rule_default(g);
    if (inside(360, 452, 6, 32)) {
        platform::ImageBox& button = m.fx_roll2;
        button.SourceX = 0;
        button.SourceY = 0;
        place_on_stage(g, button, 359, 0, 94, 37);
        button.Visible = true;
        m.didaimg.Visible = false;
        return;
    }
    // Over the zone x 117..202, y 23..54 the roll-over keeps whatever visibility it already had.
    if (!inside(117, 202, 23, 54)) m.fx_roll2.Visible = false;
    m.didaimg.Visible = false;
}
