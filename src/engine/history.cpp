#include "engine/history.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/guide.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"

namespace {

bool one_of(const std::string& s, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* k) { return s == k; });
}

int16_t to_i16(int32_t v) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int32_t saturate_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

bool valid_row(int32_t row) { return row >= 0 && row < kScreenRows; }

// The layout key of a row, empty for an index outside the table.
std::string layout_key(const Guide& g, int32_t row) {
    return valid_row(row) ? g.screen_table[row].tipo : std::string();
}

const char* const kCardKinds[] = {"scheda_testoimg",      "scheda_testo_iconeimg",     "scheda_testoimgcitazioni",
                                  "scheda_videotestoimg", "scheda_videoaudiotestoimg", "scheda_audiotestoimg"};

bool is_card_kind(const std::string& kind) {
    return std::any_of(std::begin(kCardKinds), std::end(kCardKinds), [&](const char* k) { return kind == k; });
}

// The kinds whose entry holds the screen's code and row and nothing else.
bool is_plain_kind(const std::string& kind) {
    return one_of(kind, {"menu_icone", "mappa", "menunoroll_menuroll", "videoaudio_icone", "slide_img_icone",
                         "scheda_video", "slide_audio", "sigla_video", "scheda_videomenu"});
}

// The kind that a restore of an entry opens; empty when it opens nothing.
std::string restore_target(const Guide& g, const std::string& kind, int32_t row) {
    if (kind == "sigla_video") {
        const std::string key = layout_key(g, row);
        if (one_of(key, {"Brund+menu", "Brund+mappamenuicone", "menuvideo"})) return "menu_icone";
        if (one_of(key, {"video+menuroll", "Videoaudio+menurighe"})) return "menu";
        return {};
    }
    if (one_of(kind, {"scheda_videomenu", "scheda_testi_multipli", "menu_zoomroll", "videoaudio_icone", "menunoroll",
                      "menunoroll_menuroll", "scheda_video", "slide_audio", "slide_img_icone", "panorama", "indice",
                      "album", "mappa", "mainmenu", "menu", "menu_icone", "scheda_doppiotestoimg", "scheda_menu_img",
                      "scheda_testoicone"}) ||
        is_card_kind(kind))
        return kind;
    return {};
}

}  // namespace

int32_t nearest_int(double v) { return saturate_i32(std::nearbyint(v)); }

void push_history(Guide& g) {
    const std::string& kind = g.screen_kind;
    const bool recorded = kind == "mainmenu" || one_of(kind, {"menu", "menunoroll", "menu_zoomroll"}) ||
                          is_plain_kind(kind) || is_card_kind(kind) ||
                          one_of(kind, {"scheda_menu_img", "scheda_testi_multipli", "scheda_doppiotestoimg",
                                        "scheda_testoicone", "indice", "album", "panorama"});
    if (!recorded) return;

    int slot;
    if (g.history_count < kHistoryCapacity) {
        slot = g.history_count;
        g.history_count = static_cast<int16_t>(g.history_count + 1);
    } else {
        // Full: the oldest entry goes, the others move down one slot.
        for (int i = 1; i < kHistoryCapacity; ++i) {
            g.history_kind[i - 1] = std::move(g.history_kind[i]);
            g.history_code[i - 1] = g.history_code[i];
            g.history_row[i - 1] = g.history_row[i];
            g.history_view1[i - 1] = g.history_view1[i];
            g.history_view2[i - 1] = g.history_view2[i];
            g.history_extra[i - 1] = g.history_extra[i];
            g.history_text[i - 1] = std::move(g.history_text[i]);
        }
        slot = kHistoryCapacity - 1;
    }

    // Fields that a kind does not name keep what the slot held.
    g.history_kind[slot] = kind;
    if (kind == "mainmenu") return;
    if (kind == "panorama") {
        if (g.history_views.read_panorama_view) g.history_views.read_panorama_view(g);
        g.history_code[slot] = nearest_int(g.panorama_tilt);
        g.history_row[slot] = nearest_int(g.panorama_zoom);
        g.history_view1[slot] = g.current_row;
        g.history_view2[slot] = g.panorama_pan;
        g.history_extra[slot] = nearest_int(g.panorama_roll);
        return;
    }
    g.history_code[slot] = g.current_code;
    if (kind == "scheda_testi_multipli") {
        g.history_row[slot] = g.text_scroll[1];
        g.history_view1[slot] = g.text_scroll[0];
        g.history_view2[slot] = g.text_scroll[2];
        g.history_extra[slot] = g.text_scroll[3];
        return;
    }
    if (kind == "indice") {
        g.history_row[slot] = g.index_text_code;
        g.history_view1[slot] = g.text_scroll[0];
        g.history_view2[slot] = g.search_position;
        g.history_extra[slot] = g.history_views.index_list_top ? g.history_views.index_list_top(g) : g.index_list_top;
        g.history_text[slot] = g.history_views.search_text ? g.history_views.search_text(g) : std::string();
        return;
    }
    if (kind == "album") {
        g.history_view2[slot] = g.album_first_picture;
        return;
    }
    g.history_row[slot] = g.current_row;
    if (one_of(kind, {"menu", "menunoroll"})) {
        g.history_view1[slot] = g.text_scroll[0];
        g.history_view2[slot] = g.main.zoom.Left;
    } else if (kind == "menu_zoomroll") {
        g.history_view2[slot] = g.main.zoom.Top;
    } else if (kind == "scheda_menu_img") {
        g.history_view2[slot] = g.picture_index;
    } else if (kind == "scheda_doppiotestoimg") {
        g.history_view1[slot] = g.text_scroll[0];
        g.history_view2[slot] = g.picture_index;
        g.history_extra[slot] = g.text_version;
    } else if (is_card_kind(kind)) {
        g.history_view1[slot] = g.text_scroll[0];
        g.history_view2[slot] = g.picture_index;
        g.history_extra[slot] =
            layout_key(g, g.current_row) == "testo+img+lista" ? g.text_scroll[1] : g.card_list_position;
        g.history_text[slot] = g.card_saved_text;
    } else if (kind == "scheda_testoicone") {
        g.history_view1[slot] = g.text_scroll[0];
    }
}

bool restore_history_entry(Guide& g, std::string kind, int32_t code, int32_t row, double view1, double view2,
                           int32_t extra, std::string text) {
    const std::string target = restore_target(g, kind, row);
    if (target.empty() || !can_open_kind(g, target)) return false;

    auto code_and_row = [&] {
        g.current_code = code;
        g.current_row = row;
    };

    if (kind == "scheda_testi_multipli") {
        const int16_t found = find_screen_row(g, code);
        if (found < 0) return false;
        g.current_code = code;
        g.current_row = found;
        g.pending_text_scroll[0] = nearest_int(view1);
        g.pending_text_scroll[1] = row;
        g.pending_text_scroll[2] = nearest_int(view2);
        g.pending_text_scroll[3] = extra;
    } else if (kind == "panorama") {
        const int32_t screen_row = nearest_int(view1);
        if (!valid_row(screen_row)) return false;
        g.restoring_from_history = 1;
        g.current_row = screen_row;
        g.current_code = g.screen_table[screen_row].codice;
        g.panorama_tilt = code;
        g.panorama_zoom = row;
        g.panorama_pan = view2;
    } else if (kind == "indice") {
        g.restoring_from_history = 1;
        g.current_code = code;
        g.index_text_code = row;
        g.pending_text_scroll[0] = nearest_int(view1);
        g.search_position = view2;
        g.index_list_top = extra;
        if (g.history_views.set_search_text) g.history_views.set_search_text(g, text);
    } else if (kind == "album") {
        g.restoring_from_history = 1;
        g.current_code = code;
        g.album_first_picture = to_i16(nearest_int(view2));
    } else if (kind == "mainmenu") {
        // The main menu needs nothing.
    } else if (kind == "menu_zoomroll") {
        code_and_row();
        g.main.zoom.Top = nearest_int(view2);
    } else if (kind == "menu") {
        code_and_row();
        g.pending_text_scroll[0] = nearest_int(view1);
        g.main.zoom.Left = nearest_int(view2);
    } else if (kind == "menu_icone" || kind == "sigla_video") {
        code_and_row();
        g.intro_played = 1;
    } else if (kind == "scheda_doppiotestoimg") {
        code_and_row();
        g.pending_text_scroll[0] = nearest_int(view1);
        g.picture_index = to_i16(nearest_int(view2));
        g.text_version = to_i16(extra);
    } else if (kind == "scheda_testoimg" || kind == "scheda_testo_iconeimg") {
        code_and_row();
        g.pending_text_scroll[0] = nearest_int(view1);
        g.picture_index = to_i16(nearest_int(view2));
        if (layout_key(g, row) == "testo+img+lista")
            g.text_scroll[1] = extra;
        else
            g.card_list_position = to_i16(extra);
        g.card_saved_text = text;
    } else if (kind == "scheda_menu_img") {
        code_and_row();
        g.picture_index = to_i16(nearest_int(view2));
    } else if (is_card_kind(kind)) {
        // "scheda_testoimgcitazioni", "scheda_audiotestoimg", "scheda_videotestoimg", "scheda_videoaudiotestoimg".
        code_and_row();
        g.pending_text_scroll[0] = nearest_int(view1);
        g.picture_index = to_i16(nearest_int(view2));
    } else if (kind == "scheda_testoicone") {
        code_and_row();
        g.pending_text_scroll[0] = nearest_int(view1);
    } else {
        // "scheda_videomenu", "videoaudio_icone", "menunoroll", "menunoroll_menuroll", "scheda_video",
        // "slide_audio", "slide_img_icone", "mappa".
        code_and_row();
    }
    return open_kind(g, target);
}

bool back_step(Guide& g) {
    if (g.history_count < 1) return false;
    // The entry leaves the history before its screen opens (the restore takes
    // copies), so a push among the events of the open cannot be dropped instead.
    const int top = g.history_count - 1;
    g.history_count = static_cast<int16_t>(top);
    return restore_history_entry(g, g.history_kind[top], g.history_code[top], g.history_row[top], g.history_view1[top],
                                 g.history_view2[top], g.history_extra[top], g.history_text[top]);
}
