/*
 * Answers pointer moves for the menu kinds other than the main menu and "menu". Each handler reads
 * the pointer position in pixels from Guide and uses find_row_at to find the row of Data1 under
 * it. It then sets the cursor, records hovered_target (and, for icons, hovered_icon_order and
 * hovered_hotspot_id), lights the row's window and places the didascalia caption. hovered_target
 * of -1 means nothing is hovered, and repeated moves over the same target are skipped. The
 * main_form handlers turn twips inside the zoom window, roll_zoom or finestrazoom into the frame
 * the hover code reads, then hand the move to the kind's zoom_items_hover.
 */
#include "menus/hover_kinds.h"

#include <cmath>
#include <string>

#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/hover.h"
#include "menus/roll_window.h"
#include "platform/database.h"
#include "platform/labels.h"
#include "platform/numbers.h"
#include "platform/strings.h"

namespace {

using platform::is_one_of;

using platform::to_pixels;

// The caption of a target: the row's title in the caption colours, or hidden
// when the target has no screen row (the world map, the narration spot).
bool caption_of_target(Guide& g) {
    // Keeps the row in g.target_row as well as reporting whether the target has one.
    g.target_row = find_screen_row(g, g.hovered_target);
    if (!valid_row(g.target_row)) {
        g.main.didascalia.Visible = false;
        return false;
    }
    show_hover_caption(g, g.target_row);
    return true;
}

// The caption of an icon (or of a region of the icon map): under the icons,
// from the icon's left edge, kept inside the stage.
void icon_caption(Guide& g, std::optional<int16_t> x) {
    platform::CaptionLabel& c = g.main.didascalia;
    if (!caption_of_target(g)) return;
    // The label is first put 300 pixels above the form and shown; it moves to caption_top only
    // after its width and Left are known.
    c.Top = -300 * g.twips_per_pixel_y;
    c.Visible = true;
    // With no x the caption starts at the stage's left edge; caption_left_inside_stage also resets
    // Alignment to 0 when the caption fits.
    c.Left = caption_left_inside_stage(g, x.value_or(0), caption_width(g));
    c.Top = g.caption_top;
    c.Visible = true;
}

// When the icon map's query joins regioni, the field carries its table's name; the plain icon
// query has a bare "salto".
std::optional<int32_t> icon_salto(const platform::RecordSet& rs) {
    return rs.has_field("menu_icone.salto") ? rs.Fields("menu_icone.salto").try_int32()
                                            : rs.Fields("salto").try_int32();
}

bool strip_caption_layout(const std::string& key) {
    return is_one_of(
        key, {layout::menu_didaroll_scorrimento, layout::slideaudio_menu_didaroll,
              layout::slideaudio_menu_didaroll_scorrimento, layout::slideaudio_menu_didaroll_testo_scorrimento});
}

}  // namespace

// Only rows of the strip (tipo_hsp 2) are hit, tested in pixels of the strip's picture.
void hover_zoom_strip(Guide& g) {
    forms::MainForm& m = g.main;
    if (m.fx_roll1.Visible) m.fx_roll1.Visible = false;
    platform::RecordSet& rs = g.Data1;
    const bool hit = find_row_at(rs, g.pointer_x, g.pointer_y, [](const platform::RecordSet& r) {
        auto t = r.Fields("tipo_hsp").number();
        return t && *t == 2;
    });
    auto salto = hit ? rs.Fields("salto").try_int32() : std::nullopt;
    if (!salto) {
        // The pointer leaves the caption, cursor and target alone on a hit row whose salto is
        // Null.
        if (hit) return;  // a row without a target changes nothing
        m.didascalia.Visible = false;
        g.hovered_target = -1;
        cursor_rule_default(g);
        return;
    }
    cursor_rule_hand(g);
    g.hovered_target = *salto;
    auto w = roll_window_of(g, rs, "x_menu", "y_menu");
    if (w) {
        // Inside the zoom window: no stage offset, moved with the picture.
        w->left = m.zoom.Left + (w->left - g.stage_left);
        w->top = w->top - g.stage_top;
        apply_roll_window(m.roll_zoom, *w);
    } else {
        m.roll_zoom.Visible = false;
    }
    auto x_dida = rs.Fields("x_dida").try_int16(), y_dida = rs.Fields("y_dida").try_int16();
    // A caption needs both a strip layout and both caption coordinates on the row.
    if (!strip_caption_layout(current_layout_key(g)) || !x_dida || !y_dida) return;
    if (!caption_of_target(g)) return;
    platform::CaptionLabel& c = m.didascalia;
    const int32_t w_caption = caption_width(g);
    const int32_t left = m.finestrazoom.Left + int32_t(*x_dida) * g.twips_per_pixel_x + m.zoom.Left;
    const int32_t right_edge = g.stage_left + platform::kStageWidth * g.twips_per_pixel_x;
    // Kept inside the stage: e.g. left 9000, caption 1500 wide, right edge 9600 gives 8100.
    c.Left = left + w_caption > right_edge ? right_edge - w_caption : left;
    c.Top = m.finestrazoom.Top + int32_t(*y_dida) * g.twips_per_pixel_y;
    c.Visible = true;
    // Brings the caption over the zoom window.
    c.ZOrder(0);
}

// Rows with no menu code, or the current menu's code, are the wide picture's own items.
void hover_wide_picture(Guide& g) {
    forms::MainForm& m = g.main;
    restore_idle_roll(g, m.fx_roll1, IdleRollComparison::kSourceAndSize);
    platform::RecordSet& rs = g.Data1;
    const int32_t own = g.current_code;
    const bool hit = find_row_at(rs, g.pointer_x, g.pointer_y, [own](const platform::RecordSet& r) {
        auto code = r.Fields("codice_menu").try_int32();
        return !code || *code == own;
    });
    if (!hit) {
        cursor_rule_default(g);
        m.roll_zoom.Visible = false;
        m.didascalia.Visible = false;
        g.hovered_target = -1;
        return;
    }
    cursor_rule_hand(g);
    // When take_row_target refuses the row's target, the caption and roll_zoom keep their state.
    if (!take_row_target(g, rs.Fields("salto").try_int32())) return;
    if (caption_of_target(g)) {
        // A fixed caption place, 8 and 75 pixels from the stage's corner.
        m.didascalia.Left = g.stage_left + 8 * g.twips_per_pixel_x;
        m.didascalia.Top = g.stage_top + 75 * g.twips_per_pixel_y;
        m.didascalia.Visible = true;
    }
    if (auto w = roll_window_of(g, rs, "x_menu", "y_menu")) {
        w->left = m.zoom.Left + (w->left - g.stage_left);
        w->top = m.zoom.Top + (w->top - g.stage_top);
        apply_roll_window(m.roll_zoom, *w);
        // Focus goes to the lit window, which passes its moves back through roll_zoom_MouseMove.
        g.rt.set_focus(&m.roll_zoom);
    } else {
        m.roll_zoom.Visible = false;
    }
}

// Measured in pixels in the caption's own font, then scaled and rounded: 120.4 px at 15 twips per
// pixel gives 1806 twips.
int32_t caption_width(const Guide& g) {
    const platform::CaptionLabel& c = g.main.didascalia;
    double w_px = 0, h_px = 0;
    platform::measure_text(c.Caption, c.FontName, c.FontSize, c.FontBold, c.FontItalic, 0, w_px, h_px);
    return static_cast<int32_t>(std::lround(w_px * g.twips_per_pixel_x));
}

// E.g. stage_left 600, x 500, 15 twips per pixel: left 8100; if left plus w passes the right edge,
// right_edge minus w is returned and Alignment is left unchanged.
int32_t caption_left_inside_stage(Guide& g, int16_t x, int32_t w) {
    const int32_t left = g.stage_left + int32_t(x) * g.twips_per_pixel_x;
    const int32_t right_edge = g.stage_left + platform::kStageWidth * g.twips_per_pixel_x;
    if (left + w > right_edge) return right_edge - w;
    g.main.didascalia.Alignment = 0;
    return left;
}

void hover_icons(Guide& g) {
    // During the fly-in, Data1 holds the flying icons' query, so no row is looked up; the hand
    // shows a click will skip the flight.
    if (g.menu_intro_running == 1) {
        cursor_rule_hand(g);
        return;
    }
    platform::RecordSet& rs = g.Data1;
    if (!find_row_at(rs, g.pointer_x, g.pointer_y)) {
        g.main.didascalia.Visible = false;
        g.hovered_target = -1;
        g.hovered_icon_order = -1;
        cursor_rule_default(g);
        return;
    }
    cursor_rule_hand(g);
    if (!take_row_target(g, icon_salto(rs))) return;
    // The icon's ordine is remembered alongside its target.
    g.hovered_icon_order = rs.Fields("ordine").int16();
    icon_caption(g, rs.Fields("x").try_int16());
}

void hover_menu_with_text(Guide& g) {
    platform::RecordSet& rs = g.Data1;
    platform::ImageBox& roll = g.main.fx_roll1;
    // Only on "menudoppio+testo" is the lit window placed at the item's own corner rather than at
    // x_menu/y_menu.
    const bool at_item_corner = current_layout_key(g) == layout::menudoppio_testo;
    const char* x_field = at_item_corner ? "x" : "x_menu";
    const char* y_field = at_item_corner ? "y" : "y_menu";
    if (find_row_at(rs, g.pointer_x, g.pointer_y)) {
        auto salto = rs.Fields("salto").try_int32();
        // An item without a target changes nothing, not even the cursor.
        if (!salto) return;
        g.hovered_roll_code = *salto;
        cursor_rule_hand(g);
        g.hovered_target = *salto;
        show_row_window(g, rs, roll, x_field, y_field);
        return;
    }
    // Off the items the current screen's own item is lit again, found as the row leading to
    // current_code; hovered_roll_code records it, so the search runs once per return.
    if (g.hovered_roll_code != g.current_code) {
        rs.FindFirst("salto=" + platform::sql_num(g.current_code));
        if (!rs.NoMatch() && !rs.Eof()) {
            g.hovered_roll_code = rs.Fields("salto").int32();
            show_row_window(g, rs, roll, x_field, y_field);
        }
    }
    // -10 marks nothing clickable, unlike -1.
    g.hovered_target = -10;
    // fx_roll1 is shown only when it holds a picture.
    if (roll.picture()) roll.Visible = true;
    cursor_rule_default(g);
}

namespace {

// The items of a menu without roll-over; lit_item: fx_roll2 holds the lit
// item of the parent's menu (kept lit off the items, drawn over the item hit).
void noroll_items(Guide& g, bool lit_item) {
    platform::RecordSet& rs = g.Data1;
    if (!find_row_at(rs, g.pointer_x, g.pointer_y)) {
        if (lit_item)
            restore_idle_roll(g, g.main.fx_roll2, IdleRollComparison::kPlace);
        else
            g.main.fx_roll2.Visible = false;
        leave_hot_spots(g);
        return;
    }
    cursor_rule_hand(g);
    if (!take_row_target(g, rs.Fields("salto").try_int32())) return;
    // The narration switch gets no caption and no lit item.
    if (g.hovered_target == kNarrationSwitchTarget) return;

    const std::string& key = current_layout_key(g);
    platform::CaptionLabel& c = g.main.didascalia;
    auto x_dida = rs.Fields("x_dida").try_int16(), y_dida = rs.Fields("y_dida").try_int16();
    if (key == layout::menunoroll_dida || key == layout::menunoroll_dida_icoaudio) {
        if (x_dida && y_dida && caption_of_target(g)) {
            c.Left = g.stage_left + int32_t(*x_dida) * g.twips_per_pixel_x;
            c.Top = g.stage_top + int32_t(*y_dida) * g.twips_per_pixel_y;
            c.Visible = true;
        } else {
            c.Visible = false;
        }
    } else if (key == layout::slideaudio_menunoroll_didagabbia) {
        auto l_dida = rs.Fields("l_dida").try_int16(), a_dida = rs.Fields("a_dida").try_int16();
        if (x_dida && y_dida && l_dida && a_dida && caption_of_target(g)) {
            // A caption box lower than 40 pixels is raised to 40: a_dida 25 gives 40.
            const int16_t height = *a_dida < 40 ? int16_t(40) : *a_dida;
            place_on_stage(g, c, *x_dida, *y_dida, *l_dida, height);
            c.Visible = true;
        } else {
            c.Visible = false;
        }
    }
    // The hit item's window is drawn on fx_roll2, replacing the parent's lit item until the
    // pointer leaves.
    if (lit_item) show_row_window(g, rs, g.main.fx_roll2);
}

// The parent's items on fx_roll1 and the menu's own items; wide_picture: the
// zoom-roll menu, whose own items are on its wide picture and whose rows
// without a menu's code are its own.
void roll_items(Guide& g, bool wide_picture) {
    platform::RecordSet& rs = g.Data1;
    platform::ImageBox& roll = g.main.fx_roll1;
    if (!find_row_at(rs, g.pointer_x, g.pointer_y)) {
        restore_idle_roll(g, roll, IdleRollComparison::kSourceAndSize);
        leave_hot_spots(g);
        return;
    }
    cursor_rule_hand(g);
    const std::optional<int32_t> salto = rs.Fields("salto").try_int32();
    // On the zoom-roll menu a tile of the wide picture leads where an item of the parent's menu
    // does: its target, lit there, does not stand for the item, whose own piece still lights.
    if (wide_picture && salto && *salto == g.hovered_target) {
        const std::optional<RollWindow> w = roll_window_of(g, rs, "x_menu", "y_menu");
        if (w && !(roll.Visible && roll.Left == w->left && roll.Top == w->top)) g.hovered_target = -1;
    }
    if (!take_row_target(g, salto)) return;
    auto code = rs.Fields("codice_menu").try_int32();
    // A row without its menu's code: the current menu's on the zoom-roll menu, the parent's here.
    const bool own_item = code ? *code == g.current_code : wide_picture;
    if (!own_item) {
        show_row_window(g, rs, roll);
        return;
    }
    // The zoom-roll menu's own items answer on its wide picture through zoom_MouseMove, so nothing
    // more is done here.
    if (wide_picture) return;
    g.target_row = find_screen_row(g, g.hovered_target);
    platform::CaptionLabel& c = g.main.didascalia;
    if (!valid_row(g.target_row)) {
        c.Visible = false;
        return;
    }
    const ScreenRow& target = g.screen_table[g.target_row];
    c.FontBold = true;
    // Visited and unvisited screens take their own caption colours, black when no colour is set.
    c.ForeColor = platform::color_or_black(target.visited != 0 ? g.colour_region_visited : g.colour_region_unvisited);
    c.set_Caption(target.testo);
    c.Visible = true;
}

}  // namespace

void hover_noroll(Guide& g) { noroll_items(g, false); }
void hover_noroll_lit_item(Guide& g) { noroll_items(g, true); }
void hover_menuroll(Guide& g) { roll_items(g, false); }
void hover_zoomroll_menu(Guide& g) { roll_items(g, true); }

// No rows are read: the cursor alone changes.
void hover_world_map(Guide& g) { cursor_rule_hand(g); }

void hover_icon_map(Guide& g) {
    if (g.menu_intro_running == 1) {
        cursor_rule_hand(g);
        return;
    }
    // find_hot_spot_at yields 0 for no hot spot, so any nonzero index is a hit in hot_spot_table.
    if (int16_t i = find_hot_spot_at(g, g.pointer_x, g.pointer_y)) {
        cursor_rule_hand(g);
        const int32_t salto = g.hot_spot_table[i].salto;
        // The same target again keeps target_row as found before.
        if (salto == g.hovered_target) return;
        g.hovered_target = salto;
        g.target_row = find_screen_row(g, salto);
        return;
    }
    // Regions and icons are read from the rows only on the icon map layout.
    if (current_layout_key(g) != layout::Brund_mappamenuicone) return;

    platform::RecordSet& rs = g.Data1;
    const int area = g.main.sfondo.HotSpotId();
    bool region = false, icon = false;
    // The scan stops at the first row matching either way, leaving Data1 on it; a row's region is
    // tested before its rectangle, and the rectangle's edges do not count.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        auto hid = rs.Fields("hid").try_int32();
        if (hid && *hid == area) {
            region = true;
            break;
        }
        auto x = rs.Fields("x").number(), y = rs.Fields("y").number();
        auto l = rs.Fields("l").number(), a = rs.Fields("a").number();
        if (x && y && l && a && *x < g.pointer_x && g.pointer_x < *x + *l && *y < g.pointer_y &&
            g.pointer_y < *y + *a) {
            icon = true;
            break;
        }
    }
    if (!region && !icon) {
        g.main.fx_roll1.Visible = false;
        g.main.didascalia.Visible = false;
        g.hovered_target = -1;
        g.hovered_icon_order = -1;
        g.hovered_hotspot_id = -1;
        cursor_rule_default(g);
        return;
    }
    const int16_t hid = rs.Fields("hid").int16();
    auto salto = icon_salto(rs);
    if (region) {
        // A region already lit, or an icon without a target or with the target already hovered,
        // changes nothing more; an icon still shows the hand.
        if (hid == g.hovered_hotspot_id) return;
    } else {
        cursor_rule_hand(g);
        if (!salto || *salto == g.hovered_target) return;
    }
    // The row's region lights, for an icon too, and is remembered as lit.
    g.hovered_hotspot_id = hid;
    // A region whose row has no target is lit but leads nowhere (-1).
    g.hovered_target = salto.value_or(-1);
    g.hovered_icon_order = rs.Fields("ordine").int16();
    show_row_window(g, rs, g.main.fx_roll1, "x_sfd", "y_sfd");
    icon_caption(g, rs.Fields("x").try_int16());
}

namespace main_form {

void zoom_MouseMove(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    // Moves are ignored until the screen has set input_ready to 1.
    if (g.input_ready != 1) return;
    // Positions inside the picture, which moves with its own left edge: the
    // rows, the roll-over and the caption all read pixels of the picture.
    g.pointer_x = to_pixels(x, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(y, g.twips_per_pixel_y);
    // Kinds without items on the wide picture leave its moves unanswered.
    if (const auto hover = kind_on_show(g).zoom_items_hover) hover(g);
}

void zoom_Click(Guide& g) {
    if (g.input_ready != 1) return;
    // Only a screen of the tree opens from the wide picture: not the narration
    // spot, nor the world map, which has no row.
    if (kind_on_show(g).zoom_items_hover) open_hovered_target(g);
}

void roll_zoom_MouseMove(Guide& g, int button, int shift, float x, float y) {
    forms::MainForm& m = g.main;
    // roll_zoom's coordinates become the zoom picture's: roll_zoom.Left 3000, zoom.Left 1200 and x
    // 150 give 1950 twips inside zoom.
    zoom_MouseMove(g, button, shift, float(double(m.roll_zoom.Left) - m.zoom.Left + x),
                   float(double(m.roll_zoom.Top) - m.zoom.Top + y));
}

void roll_zoom_Click(Guide& g) { zoom_Click(g); }

void finestrazoom_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (!kind_on_show(g).zoom_items_hover) return;
    forms::MainForm& m = g.main;
    // Adding finestrazoom's corner turns its coordinates into the main form's, whose own move
    // handler then answers.
    Form_MouseMove(g, button, shift, float(double(m.finestrazoom.Left) + x), float(double(m.finestrazoom.Top) + y));
}

void finestrazoom_Click(Guide& g) {
    if (kind_on_show(g).zoom_items_hover) Form_Click(g);
}

}  // namespace main_form
