#include "menus/hover_menus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "menus/hover.h"
#include "platform/labels.h"
#include "platform/strings.h"

namespace {

using platform::is_one_of;

// Menus with a strip that scrolls in the zoom window.
bool scrolling_layout(const std::string& key) {
    return is_one_of(key, {layout::slideaudio_menu_didaroll_scorrimento,
                           layout::slideaudio_menu_didaroll_testo_scorrimento, layout::menu_didaroll_scorrimento});
}

bool caption_layout(const std::string& key) {
    return is_one_of(
        key, {layout::slideaudio_menu_didaroll, layout::slideaudio_menu_didaroll_testo, layout::menurighe_didaroll,
              layout::slideaudio_menu_didaroll_scorrimento, layout::slideaudio_menu_didaroll_testo_scorrimento});
}

// Shows the title of the hit item's screen at the item's caption place, kept
// inside the stage's right edge.
void show_item_caption(Guide& g) {
    const platform::RecordSet& rs = g.Data1;
    auto x_dida = rs.Fields("x_dida").try_int16();
    if (!x_dida) return;  // the item has no caption
    g.target_row = find_screen_row(g, g.hovered_target);
    show_hover_caption(g, g.target_row);

    platform::CaptionLabel& c = g.main.didascalia;
    g.main.FontBold = c.FontBold;
    g.main.FontName = c.FontName;
    g.main.FontSize = c.FontSize;
    double w_px = 0, h_px = 0;
    platform::measure_text(c.Caption, g.main.FontName, g.main.FontSize, g.main.FontBold, false, 0, w_px, h_px);
    int32_t w = static_cast<int32_t>(std::lround(w_px * g.twips_per_pixel_x));

    int32_t left = g.stage_left + *x_dida * g.twips_per_pixel_x;
    int32_t right_edge = g.stage_left + platform::kStageWidth * g.twips_per_pixel_x;
    if (left + w > right_edge) {
        c.Left = right_edge - w;
    } else {
        c.Alignment = 0;
        c.Left = left;
    }
    c.Top = g.stage_top + rs.Fields("y_dida").int16() * g.twips_per_pixel_y;
    c.Visible = true;
}

void leave_items(Guide& g) {
    g.main.fx_roll1.Visible = false;
    leave_hot_spots(g);
}

// Items fixed on the stage: a move within the lit item changes nothing.
void fixed_row_walk(Guide& g, bool with_caption) {
    platform::RecordSet& rs = g.Data1;
    if (!find_row_at(rs, g.pointer_x, g.pointer_y)) {
        leave_items(g);
        return;
    }
    // A Null target counts as the item already lit.
    auto salto = rs.Fields("salto").try_int32();
    if (!salto || *salto == g.hovered_target) return;
    g.main.didascalia.Visible = false;
    cursor_rule_hand(g);
    g.hovered_target = *salto;
    show_roll_window(g, rs, g.main.fx_roll1);
    g.rt.set_focus(&g.main.fx_roll1);
    if (with_caption) show_item_caption(g);
}

// Menus with a scrolling strip: only the rows fixed on the stage (tipo_hsp 1)
// are hit here, and every move over an item draws it again.
void scrolling_walk(Guide& g, bool with_caption) {
    platform::RecordSet& rs = g.Data1;
    g.main.didascalia.Visible = false;
    bool hit = find_row_at(rs, g.pointer_x, g.pointer_y, [](const platform::RecordSet& r) {
        auto t = r.Fields("tipo_hsp").number();
        return t && *t == 1;
    });
    if (!hit) {
        leave_items(g);
        return;
    }
    // A row without a target lights nothing and changes nothing.
    auto salto = rs.Fields("salto").try_int32();
    if (!salto) return;
    cursor_rule_hand(g);
    g.hovered_target = *salto;
    show_roll_window(g, rs, g.main.fx_roll1);
    if (with_caption) show_item_caption(g);
}

// The items of a menu whose row has the layout key given.
void hover_items_of_layout(Guide& g, const std::string& key) {
    g.main.roll_zoom.Visible = false;
    if (scrolling_layout(key))
        scrolling_walk(g, caption_layout(key));
    else
        fixed_row_walk(g, caption_layout(key));
}

}  // namespace

void hover_menu_items(Guide& g) { hover_items_of_layout(g, current_layout_key(g)); }

void hover_main_menu_items(Guide& g) { hover_items_of_layout(g, std::string()); }
