#include "engine/toolbar.h"

#include <array>
#include <string>

#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/dispatch_tables.h"
#include "engine/history.h"
#include "engine/message_box.h"
#include "engine/screen_kinds.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"

namespace {

constexpr int kLabelCount = 8;

// The labels in the order of the mode table's columns.
template <class Main>
auto labels_of(Main& m) {
    return std::array{&m.lbl_aiuto,    &m.lbl_copia,        &m.lbl_indice, &m.lbl_indietro,
                      &m.lbl_mainmenu, &m.lbl_sceltamusica, &m.lbl_stampa, &m.lbl_uscita};
}
auto labels(Guide& g) { return labels_of(g.main); }

// Which labels each mode shows: help, copy, index, back, main menu, music, print, exit.
constexpr std::array<std::array<bool, kLabelCount>, 7> kModes{{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 1, 1, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 0, 0, 1, 1, 1, 0, 1},
    {1, 1, 0, 1, 1, 1, 1, 1},
    {1, 0, 1, 1, 1, 0, 0, 1},
    {0, 0, 1, 1, 1, 1, 0, 1},
}};

// The underline under a label and the hand cursor.
void hover_label(Guide& g, platform::Label& label) {
    if (g.cursor_kind != 1) set_cursor_hand(g, g.main);
    platform::LineShape& line = g.main.Line2;
    line.X1 = label.Left;
    line.X2 = label.Left + label.Width;
    line.Y1 = line.Y2 = 476 * g.twips_per_pixel_y + g.stage_top;
    line.Visible = true;
}

void show_help_page(Guide& g) {
    show_background(g, media_path(g, "utility\\help" + std::to_string(g.help_page) + ".jpg"),
                    transition::wipe_from_right);
}

bool inside(int v, int lo, int hi) { return lo <= v && v <= hi; }

// The arrows and the close mark drawn at the top right of every help page.
void click_help_page(Guide& g) {
    const int x = g.pointer_x, y = g.pointer_y;
    if (inside(x, 619, 627) && inside(y, 43, 56)) {
        if (g.help_page < g.help_page_count) {
            ++g.help_page;
            show_help_page(g);
        }
    } else if (inside(x, 569, 577) && inside(y, 43, 56)) {
        if (g.help_page > 1) {
            --g.help_page;
            show_help_page(g);
        }
    } else if (inside(x, 591, 606) && inside(y, 31, 37)) {
        back_step(g);
    }
}

}  // namespace

void set_toolbar_labels(Guide& g, int16_t mode) {
    auto all = labels(g);
    if (mode >= 0 && mode < static_cast<int16_t>(kModes.size())) {
        // A lead-in after a lead-in keeps the labels of the screen before the first.
        if (mode == toolbar::lead_in && g.labels_before_lead_in < 0) g.labels_before_lead_in = toolbar_labels_mask(g);
        if (mode != toolbar::lead_in) g.labels_before_lead_in = -1;
        for (int i = 0; i < kLabelCount; ++i) all[i]->Visible = kModes[mode][i];
    }
    // The main-menu command is off on the screen it opens.
    if (g.screen_kind == engine_routes().main_menu) g.main.lbl_mainmenu.Visible = false;
}

int16_t toolbar_labels_mask(const Guide& g) {
    if (g.labels_before_lead_in >= 0) return g.labels_before_lead_in;
    const auto all = labels_of(g.main);
    int16_t mask = 0;
    for (int i = 0; i < kLabelCount; ++i)
        if (all[i]->Visible) mask = static_cast<int16_t>(mask | (1 << i));
    return mask;
}

void show_toolbar_labels_mask(Guide& g, int16_t mask) {
    if (mask < 0) return;
    // The mask is shown as it was taken, whatever kind is on show now: the
    // screen it is shown for is coming, and the main menu's own mask already
    // lacks its label (a restore from the main menu must not drop it).
    auto all = labels(g);
    for (int i = 0; i < kLabelCount; ++i) all[i]->Visible = (mask >> i) & 1;
}

void restore_labels_after_lead_in(Guide& g) {
    const int16_t mask = g.labels_before_lead_in;
    if (mask < 0) return;
    g.labels_before_lead_in = -1;
    show_toolbar_labels_mask(g, mask);
}

void open_fixed_screen(Guide& g, const char* kind, int16_t labels_mode, const std::string& background) {
    if (!begin_open(g, kind)) return;
    set_toolbar_labels(g, labels_mode);
    show_background(g, media_path(g, "sfondi\\" + background), transition::wipe_from_right);
}

void open_help(Guide& g) {
    if (!begin_open(g, kind::help)) return;
    const StillOnShow still(g);
    show_help_page(g);
    // Another screen opened while the page came in: its code and its input are its own.
    if (!still()) return;
    g.current_code = 0;
    play_background_music(g);
    if (!still()) return;
    g.input_ready = 1;
}

void back_command(Guide& g) {
    if (g.history_count < 1) return;
    if (g.main.imgfull.Visible) {
        if (const auto close = g.services.close_full_picture_in_place) close(g);
        return;
    }
    if (!g.main.fullpict.Visible) {
        back_step(g);
        return;
    }
    // The restored screen's background closes the full-screen view, and its
    // close drops one entry already: the restore itself drops none.
    const int top = g.history_count - 1;
    restore_history_entry(g, g.history[size_t(top)]);
}

namespace {

// The hand over the page arrows that can turn and over the close mark, the
// default cursor anywhere else on the page (the zones of the help page's click).
void hover_help(Guide& g) {
    auto inside = [&](int x1, int x2, int y1, int y2) {
        return x1 <= g.pointer_x && g.pointer_x <= x2 && y1 <= g.pointer_y && g.pointer_y <= y2;
    };
    const bool next = inside(619, 627, 43, 56) && g.help_page < g.help_page_count;
    const bool previous = inside(569, 577, 43, 56) && g.help_page > 1;
    const bool close = inside(591, 606, 31, 37);
    if (next || previous || close)
        cursor_rule_hand(g);
    else
        cursor_rule_default(g);
}

}  // namespace

void register_help_kind(Guide& g) {
    register_screen_kind(g, kind::help,
                         {.open = open_help,
                          .window_click = click_help_page,
                          .hover = hover_help,
                          .labels_on_open = toolbar::help,
                          .curtain_opens_current_code = true});
}

namespace main_form {

void lbl_aiuto_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_aiuto); }
void lbl_copia_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_copia); }
void lbl_indice_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_indice); }
void lbl_indietro_MouseMove(Guide& g, int, int, float, float) {
    // With nothing to go back to the label is not even underlined.
    if (g.history_count >= 1) {
        hover_label(g, g.main.lbl_indietro);
        return;
    }
    // The underline and the hand of a back that has just emptied the history go.
    g.main.Line2.Visible = false;
    if (g.cursor_kind != 0) set_cursor_default(g, g.main);
}
void lbl_mainmenu_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_mainmenu); }
void lbl_sceltamusica_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_sceltamusica); }
void lbl_stampa_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_stampa); }
void lbl_uscita_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_uscita); }

void lbl_aiuto_Click(Guide& g) {
    if (g.input_ready != 1) return;
    push_history(g);
    g.help_page = 1;
    open_kind(g, kind::help);
}

void lbl_indice_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (kind_on_show(g).ignores_index_command) return;
    // Until the index screen exists the click changes nothing.
    const std::string& index = engine_routes().index;
    if (!can_open_kind(g, index)) return;
    push_history(g);
    g.current_code = 0;
    open_kind(g, index);
}

void lbl_indietro_Click(Guide& g) {
    if (g.input_ready != 1) return;
    back_command(g);
}

void lbl_mainmenu_Click(Guide& g) {
    if (g.input_ready != 1) return;
    push_history(g);
    open_kind(g, engine_routes().main_menu);
}

void lbl_sceltamusica_Click(Guide& g) {
    if (g.input_ready != 1) return;
    // Until the music choice exists the click changes nothing.
    const std::string& music_choice = engine_routes().music_choice;
    if (!can_open_kind(g, music_choice)) return;
    push_history(g);
    open_kind(g, music_choice);
}

void lbl_uscita_Click(Guide& g) {
    if (g.input_ready != 1) return;
    g.message_box_kind = 5;
    show_message_box(g);
}

}  // namespace main_form
