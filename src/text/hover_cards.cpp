#include "text/hover_cards.h"

#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "menus/hover.h"
#include "platform/database.h"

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

void hover_icon_text_card(Guide& g) {
    if (g.menu_intro_running == 1) {
        cursor_rule_hand(g);
        return;
    }
    platform::RecordSet& rs = g.Data1;
    platform::CaptionLabel& caption = g.main.didascalia;
    if (!find_row_at(rs, g.pointer_x, g.pointer_y)) {
        caption.Visible = false;
        g.hovered_target = -1;
        g.hovered_icon_order = -1;
        cursor_rule_default(g);
        return;
    }
    cursor_rule_lens(g);
    const auto salto = rs.Fields("salto").try_int32();
    if (!salto) return;  // an icon without a target counts as the icon already hovered
    // The icons of a card may all lead to the card itself: the picture number
    // tells them apart, so that a click opens the picture of the icon under the pointer.
    const int16_t order = rs.Fields("ordine").try_int16().value_or(-1);
    if (*salto == g.hovered_target && order == g.hovered_icon_order) return;
    g.hovered_target = *salto;
    g.target_row = find_screen_row(g, *salto);
    g.hovered_icon_order = order;
    if (!valid_row(g.target_row)) {  // a target without a screen has no title to show
        caption.Visible = false;
        return;
    }
    show_hover_caption(g, g.target_row);
    caption.Top = -300 * g.twips_per_pixel_y;
    caption.Visible = true;
    caption.Left = g.caption_left;
    caption.Top = g.caption_top;
    caption.Visible = true;
}
