#include "text/text_list.h"

#include "guide/guide.h"

// The list control of the cards and list menus is not part of the window yet:
// until it is, a list screen shows without its list and its arrows stay hidden.
void fill_text_list(Guide&, int32_t) {}

void update_text_list_arrows(Guide& g) {
    g.main.scrollup[1].Visible = false;
    g.main.scrolldown[1].Visible = false;
}
