#include "engine/history.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/screen_table.h"
#include "guide/guide.h"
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



// How one kind is kept on the history: what a push saves of the screen on
// show and what a restore puts back before the kind's open routine runs. A
// kind without a row is not recorded. `opens` names the kind that a restore
// opens when it differs from the entry's own (a lead-in video reopens its menu).
struct HistoryRow {
    std::vector<const char*> kinds;
    void (*save)(Guide&, HistoryEntry&);
    // False: the entry cannot be restored (its screen row is gone).
    bool (*restore)(Guide&, const HistoryEntry&);
};

void code_and_row(Guide& g, const HistoryEntry& e) {
    g.current_code = e.code;
    g.current_row = e.row;
}

void save_code_and_row(Guide& g, HistoryEntry& e) {
    e.code = g.current_code;
    e.row = g.current_row;
}

bool restore_code_and_row(Guide& g, const HistoryEntry& e) {
    code_and_row(g, e);
    return true;
}

// Cards with a text, a picture strip and (on some layouts) a list.
void save_card(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view1 = g.text_scroll[0];
    e.view2 = g.picture_index;
    e.extra = layout_key(g, g.current_row) == layout::testo_img_lista ? g.text_scroll[1] : g.card_list_position;
    e.text = g.card_saved_text;
}

bool restore_text_and_picture(Guide& g, const HistoryEntry& e) {
    code_and_row(g, e);
    g.pending_text_scroll[0] = nearest_int(e.view1);
    g.picture_index = to_i16(nearest_int(e.view2));
    return true;
}

const std::vector<HistoryRow>& history_rows() {
    static const std::vector<HistoryRow> rows = {
        {{kind::mainmenu}, [](Guide&, HistoryEntry&) {}, [](Guide&, const HistoryEntry&) { return true; }},
        {{kind::panorama},
         [](Guide& g, HistoryEntry& e) {
             if (g.history_views.read_panorama_view) g.history_views.read_panorama_view(g);
             e.code = nearest_int(g.panorama_tilt);
             e.row = nearest_int(g.panorama_zoom);
             e.view1 = g.current_row;
             e.view2 = g.panorama_pan;
             e.extra = nearest_int(g.panorama_roll);
         },
         [](Guide& g, const HistoryEntry& e) {
             const int32_t screen_row = nearest_int(e.view1);
             if (!valid_row(screen_row)) return false;
             g.restoring_from_history = 1;
             g.current_row = screen_row;
             g.current_code = g.screen_table[size_t(screen_row)].codice;
             g.panorama_tilt = e.code;
             g.panorama_zoom = e.row;
             g.panorama_pan = e.view2;
             return true;
         }},
        {{kind::scheda_testi_multipli},
         [](Guide& g, HistoryEntry& e) {
             e.code = g.current_code;
             e.row = g.text_scroll[1];
             e.view1 = g.text_scroll[0];
             e.view2 = g.text_scroll[2];
             e.extra = g.text_scroll[3];
         },
         [](Guide& g, const HistoryEntry& e) {
             const int16_t found = find_screen_row(g, e.code);
             if (found < 0) return false;
             g.current_code = e.code;
             g.current_row = found;
             g.pending_text_scroll[0] = nearest_int(e.view1);
             g.pending_text_scroll[1] = e.row;
             g.pending_text_scroll[2] = nearest_int(e.view2);
             g.pending_text_scroll[3] = e.extra;
             return true;
         }},
        {{kind::indice},
         [](Guide& g, HistoryEntry& e) {
             e.code = g.current_code;
             e.row = g.index_text_code;
             e.view1 = g.text_scroll[0];
             e.view2 = g.search_position;
             e.extra = g.history_views.index_list_top ? g.history_views.index_list_top(g) : g.index_list_top;
             e.text = g.history_views.search_text ? g.history_views.search_text(g) : std::string();
         },
         [](Guide& g, const HistoryEntry& e) {
             g.restoring_from_history = 1;
             g.current_code = e.code;
             g.index_text_code = e.row;
             g.pending_text_scroll[0] = nearest_int(e.view1);
             g.search_position = e.view2;
             g.index_list_top = e.extra;
             if (g.history_views.set_search_text) g.history_views.set_search_text(g, e.text);
             return true;
         }},
        {{kind::album},
         [](Guide& g, HistoryEntry& e) {
             e.code = g.current_code;
             e.view2 = g.album_first_picture;
         },
         [](Guide& g, const HistoryEntry& e) {
             g.restoring_from_history = 1;
             g.current_code = e.code;
             g.album_first_picture = to_i16(nearest_int(e.view2));
             return true;
         }},
        {{kind::menu, kind::menunoroll},
         [](Guide& g, HistoryEntry& e) {
             save_code_and_row(g, e);
             e.view1 = g.text_scroll[0];
             e.view2 = g.main.zoom.Left;
         },
         [](Guide& g, const HistoryEntry& e) {
             code_and_row(g, e);
             if (e.kind == kind::menu) {
                 g.pending_text_scroll[0] = nearest_int(e.view1);
                 g.main.zoom.Left = nearest_int(e.view2);
             }
             return true;
         }},
        {{kind::menu_zoomroll},
         [](Guide& g, HistoryEntry& e) {
             save_code_and_row(g, e);
             e.view2 = g.main.zoom.Top;
         },
         [](Guide& g, const HistoryEntry& e) {
             code_and_row(g, e);
             g.main.zoom.Top = nearest_int(e.view2);
             return true;
         }},
        {{kind::menu_icone, kind::sigla_video}, save_code_and_row,
         [](Guide& g, const HistoryEntry& e) {
             code_and_row(g, e);
             g.intro_played = 1;
             return true;
         }},
        {{kind::scheda_menu_img},
         [](Guide& g, HistoryEntry& e) {
             save_code_and_row(g, e);
             e.view2 = g.picture_index;
         },
         [](Guide& g, const HistoryEntry& e) {
             code_and_row(g, e);
             g.picture_index = to_i16(nearest_int(e.view2));
             return true;
         }},
        {{kind::scheda_doppiotestoimg},
         [](Guide& g, HistoryEntry& e) {
             save_code_and_row(g, e);
             e.view1 = g.text_scroll[0];
             e.view2 = g.picture_index;
             e.extra = g.text_version;
         },
         [](Guide& g, const HistoryEntry& e) {
             restore_text_and_picture(g, e);
             g.text_version = to_i16(e.extra);
             return true;
         }},
        {{kind::scheda_testoimg, kind::scheda_testo_iconeimg}, save_card,
         [](Guide& g, const HistoryEntry& e) {
             restore_text_and_picture(g, e);
             if (layout_key(g, e.row) == layout::testo_img_lista)
                 g.text_scroll[1] = e.extra;
             else
                 g.card_list_position = to_i16(e.extra);
             g.card_saved_text = e.text;
             return true;
         }},
        {{kind::scheda_testoimgcitazioni, kind::scheda_videotestoimg, kind::scheda_videoaudiotestoimg,
          kind::scheda_audiotestoimg},
         save_card, restore_text_and_picture},
        // The list card too: a click on its list leaves a way back to it.
        {{kind::scheda_testoicone, kind::scheda_lista},
         [](Guide& g, HistoryEntry& e) {
             save_code_and_row(g, e);
             e.view1 = g.text_scroll[0];
         },
         [](Guide& g, const HistoryEntry& e) {
             code_and_row(g, e);
             g.pending_text_scroll[0] = nearest_int(e.view1);
             return true;
         }},
        {{kind::mappa, kind::menunoroll_menuroll, kind::videoaudio_icone, kind::slide_img_icone, kind::scheda_video,
          kind::slide_audio, kind::scheda_videomenu},
         save_code_and_row, restore_code_and_row},
    };
    return rows;
}

const HistoryRow* history_row_of(const std::string& k) {
    for (const HistoryRow& r : history_rows())
        for (const char* name : r.kinds)
            if (k == name) return &r;
    return nullptr;
}

// The kind that a restore of an entry opens: the entry's own, except for a
// lead-in video, which reopens the menu it led to (empty: nothing).
std::string restore_target(const Guide& g, const HistoryEntry& e) {
    if (e.kind == kind::sigla_video) {
        const std::string key = layout_key(g, e.row);
        if (one_of(key, {layout::Brund_menu, layout::Brund_mappamenuicone, layout::menuvideo})) return kind::menu_icone;
        if (one_of(key, {layout::video_menuroll, layout::Videoaudio_menurighe})) return kind::menu;
        return {};
    }
    return e.kind;
}

}  // namespace

int32_t nearest_int(double v) { return saturate_i32(std::nearbyint(v)); }

void push_history(Guide& g) {
    const HistoryRow* row = history_row_of(g.screen_kind);
    if (!row) return;

    int slot;
    if (g.history_count < kHistoryCapacity) {
        slot = g.history_count;
        g.history_count = static_cast<int16_t>(g.history_count + 1);
    } else {
        // Full: the oldest entry goes, the others move down one slot.
        std::move(g.history.begin() + 1, g.history.begin() + kHistoryCapacity, g.history.begin());
        slot = kHistoryCapacity - 1;
    }
    // Fields that a kind does not name keep what the slot held.
    HistoryEntry& e = g.history[size_t(slot)];
    e.kind = g.screen_kind;
    row->save(g, e);
}

bool restore_history_entry(Guide& g, HistoryEntry entry) {
    const HistoryRow* row = history_row_of(entry.kind);
    if (!row) return false;
    const std::string target = restore_target(g, entry);
    if (target.empty() || !can_open_kind(g, target)) return false;
    if (!row->restore(g, entry)) return false;
    return open_kind(g, target);
}

bool back_step(Guide& g) {
    if (g.history_count < 1) return false;
    // The entry leaves the history before its screen opens (the restore takes
    // a copy), so a push among the events of the open cannot be dropped instead.
    const int top = g.history_count - 1;
    g.history_count = static_cast<int16_t>(top);
    return restore_history_entry(g, g.history[size_t(top)]);
}
