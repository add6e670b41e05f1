#include "menus/roll_clicks.h"

#include <cmath>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "menus/hover.h"
#include "platform/strings.h"

bool open_hovered_ancestor(Guide& g) {
    if (g.hovered_target < 1) return false;
    const int32_t left_code = g.current_code;
    const bool opened = jump_to_code(g, g.hovered_target, {.push = true}, [left_code](Guide& gg) {
        gg.panorama_return_code = left_code;
        gg.keep_mode = keep::list;
    });
    if (!opened) return false;
    g.intro_played = 0;
    g.keep_mode = keep::nothing;
    return true;
}

bool shows_ancestor_menu(const Guide& g) {
    return platform::is_one_of(current_layout_key(g),
                               {layout::testo_menupadre, layout::testo_menunonno, layout::testo_menubisnonno});
}

namespace {
// A move over a lit piece, handed to the window at the same place (x, y in twips of the piece).
void piece_move_as_window(Guide& g, const platform::ImageBox& piece, int button, int shift, float x, float y) {
    main_form::Form_MouseMove(g, button, shift, float(double(piece.Left) + x), float(double(piece.Top) + y));
}
}  // namespace

void roll1_move_as_window(Guide& g, int button, int shift, float x, float y) {
    piece_move_as_window(g, g.main.fx_roll1, button, shift, x, y);
}

void roll2_move_as_window(Guide& g, int button, int shift, float x, float y) {
    piece_move_as_window(g, g.main.fx_roll2, button, shift, x, y);
}

void roll3_move_as_window(Guide& g, int button, int shift, float x, float y) {
    piece_move_as_window(g, g.main.fx_roll3, button, shift, x, y);
}

// The region is looked up where the pointer is now: the roll-over is the
// region's bounding box, which reaches beyond the region, and the background
// control, which lies under the roll-over, has not seen the pointer since it left for it.
bool over_remembered_region(const Guide& g, float x, float y) {
    const platform::ImageBox& sfondo = g.main.sfondo;
    const platform::ImageBox& roll = g.main.fx_roll1;
    if (!sfondo.HotSpotsEnabled || g.hovered_hotspot_id < 0) return false;
    const double tx = g.twips_per_pixel_x > 0 ? g.twips_per_pixel_x : 15;
    const double ty = g.twips_per_pixel_y > 0 ? g.twips_per_pixel_y : 15;
    int px = int(std::floor((double(roll.Left) + x - sfondo.Left) / tx));
    int py = int(std::floor((double(roll.Top) + y - sfondo.Top) / ty));
    if (sfondo.DrawMode == 0) px += sfondo.SourceX, py += sfondo.SourceY;
    return sfondo.hot_spot_at(px, py) == g.hovered_hotspot_id;
}

void click_picture_card_roll(Guide& g) {
    if (shows_ancestor_menu(g)) {
        open_hovered_ancestor(g);
    } else if (g.services.show_full_picture) {
        // Without the full-screen view nothing is pushed, so input is not left blocked.
        g.input_ready = 0;
        push_history(g);
        auto show = g.services.show_full_picture;
        show(g);
    }
}

void move_on_picture_card_roll(Guide& g, int button, int shift, float x, float y) {
    if (shows_ancestor_menu(g)) roll1_move_as_window(g, button, shift, x, y);
    lens_on_move(g, button, shift, x, y);
}

namespace main_form {

// Each handler runs a copy of the entry of the kind on show: the entry may
// open another screen, and a record registered meanwhile replaces the one read.

void sfondo_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (g.card_list_position == 1) return;
    if (const auto click = kind_on_show(g).background_click) click(g);
}

void fx_roll1_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (const auto click = kind_on_show(g).roll1_click) click(g);
}

void fx_roll1_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (g.input_ready != 1) return;
    if (const auto move = kind_on_show(g).roll1_move) move(g, button, shift, x, y);
}

void fx_roll2_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (const auto click = kind_on_show(g).roll2_click) click(g);
}

void fx_roll2_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (g.input_ready != 1) return;
    if (const auto move = kind_on_show(g).roll2_move) move(g, button, shift, x, y);
}

void fx_roll3_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (const auto click = kind_on_show(g).roll3_click) click(g);
}

void fx_roll3_MouseMove(Guide& g, int button, int shift, float x, float y) {
    if (g.input_ready != 1) return;
    if (const auto move = kind_on_show(g).roll3_move) move(g, button, shift, x, y);
}

// The caption answers whatever input_ready holds.
void didascalia_Click(Guide& g) {
    if (const auto click = kind_on_show(g).caption_click) click(g);
}

void didascalia_MouseMove(Guide& g, int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
    if (kind_on_show(g).caption_click)
        cursor_rule_hand(g);
    else
        cursor_rule_default(g);
}

}  // namespace main_form
