#include "text/search_box.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/cursors.h"
#include "engine/message_box.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "platform/bounded_read.h"
#include "platform/richtext/document.h"
#include "platform/tree_file.h"
#include "text/search_core.h"
#include "text/text_list.h"
#include "text/text_pane.h"

namespace {

// The corpus of a title stays well below this; a larger file is cut here.
constexpr size_t kMaxCorpusBytes = 64u << 20;

// Message kinds of the search (message_box_kind).
constexpr int16_t kWrapped = 1, kNothingFound = 2, kComplete = 3;

void set_corpus_caret(Guide& g, int32_t start, int32_t length) {
    g.corpus_sel_start = std::clamp(start, 0, g.search_corpus.length());
    g.corpus_sel_length = std::clamp(length, 0, g.search_corpus.length() - g.corpus_sel_start);
}

int32_t code_points(const std::string& s) { return int32_t(platform::richtext::decode_utf8(s).size()); }

std::string lowered(const std::string& s) { return text_search::lower_for_search(s); }

// The text of the hit: the record's text in testo(0) with the word selected.
void show_hit(Guide& g, int32_t pos, const std::string& word) {
    platform::RichText& pane = g.main.testo[0];
    const std::optional<text_search::RecordHit> hit = g.search_corpus.record_at(pos);
    if (!hit) return;  // the core never finds a hit before the first marker
    const int64_t value = hit->record.code;
    g.index_text_code = value <= std::numeric_limits<int32_t>::max() ? int32_t(value) : 0;
    clear_text_pane(g);
    load_text_pane(g, media_path(g, "text\\" + hit->record.digits + ".atx"));
    setup_text_scrollbar(g);
    const int32_t length = code_points(word);
    pane.set_SelStart(hit->offset);
    g.rt.loop().do_events();
    pane.set_SelLength(length);
    if (lowered(pane.SelText()) != lowered(word)) {
        // The nearer occurrence of the word around that place.
        const int32_t a = pane.SelStart();
        pane.set_SelLength(0);
        pane.set_SelStart(a - length);
        const int32_t fw = platform::find_phrase(pane, word, -1, 0);
        pane.set_SelLength(0);
        pane.set_SelStart(a + length);
        const int32_t bw = platform::find_phrase(pane, word, 0, 0);
        const int32_t at = fw >= 0 && (bw < 0 || std::abs(fw - a) < std::abs(bw - a)) ? fw : bw;
        pane.set_SelStart(std::max(at, 0));
        pane.set_SelLength(at >= 0 ? length : 0);
    }
    g.rt.loop().do_events();
    g.text_scroll[0] = pane.ScrollTop();
}

// The index row of the hit's text expanded and selected (and brought into view).
void select_index_row(Guide& g, int32_t code) {
    platform::TreeList& list = g.main.listaindice;
    const int saved = list.UpdateMode;
    list.UpdateMode = 0;
    for (int32_t i = 0; i < list.ListCount() && i < kIndexRows; ++i) {
        if (g.index_text_codes[i] != code) continue;
        for (int32_t r = 0; r < list.ListCount(); ++r)
            if (list.Selected(r)) list.set_Selected(r, false);
        list.set_Expanded(i, true);
        list.set_Selected(i, true);
        list.EnsureVisible(i);
        list.Refresh();
        break;
    }
    list.UpdateMode = saved;
    update_index_list_arrows(g);
}

// One find in a direction (1 next, -1 previous).
void find(Guide& g, int direction) {
    const bool forward = direction > 0;
    if (g.input_ready != 1) {
        if (forward) g.main.Text1.SetFocus();
        return;
    }
    if (g.search_corpus_loaded != 1) load_search_corpus(g);
    if (!forward) {
        if (g.search_direction == 1) g.search_first_hit = 0;
        g.search_direction = -1;
    }
    const std::string word = g.main.Text1.Text();
    if (word.empty()) {
        if (forward) g.main.Text1.SetFocus();
        return;
    }
    if (forward) {
        if (g.search_direction == -1) g.search_first_hit = 0;
        g.search_direction = 1;
    }
    g.input_ready = 0;
    g.search_saved_position = g.search_position;

    const int32_t pos = forward ? g.search_corpus.find(word, g.corpus_sel_start + g.corpus_sel_length, 1)
                                : g.search_corpus.find(word, g.corpus_sel_start, -1);
    if (pos <= 0) {
        if (g.message_box_kind == 0) {
            // Once round: from the other end of the corpus.
            g.message_box_kind = kWrapped;
            set_corpus_caret(g, forward ? 0 : g.search_corpus.length(), 0);
            g.input_ready = 1;
            find(g, direction);
            return;
        }
        g.message_box_kind = kNothingFound;
        const bool still_here = show_message_box(g);
        g.search_position = g.search_saved_position;
        set_corpus_caret(g, int32_t(g.search_saved_position), 0);
        g.message_box_kind = 0;
        // A screen opened under the box lets input in with its own build.
        if (!still_here) return;
    } else if (pos == g.search_first_hit) {
        // The find selected the hit in the corpus: the next find goes on after it.
        set_corpus_caret(g, pos, code_points(word));
        g.message_box_kind = kComplete;
        const bool still_here = show_message_box(g);
        g.message_box_kind = 0;
        if (still_here) g.input_ready = 1;
        return;
    } else {
        g.message_box_kind = 0;
        if (g.search_first_hit == 0) g.search_first_hit = pos;
        clear_text_pane(g);
        g.rt.loop().do_events();
        set_corpus_caret(g, pos, 0);
        g.search_position = pos;
        show_hit(g, pos, word);
        set_corpus_caret(g, pos, 1);
        g.main.testo[0].Visible = true;
        setup_text_scrollbar(g);
        select_index_row(g, g.index_text_code);
    }
    g.input_ready = 1;
    if (forward) g.main.Text1.SetFocus();
}

}  // namespace

void load_search_corpus(Guide& g) {
    std::string bytes;
    // A corpus that cannot be read is an empty one: every search finds nothing.
    platform::read_file_head(media_path(g, "text\\vundrel.txt"), bytes, kMaxCorpusBytes);
    g.search_corpus = text_search::SearchCorpus(bytes);
    g.search_corpus_loaded = 1;
    set_corpus_caret(g, 0, 0);
    put_corpus_caret_at_text(g, g.index_text_code);
}

void clear_search_corpus(Guide& g) {
    g.search_corpus = text_search::SearchCorpus();
    g.search_corpus_loaded = 0;
    g.corpus_sel_start = g.corpus_sel_length = 0;
}

void put_corpus_caret_at_text(Guide& g, int32_t code) {
    if (g.search_corpus_loaded != 1) return;
    const int32_t from = g.corpus_sel_start + g.corpus_sel_length;
    int32_t after = -1, before = -1;
    for (const text_search::CorpusRecord& r : g.search_corpus.records()) {
        if (r.code != code) continue;
        if (r.marker >= from) {
            after = r.marker;
            break;
        }
        if (r.marker < g.corpus_sel_start) before = r.marker;
    }
    const int32_t p = after >= 0 ? after : before;
    // Not found: the caret goes to the start of the corpus.
    set_corpus_caret(g, std::max(p, 0), 0);
    g.search_position = p;
}

namespace main_form {

void ricerca_next_click(Guide& g) { find(g, 1); }
void ricerca_previous_click(Guide& g) { find(g, -1); }

void ricerca_next_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}
void ricerca_previous_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
}
void Text1_MouseMove(Guide& g, int, int, float, float) {
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}

void Text1_Change(Guide& g) {
    g.search_first_hit = 0;
    g.message_box_kind = 0;
}

void Text1_KeyPress(Guide& g, int key_ascii) {
    // Keys typed on the album land here too; only the index runs the search.
    if (key_ascii != 13 || g.screen_kind != kind::indice) return;
    g.main.testo[0].PaneMode = 1;
    ricerca_next_click(g);
    g.main.testo[0].PaneMode = -1;
}

}  // namespace main_form
