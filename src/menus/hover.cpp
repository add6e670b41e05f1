#include "menus/hover.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/cursors.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "menus/roll_window.h"
#include "platform/database.h"
#include "platform/numbers.h"

bool running_show_on(const Guide& g) {
    const auto running = kind_on_show(g).running_show;
    return running && running(g);
}

// ---- Hit tests ----

bool find_row_at(platform::RecordSet& rs, int16_t px, int16_t py,
                 const std::function<bool(const platform::RecordSet&)>& also) {
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        auto x = rs.Fields("x").number(), y = rs.Fields("y").number();
        auto l = rs.Fields("l").number(), a = rs.Fields("a").number();
        if (!x || !y || !l || !a) continue;
        if (*x < px && px < *x + *l && *y < py && py < *y + *a && (!also || also(rs))) return true;
    }
    return false;
}

// ---- Roll-over windows ----

namespace {

struct PieceFields {
    const char *x_roll, *y_roll, *l_roll, *a_roll, *x_menu, *y_menu;
};

const PieceFields& fields_of(RollPiece piece) {
    static const PieceFields first{"x_roll", "y_roll", "l_roll", "a_roll", "x_menu", "y_menu"};
    static const PieceFields second{"x2_roll", "y2_roll", "l2_roll", "a2_roll", "x2_menu", "y2_menu"};
    return piece == RollPiece::kFirst ? first : second;
}

}  // namespace

void show_roll_window(Guide& g, const platform::RecordSet& rs, platform::ImageBox& control, int16_t px, int16_t py,
                      RollPiece piece) {
    const PieceFields& f = fields_of(piece);
    control.Visible = false;
    control.SourceX = rs.Fields(f.x_roll).int16();
    control.SourceY = rs.Fields(f.y_roll).int16();
    control.Width = rs.Fields(f.l_roll).int16() * g.twips_per_pixel_x;
    control.Height = rs.Fields(f.a_roll).int16() * g.twips_per_pixel_y;
    control.Left = g.stage_left + px * g.twips_per_pixel_x;
    control.Top = g.stage_top + py * g.twips_per_pixel_y;
    control.Visible = true;
}

void show_roll_window(Guide& g, const platform::RecordSet& rs, platform::ImageBox& control, RollPiece piece) {
    const PieceFields& f = fields_of(piece);
    show_roll_window(g, rs, control, rs.Fields(f.x_menu).int16(), rs.Fields(f.y_menu).int16(), piece);
}

namespace {

// A piece of a menu row has its window, size and place.
bool has_piece(const platform::RecordSet& rs, RollPiece piece) {
    const PieceFields& f = fields_of(piece);
    for (const char* name : {f.x_roll, f.y_roll, f.l_roll, f.a_roll, f.x_menu, f.y_menu})
        if (!rs.Fields(name).try_int16()) return false;
    return true;
}

// Lights the pieces of a row that it has (a row may give only the first); a
// piece the row does not give is hidden. False when it gives neither.
bool show_pieces(Guide& g, const platform::RecordSet& rs) {
    bool any = false;
    for (auto [piece, control] :
         {std::pair{RollPiece::kFirst, &g.main.fx_roll1}, std::pair{RollPiece::kSecond, &g.main.fx_roll2}}) {
        if (has_piece(rs, piece)) {
            show_roll_window(g, rs, *control, piece);
            any = true;
        } else {
            control->Visible = false;
        }
    }
    return any;
}

// Back on the current screen's own item, repainted only when the pieces show
// another; with no row for it in the ancestor's menu the pieces go.
void show_own_item_pieces(Guide& g, AncestorRedraw redraw) {
    platform::RecordSet& rs = g.Data2;
    rs.FindFirst("salto=" + platform::sql_num(g.current_code));
    if (rs.NoMatch() || rs.Eof()) {
        g.main.fx_roll1.Visible = false;
        g.main.fx_roll2.Visible = false;
        return;
    }
    auto differs = [&](const platform::ImageBox& c, const char* field) {
        auto v = rs.Fields(field).try_int16();
        return v && static_cast<int16_t>(c.SourceY) != *v;
    };
    // A row without its second piece compares its first (else nothing would ever go back).
    const bool second = has_piece(rs, RollPiece::kSecond);
    const bool redraw_now = (second && differs(g.main.fx_roll2, "y2_roll")) ||
                            ((redraw == AncestorRedraw::kBothPieces || !second) && differs(g.main.fx_roll1, "y_roll"));
    if (redraw_now) show_pieces(g, rs);
}

}  // namespace

bool show_ancestor_roll(Guide& g, bool parent_test, AncestorRedraw redraw) {
    platform::RecordSet& rs = g.Data2;
    if (find_row_at(rs, g.pointer_x, g.pointer_y)) {
        cursor_rule_hand(g);
        g.hovered_target = rs.Fields("salto").int32();
        if (parent_test && g.current_row >= 0 && g.current_row < kScreenRows &&
            g.hovered_target == g.screen_table[g.current_row].padre) {
            // The parent's item is lit by its own piece; the two pieces keep
            // the item they show (one met on the way stays lit beside it).
            g.main.fx_roll3.Visible = true;
            return true;
        }
        // An item whose pieces cannot be cut lights nothing; it still opens its target.
        show_pieces(g, rs);
        return true;
    }
    show_own_item_pieces(g, redraw);
    g.hovered_target = -1;
    return false;
}

bool take_row_target(Guide& g, std::optional<int32_t> salto) {
    if (!salto || *salto == g.hovered_target) return false;
    g.hovered_target = *salto;
    return true;
}

void restore_idle_roll(Guide& g, platform::ImageBox& control, IdleRollComparison comparison) {
    const RollWindow& w = g.idle_roll;
    // A screen whose own entry was not found has no idle window to put back.
    if (w.width == 0 && w.height == 0) {
        control.Visible = false;
        return;
    }
    bool same = comparison == IdleRollComparison::kSourceAndSize
                    ? control.SourceX == w.source_x && control.SourceY == w.source_y && control.Width == w.width &&
                          control.Height == w.height
                    : control.Left == w.left && control.Top == w.top;
    if (control.Visible && same) return;
    apply_roll_window(control, w);
}

// ---- Caption and leaving ----

void show_hover_caption(Guide& g, int32_t row) {
    platform::CaptionLabel& c = g.main.didascalia;
    c.FontBold = true;
    if (row < 0 || row >= kScreenRows) {
        c.ForeColor = g.colour_caption_unvisited;
        c.set_Caption("");
        return;
    }
    const ScreenRow& r = g.screen_table[row];
    c.ForeColor = r.visited != 0 ? g.colour_caption_visited : g.colour_caption_unvisited;
    c.set_Caption(r.testo);
}

void leave_hot_spots(Guide& g) {
    g.main.didascalia.Visible = false;
    g.hovered_target = -1;
    cursor_rule_default(g);
}

// ---- The frame ----

using platform::to_pixels;

void open_curtain_bar(Guide& g) {
    g.curtain_levels[0].hovered = -1;
    g.main.tendina.Visible = true;
    g.main.tendina.ZOrder(0);
}

void close_curtain(Guide& g) {
    for (platform::ImageBox* t : {&g.main.tenda1, &g.main.tenda2, &g.main.tenda3, &g.main.tenda4, &g.main.tendina})
        t->Visible = false;
}

namespace main_form {

void Form_MouseMove(Guide& g, int /*button*/, int /*shift*/, float x, float y) {
    g.pointer_x = to_pixels(double(x) - g.stage_left, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(double(y) - g.stage_top, g.twips_per_pixel_y);
    if (g.input_ready == 0) return;
    g.pointer_over_panorama = 0;

    // The edge bands, measured on the screen.
    bool bands_on = !running_show_on(g) && g.menu_intro_running != 1;
    if (bands_on && y > g.rt.screen_height_twips() - 10.0 * g.twips_per_pixel_y) return;
    if (bands_on && y < 10.0 * g.twips_per_pixel_y)
        open_curtain_bar(g);
    else
        close_curtain(g);
    g.main.Line2.Visible = false;

    if (g.pointer_x < 1 || g.pointer_x > 639 || g.pointer_y < 1 || g.pointer_y > 479) {
        cursor_rule_default(g);
        if (const auto off = kind_on_show(g).pointer_off_stage) off(g);
        return;
    }

    // The hot spots of the menu and its ancestors come before the screen's own rows.
    if (int16_t i = find_hot_spot_at(g, g.pointer_x, g.pointer_y)) {
        cursor_rule_hand(g);
        int32_t salto = g.hot_spot_table[i].salto;
        if (salto == g.hovered_target) return;
        g.hovered_target = salto;
        g.target_row = find_screen_row(g, g.hovered_target);
        return;
    }

    // Elsewhere the screen on show answers as its kind says.
    if (const auto hover = kind_on_show(g).hover) hover(g);
}

void fullpict_MouseMove(Guide& g, int /*button*/, int /*shift*/, float /*x*/, float y) {
    cursor_rule_default(g);
    bool full_screen = g.rt.screen_width_twips() / g.twips_per_pixel_x == platform::kStageWidth &&
                       g.rt.screen_height_twips() / g.twips_per_pixel_y == platform::kStageHeight;
    if (!full_screen) return;
    if (!running_show_on(g) && g.menu_intro_running != 1) {
        if (y > g.rt.screen_height_twips() - 10.0 * g.twips_per_pixel_y) return;
        if (y < 10.0 * g.twips_per_pixel_y) {
            open_curtain_bar(g);
            return;
        }
    }
    close_curtain(g);
}

}  // namespace main_form
