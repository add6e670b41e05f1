#pragma once

#include "platform/tree_list.h"

struct Guide;

// The up and down arrows of the second pair (scrollup(1), scrolldown(1)) beside a tree list: each
// shown while rows lie beyond the view on its side.
void update_tree_list_arrows(Guide& g, platform::TreeList& list);
