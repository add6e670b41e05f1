#include "text/index_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "guide/guide.h"
#include "platform/bounded_read.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/tree_file.h"
#include "text/search_box.h"
#include "text/text_list.h"
#include "text/text_pane.h"

namespace {

constexpr size_t kMaxStateFileBytes = 1 << 20;

// The row's text code; 0 for a row beyond the table (it has no text).
int32_t text_code_of_row(const Guide& g, int32_t row) {
    return row >= 0 && row < kIndexRows ? g.index_text_codes[row] : 0;
}

void let_events_run(Guide& g) { g.rt.loop().do_events(); }

void colour_arrows(Guide& g, platform::Color c) {
    for (platform::ArrowShape* a : {&g.main.scrollnext, &g.main.scrollprevious, &g.main.previous_scheda})
        a->FillColor = a->LineColor = c;
    // previous_livello: this window has no such arrow.
}

std::vector<uint8_t> expanded_rows(const platform::TreeList& list) {
    std::vector<uint8_t> out(size_t(list.ListCount()));
    for (int32_t r = 0; r < list.ListCount(); ++r) out[size_t(r)] = list.Expanded(r) ? 1 : 0;
    return out;
}

// Writes the state file through a temporary file and a rename, so that the
// file is either the old one or the new one whole. The temporary file is made
// new in the data folder: whatever stood under its name (a link, a file left
// by an earlier run) is removed first, never written through.
bool write_state_file(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Shows the text of the code in testo(0) with its scroll bar.
void show_index_text(Guide& g, int32_t code) {
    load_text_pane(g, text_document_path(g, code));
    g.main.testo[0].Visible = true;
    setup_text_scrollbar(g);
    g.main.testo[0].Visible = true;
}

}  // namespace

std::string index_state_text(const std::vector<uint8_t>& expanded) {
    std::string text;
    text.reserve(expanded.size() * 3);
    for (uint8_t e : expanded) text += e ? "1\r\n" : "0\r\n";
    return text;
}

std::vector<uint8_t> parse_index_state(const std::string& text) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find('\n', i);
        if (end == std::string::npos) end = text.size();
        // The line's leading number: blanks, then digits (leading zeros count for nothing).
        size_t k = i;
        while (k < end && (text[k] == ' ' || text[k] == '\t')) ++k;
        while (k < end && text[k] == '0') ++k;
        const bool one = k < end && text[k] == '1' && (k + 1 == end || text[k + 1] < '0' || text[k + 1] > '9');
        out.push_back(one ? 1 : 0);
        i = end + 1;
    }
    return out;
}

std::string index_state_path(const Guide& g) {
    std::string folder = g.data_folder;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const std::string dir = folder.empty() ? std::string(".") : platform::resolve_path(folder);
    return dir + "/index.bin";
}

bool load_index_tree(Guide& g) {
    platform::TreeList& list = g.main.listaindice;
    list.MinusPicture = platform::load_picture(media_path(g, "utility\\minus.bmp"));
    list.PlusPicture = platform::load_picture(media_path(g, "utility\\plus.bmp"));
    list.set_Picture(0, platform::load_picture(media_path(g, "utility\\ico_alb.bmp")));
    list.set_Picture(1, platform::Picture());
    // One list row per row of table indice: never more rows than index_text_codes holds.
    const bool ok = list.LoadTree(media_path(g, "utility\\indice.tls"), kIndexRows);
    return ok;
}

void open_indice(Guide& g) { open_fixed_screen(g, kind::indice, toolbar::index, "indice.bmp"); }

void build_indice(Guide& g) {
    forms::MainForm& m = g.main;
    const StillOnShow still(g);
    play_background_music(g);
    if (!still()) return;

    colour_arrows(g, g.colour_index_text);
    m.scrollnext.Width = m.scrollprevious.Width = 8 * g.twips_per_pixel_x;
    m.scrollnext.Height = m.scrollprevious.Height = 14 * g.twips_per_pixel_y;
    place_on_stage(g, m.scrollnext, 602, 38, 8, 14);
    place_on_stage(g, m.scrollprevious, 395, 38, 8, 14);

    m.ricerca_next.Visible = true;
    m.ricerca_previous.Visible = true;
    place_on_stage(g, m.ricerca_next, 575, 50, 15, 20);
    place_on_stage(g, m.Text1, 421, 50, 152, 16);
    place_on_stage(g, m.ricerca_previous, 411, 50, 15, 20);
    place_on_stage(g, m.testo[0], 350, 127, 260, 320);
    place_on_stage(g, m.listaindice, 20, 127, 240, 320);

    m.Text1.BackColor = platform::rgb(120, 126, 184);
    m.Text1.ForeColor = platform::rgb(0, 0, 0);
    m.Text1.FontBold = false;
    let_events_run(g);
    if (!still()) return;
    m.Text1.FontSize = 10.0 * g.font_scale;
    m.Text1.Visible = true;

    platform::TreeList& list = m.listaindice;
    list.FontSize = 8.25 * g.font_scale;
    // In 32 bits: a wide setting never wraps round.
    list.TextAreaWidth = int32_t(g.index_list_width) * g.twips_per_pixel_x;
    list.SelectedItemColor = g.colour_index_hover;
    list.ItemColor = g.colour_index;

    if (!load_index_tree(g) && list.ListCount() == 0)
        g.rt.message_box("indice: " + media_path(g, "utility\\indice.tls") + " mancante", g.app_title);
    if (!still()) return;
    list.Refresh();

    if (g.restoring_from_history == 1) {
        // The word again: the close of an index on show, back from it, emptied the box.
        m.Text1.set_Text(g.index_search_word);
        // The expanded rows of the entry, as its restore wrote them: the file,
        // or the copy kept in memory when the file could not be written or read.
        std::string bytes;
        std::vector<uint8_t> states = g.index_expanded_copy;
        if (g.index_state_file_written && platform::read_file_head(index_state_path(g), bytes, kMaxStateFileBytes))
            states = parse_index_state(bytes);
        for (size_t r = 0; r < states.size() && int32_t(r) < list.ListCount(); ++r)
            list.set_Expanded(int32_t(r), states[r] == 1);
        list.set_TopIndex(g.index_list_top);
        if (g.index_text_code > 0) {
            show_index_text(g, g.index_text_code);
            const int saved = list.UpdateMode;
            list.UpdateMode = 0;
            for (int32_t r = 0; r < list.ListCount(); ++r)
                if (text_code_of_row(g, r) == g.index_text_code) list.set_Selected(r, true);
            list.set_TopIndex(g.index_list_top);
            list.UpdateMode = saved;
        }
    } else {
        const int saved = list.UpdateMode;
        list.UpdateMode = 0;
        for (int32_t r = 0; r < list.ListCount(); ++r)
            if (list.Expanded(r)) list.set_Expanded(r, false);
        list.UpdateMode = saved;
        list.set_TopIndex(0);
    }

    platform::ArrowShape& up = m.scrollup[1];
    platform::ArrowShape& down = m.scrolldown[1];
    up.Left = down.Left = list.Left + list.Width;
    up.Top = list.Top - 8 * g.twips_per_pixel_y;
    g.rt.set_focus(&up);
    down.Top = list.Top + list.Height;
    g.rt.set_focus(&down);

    list.Visible = true;
    list.Refresh();
    update_index_list_arrows(g);

    g.restoring_from_history = 0;
    g.intro_played = 0;

    m.fx_roll2.set_FileName(media_path(g, "utility\\rollidx.bmp"));
    m.fx_roll2.DrawMode = 0;
    g.input_ready = 1;
}

void close_indice(Guide& g) {
    const StillOnShow still(g);
    forms::MainForm& m = g.main;
    platform::TreeList& list = m.listaindice;

    // Back from this index to another one: the rows to bring back are those
    // that one's entry kept, which its restore has just written, not these.
    if (g.opening_kind != kind::indice || g.restoring_from_history != 1) {
        g.index_expanded_copy = expanded_rows(list);
        g.index_state_file_written = write_state_file(index_state_path(g), index_state_text(g.index_expanded_copy));
    }
    let_events_run(g);
    if (!still()) return;  // another screen opened in the pause: the rest is its own

    list.Visible = false;
    let_events_run(g);
    if (!still()) return;
    list.Height = 1 * g.twips_per_pixel_y;
    list.Top = -10 * g.twips_per_pixel_y;
    list.Clear();
    list.Refresh();
    let_events_run(g);
    if (!still()) return;

    m.scrollnext.Visible = m.scrollprevious.Visible = false;
    clear_search_corpus(g);
    clear_text_pane(g);
    m.scrolldown[1].Visible = m.scrollup[1].Visible = false;

    m.Text1.Visible = false;
    m.Text1.set_Text("");
    m.ricerca_next.Visible = m.ricerca_previous.Visible = false;

    m.fx_roll2.DrawMode = 1;
    m.fx_roll2.SourceX = 0;
    m.fx_roll2.SourceY = 0;
    m.fx_roll2.set_Picture(platform::Picture());
    m.fx_roll2.Visible = false;

    m.scrollnext.Width = m.scrollprevious.Width = 6 * g.twips_per_pixel_x;
    m.scrollnext.Height = m.scrollprevious.Height = 10 * g.twips_per_pixel_y;
    colour_arrows(g, g.colour_card_title);
}

namespace {

// The album button lights its window of "rollidx.bmp"; the area of the search
// arrows keeps it as it is; anywhere else it goes.
void hover_index(Guide& g) {
    cursor_rule_default(g);
    auto inside = [&](int x1, int x2, int y1, int y2) {
        return x1 <= g.pointer_x && g.pointer_x <= x2 && y1 <= g.pointer_y && g.pointer_y <= y2;
    };
    platform::ImageBox& button = g.main.fx_roll2;
    if (inside(473, 565, 6, 32)) {
        button.SourceX = 0;
        button.SourceY = 37;
        place_on_stage(g, button, 472, 0, 94, 37);
        button.Visible = true;
    } else if (!inside(117, 202, 23, 54)) {
        button.Visible = false;
    }
}

}  // namespace

void register_index_kind(Guide& g) {
    register_screen_kind(
        g, kind::indice,
        {.open = open_indice,
         .build = build_indice,
         .close = close_indice,
         // The index keeps its text, the text's scroll, the search's place, the list's top
         // and the search box; its builder then uses the saved state.
         .save_history =
             [](Guide& gg, HistoryEntry& e) {
                 e.code = gg.current_code;
                 // The text on show: index_text_code outlives a visit that showed none.
                 e.row = gg.main.testo[0].Visible ? gg.index_text_code : 0;
                 e.view1 = gg.text_scroll[0];
                 e.view2 = gg.search_position;
                 e.extra = gg.services.index_list_top ? gg.services.index_list_top(gg) : gg.index_list_top;
                 e.text = gg.services.search_text ? gg.services.search_text(gg) : std::string();
                 e.rows = expanded_rows(gg.main.listaindice);
             },
         .restore_history =
             [](Guide& gg, const HistoryEntry& e) {
                 gg.restoring_from_history = 1;
                 gg.current_code = e.code;
                 gg.index_text_code = e.row;
                 gg.pending_text_scroll[0] = nearest_int(e.view1);
                 gg.search_position = e.view2;
                 gg.index_list_top = e.extra;
                 gg.index_search_word = e.text;
                 if (gg.services.set_search_text) gg.services.set_search_text(gg, e.text);
                 // The rows it was left with: another visit of the index closed since has
                 // written its own into the file.
                 gg.index_expanded_copy = e.rows;
                 gg.index_state_file_written =
                     write_state_file(index_state_path(gg), index_state_text(gg.index_expanded_copy));
                 return true;
             },
         .hover = hover_index,
         // The album button.
         .roll2_click =
             [](Guide& gg) {
                 if (!can_open_kind(gg, kind::album)) return;
                 push_history(gg);
                 gg.album_first_picture = 0;
                 gg.current_code = 0;
                 open_kind(gg, kind::album);
             },
         .roll2_move = hand_on_move,
         .ignores_index_command = true,
         // The arrows step to the next or the previous hit of the search.
         .picture_arrows =
             [](Guide& gg, int direction) {
                 if (direction > 0)
                     main_form::ricerca_next_click(gg);
                 else
                     main_form::ricerca_previous_click(gg);
             },
         .curtain_opens_current_code = true,
         .text_links = LinkRule::OpenCards,
         .scroll_arrows = ScrollArrows::IndexTextAndList,
         .light_text = true,
         .printed_title_row = [](const Guide& gg) { return int32_t(find_screen_row(gg, gg.index_text_code / 10)); }});
    g.services.index_list_top = [](Guide& g) { return g.main.listaindice.TopIndex(); };
    g.services.search_text = [](Guide& g) { return g.main.Text1.Text(); };
    g.services.set_search_text = [](Guide& g, const std::string& text) { g.main.Text1.set_Text(text); };
    // The album keeps the keyboard in the search box, parked beyond the screen's right edge.
    g.services.search_box_focus = [](Guide& g, bool on) {
        platform::TextBox& box = g.main.Text1;
        if (!on) {
            box.Visible = false;
            return;
        }
        box.Left = g.rt.screen_width_twips();
        box.Visible = true;
        box.SetFocus();
    };
}

namespace main_form {

void listaindice_Click(Guide& g) {
    if (g.input_ready == 1) {
        platform::TreeList& list = g.main.listaindice;
        const int32_t r = list.ListIndex;
        g.current_code = list.ItemData(r);
        const int32_t code = text_code_of_row(g, r);
        if (code > 0 && (!g.main.testo[0].Visible || code != g.index_text_code)) {
            clear_text_pane(g);
            g.index_text_code = code;
            show_index_text(g, code);
            put_corpus_caret_at_text(g, code);
        } else if (code <= 0) {
            clear_text_pane(g);
            g.index_text_code = 0;
        }
        if (list.Visible) g.main.Text1.SetFocus();
    }
    g.text_link_value[0] = 0;
}

void listaindice_MarkClick(Guide& g, int32_t /*row*/) {
    platform::TreeList& list = g.main.listaindice;
    const int32_t r = list.ListIndex;
    if (list.ChildCount(r) != 0 || g.input_ready != 1 || list.ItemData(r) <= 0) return;
    // Pushes, sets current_code and current_row and opens only when the card
    // has a screen row that opens: a mark on any other value changes nothing.
    jump_to_code(g, list.ItemData(r));
}

void listaindice_MouseMove(Guide& g, int, int, float x, float y) {
    if (g.input_ready != 1) return;
    for (platform::Control* c : std::initializer_list<platform::Control*>{
             &g.main.tenda1, &g.main.tenda2, &g.main.tenda3, &g.main.tenda4, &g.main.tendina})
        c->Visible = false;
    platform::TreeList& list = g.main.listaindice;
    const double px = double(x) / g.twips_per_pixel_x;
    const double py = double(y) / g.twips_per_pixel_y;
    const int32_t hx = nearest_int(px), hy = nearest_int(py);
    enum { kDefault, kHand, kText } want = kDefault;
    if (list.HitTest(hx, hy, 2) > -1) {
        want = kHand;
    } else if (const int32_t r = list.HitTest(hx, hy, 1); r > -1) {
        int16_t row_rect[4] = {0, 0, 0, 0};
        list.ItemRect(r, 4, row_rect);
        int16_t text_rect[4] = {0, 0, 0, 0};
        list.ItemRect(r, 16, text_rect);
        if (list.ChildCount(r) == 0 && row_rect[0] < px && px < row_rect[2] && row_rect[1] < py && py < row_rect[3])
            want = kHand;
        else if (text_code_of_row(g, r) > 1 && text_rect[0] < px && px < g.index_list_width)
            want = kText;
    }
    if (want == kHand && g.cursor_kind != 1)
        set_cursor_hand(g, g.main);
    else if (want == kText && g.cursor_kind != 4)
        set_cursor_text(g, g.main);
    else if (want == kDefault && g.cursor_kind != 0)
        set_cursor_default(g, g.main);
}

void listaindice_MouseUp(Guide& g, int, int, float, float) {
    if (g.input_ready != 1 || !g.main.listaindice.Visible) return;
    update_index_list_arrows(g);
    g.main.Text1.SetFocus();
}

void listaindice_Expand(Guide& g, int32_t row) {
    if (g.input_ready != 1) return;
    g.main.listaindice.set_Expanded(row, true);
    g.main.listaindice.Refresh();
    update_index_list_arrows(g);
    g.text_link_value[0] = 0;
    if (g.main.listaindice.Visible) g.main.Text1.SetFocus();
}

void listaindice_Collapse(Guide& g, int32_t /*row*/) {
    if (g.input_ready != 1) return;
    update_index_list_arrows(g);
    g.text_link_value[0] = 0;
    if (g.main.listaindice.Visible) g.main.Text1.SetFocus();
}

}  // namespace main_form
