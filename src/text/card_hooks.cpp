#include "text/card_hooks.h"

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/roll_clicks.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "text/text_pane.h"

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
    if (g.hovered_icon_order < 1 || !g.services.show_full_picture) return;
    push_history(g);
    g.input_ready = 0;
    g.picture_index = g.hovered_icon_order;
    auto show = g.services.show_full_picture;
    show(g);
}

// ---- The lit pieces and the caption ----

namespace {

// The narration button of a text card: shows the other state's picture.
void show_narration_button(Guide& g, const char* file) {
    platform::ImageBox& button = g.main.fx_roll2;
    button.Visible = false;
    // A picture that cannot be loaded leaves the button as the loader leaves it; the switch still happens.
    button.set_FileName(media_path(g, std::string("utility\\") + file));
    button.Visible = true;
}

std::string narration_path(const Guide& g) {
    return media_path(g, "audio\\" + current_screen_row(g).prefisso + ".wav");
}

}  // namespace

void click_text_card_roll2(Guide& g) {
    if (shows_ancestor_menu(g)) {
        // The second piece of the lit item: as a click on the first.
        open_hovered_ancestor(g);
    } else if (current_layout_key(g) == layout::testo_img_audio) {
        // The narration button: the card becomes the narrated card until the button is clicked again.
        g.input_ready = 0;
        play_sound(g, narration_path(g));
        g.screen_kind = kind::scheda_audiotestoimg;
        show_narration_button(g, "noaudio.bmp");
        g.input_ready = 1;
    }
}

void click_narrated_card_roll2(Guide& g) {
    g.input_ready = 0;
    play_background_music(g);
    g.screen_kind = kind::scheda_testoimg;
    show_narration_button(g, "audio.bmp");
    g.input_ready = 1;
}

void click_double_text_card_roll2(Guide& g) {
    g.input_ready = 0;
    clear_text_pane(g);
    platform::ImageBox& button = g.main.fx_roll2;
    if (g.text_version == 1) {
        g.text_version = 3;
        button.SourceY = button.PictureHeight() / 2;
    } else {
        g.text_version = 1;
        button.SourceY = 0;
    }
    load_text_pane(g, text_document_path(g, int64_t(g.current_code) * 10 + g.text_version));
    g.main.testo[0].Visible = true;
    setup_text_scrollbar(g);
    if (g.text_version == 3)
        play_sound(g, narration_path(g));
    else
        play_background_music(g);
    g.input_ready = 1;
}

std::string card_internet_address(Guide& g) {
    // A query of its own: the card's builder may have left other rows in Data2 (the ancestor menu).
    platform::RecordSet rs;
    rs.DatabaseName = g.Data2.DatabaseName;
    if (!rs.Open()) return {};
    if (!rs.query("select indirizzo from internet where codice_menu=" + platform::sql_num(g.current_code))) return {};
    if (rs.Eof()) return {};
    return rs.Fields("indirizzo").str();
}

void click_text_card_caption(Guide& g) {
    // The card's own address, whatever the caption shows now; a card without one opens nothing.
    const std::string address = card_internet_address(g);
    if (!address.empty()) g.rt.open_address(address);
}

void move_on_text_card_roll2(Guide& g, int button, int shift, float x, float y) {
    if (shows_ancestor_menu(g))
        roll2_move_as_window(g, button, shift, x, y);
    else
        cursor_rule_hand(g);
}
