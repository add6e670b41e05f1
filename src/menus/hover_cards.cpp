/*
 * Hover entries for card screens. A text card in a parent, grandparent or great-grandparent layout
 * first tests that ancestor's menu. A miss, or any other layout, gets the default cursor.
 */
#include "menus/hover_cards.h"

#include "guide/guide.h"
#include "menus/hover.h"

void hover_text_card(Guide& g) {
    const std::string& key = current_layout_key(g);
    if (key == layout::testo_menupadre || key == layout::testo_menunonno || key == layout::testo_menubisnonno) {
        if (show_ancestor_roll(g, false, AncestorRedraw::kSecondPieceOnly)) return;
    }
    cursor_rule_default(g);
    g.hovered_target = -1;
}

void hover_card_default(Guide& g) { cursor_rule_default(g); }

void hover_icon_strip_card(Guide& g) {
    cursor_rule_default(g);
    if (g.main.didaimg.Visible) g.main.didaimg.Visible = false;
}
