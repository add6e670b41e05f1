#include "text/card_hooks.h"

#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/window_click.h"
#include "guide/guide.h"

// ---- Back history ----

// The cards with a sibling list: the list's place goes back where the layout keeps it.
bool restore_card_with_list(Guide& g, const HistoryEntry& e) {
    restore_card_text_and_picture(g, e);
    if (layout_key(g, e.row) == layout::testo_img_lista)
        g.text_scroll[1] = e.extra;
    else
        g.card_list_position = clamp_to_i16(e.extra);
    g.card_saved_text = e.text;
    return true;
}

// The double-text card also keeps which of its two texts is on show.
void save_double_text_card(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view1 = g.text_scroll[0];
    e.view2 = g.picture_index;
    e.extra = g.text_version;
}

bool restore_double_text_card(Guide& g, const HistoryEntry& e) {
    restore_card_text_and_picture(g, e);
    g.text_version = clamp_to_i16(e.extra);
    g.text_version_asked = true;  // the card opens on the text it showed
    return true;
}

// The card of several texts keeps the scroll of its four panes; its row is
// looked up again by code.
void save_multiple_texts(Guide& g, HistoryEntry& e) {
    e.code = g.current_code;
    e.row = g.text_scroll[1];
    e.view1 = g.text_scroll[0];
    e.view2 = g.text_scroll[2];
    e.extra = g.text_scroll[3];
}

bool restore_multiple_texts(Guide& g, const HistoryEntry& e) {
    const int16_t found = find_screen_row(g, e.code);
    if (found < 0) return false;
    g.current_code = e.code;
    g.current_row = found;
    g.pending_text_scroll[0] = nearest_int(e.view1);
    g.pending_text_scroll[1] = e.row;
    g.pending_text_scroll[2] = nearest_int(e.view2);
    g.pending_text_scroll[3] = e.extra;
    return true;
}

void save_menu_picture_card(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view2 = g.picture_index;
}

bool restore_menu_picture_card(Guide& g, const HistoryEntry& e) {
    restore_code_and_row(g, e);
    g.picture_index = clamp_to_i16(nearest_int(e.view2));
    return true;
}

void save_icon_text_card(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view1 = g.text_scroll[0];
}

bool restore_icon_text_card(Guide& g, const HistoryEntry& e) {
    restore_code_and_row(g, e);
    g.pending_text_scroll[0] = nearest_int(e.view1);
    return true;
}

// ---- Window clicks ----

// An icon of the icon-text card opens its picture full size. Without the
// full-screen view nothing is pushed, so input is not left blocked.
void click_icon_text_card(Guide& g) {
    if (g.hovered_icon_order < 1 || !g.show_full_picture_routine) return;
    push_history(g);
    g.input_ready = 0;
    g.picture_index = g.hovered_icon_order;
    auto show = g.show_full_picture_routine;
    show(g);
}
