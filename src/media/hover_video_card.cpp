/*
 * Handles the pointer over a video card. While an icon menu's intro runs, it only sets the hand
 * cursor. Otherwise it hides fx_roll3. On the five ancestor-menu layout keys it lets
 * show_ancestor_roll light an item.
 */
#include "media/hover_video_card.h"

#include "guide/guide.h"
#include "menus/hover.h"

void hover_video_card(Guide& g) {
    if (g.menu_intro_running == 1) {
        cursor_rule_hand(g);
        return;
    }
    g.main.fx_roll3.Visible = false;
    const std::string& key = current_layout_key(g);
    const bool ancestor_menu = key == layout::videoaudio_panorama_menu ||
                               key == layout::videoaudio_panorama_menupadre ||
                               key == layout::videoaudio_panorama_menunonno ||
                               key == layout::videoaudio_panorama_menubisnonno || key == layout::videoaudio_menupadre;
    if (ancestor_menu && show_ancestor_roll(g, true, AncestorRedraw::kSecondPieceOnly)) {
        // The parent's item lit by its own piece takes the focus.
        if (g.main.fx_roll3.Visible) g.rt.set_focus(&g.main.fx_roll3);
        return;
    }
    g.hovered_target = -1;
    g.hovered_icon_order = -1;
    cursor_rule_default(g);
}
