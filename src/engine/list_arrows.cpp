/*
 * Shows or hides the second pair of scroll arrows from a tree list's top and last visible rows.
 */
#include "engine/list_arrows.h"

#include "guide/guide.h"

void update_tree_list_arrows(Guide& g, platform::TreeList& list) {
    const int saved = list.UpdateMode;
    list.UpdateMode = 1;
    g.main.scrolldown[1].Visible = list.LastVisible() < list.ListCount() - 1;
    g.main.scrollup[1].Visible = list.TopIndex() > 0;
    list.UpdateMode = saved;
}
