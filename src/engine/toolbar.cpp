#include "engine/toolbar.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/screen_table.h"
#include "guide/guide.h"
#include "engine/background.h"
#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/message_box.h"
#include "engine/screen_kinds.h"
#include "engine/sound.h"

namespace {

constexpr int kLabelCount = 8;

// The labels in the order of the mode table's columns.
std::array<platform::Label*, kLabelCount> labels(Guide& g) {
    forms::MainForm& m = g.main;
    return {&m.lbl_aiuto,    &m.lbl_copia,        &m.lbl_indice, &m.lbl_indietro,
            &m.lbl_mainmenu, &m.lbl_sceltamusica, &m.lbl_stampa, &m.lbl_uscita};
}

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

// The full-screen picture closed in place: the card shows the picture that was on show.
void close_full_picture_in_place(Guide& g) {
    forms::MainForm& m = g.main;
    bool hid_didaimg = false, hid_didascheda = false;
    const std::string& k = g.screen_kind;
    if (k == kind::scheda_testoimg || k == kind::scheda_testoimgcitazioni || k == kind::scheda_doppiotestoimg ||
        k == kind::scheda_audiotestoimg) {
        const int i = g.picture_index;
        if (i >= 1 && i < static_cast<int>(g.picture_paths.size()) && !g.picture_paths[i].empty()) {
            m.fx_roll1.set_FileName(g.picture_paths[i]);
            // Centred on stage x 201, top at stage y 167.
            const double left = 201 - m.fx_roll1.PictureWidth() / 2.0;
            m.fx_roll1.Left = static_cast<int32_t>(std::lround(left * g.twips_per_pixel_x)) + g.stage_left;
            m.fx_roll1.Top = 167 * g.twips_per_pixel_y + g.stage_top;
            m.fx_roll1.Visible = true;
            m.didaimg.set_Caption(g.picture_captions[i]);
            m.numero_img.set_Caption(std::to_string(g.picture_index) + "/" + std::to_string(g.picture_count));
        }
        if (m.didaimg.Visible) {
            m.didaimg.Visible = false;
            hid_didaimg = true;
            g.rt.loop().do_events();
        }
        if (m.didascheda.Visible) {
            m.didascheda.Visible = false;
            hid_didascheda = true;
            g.rt.loop().do_events();
        }
    }
    // It also drops the history entry that opening the view pushed.
    if (g.close_full_picture_routine) {
        auto close = g.close_full_picture_routine;
        close(g);
    }
    g.rt.loop().do_events();
    if (hid_didaimg) m.didaimg.Visible = true;
    if (hid_didascheda) m.didascheda.Visible = true;
    // The world button is never shown: what is left of showing it lets pending events run.
    if (g.screen_kind != kind::album) g.rt.loop().do_events();
}

}  // namespace

void set_toolbar_labels(Guide& g, int16_t mode) {
    auto all = labels(g);
    if (mode >= 0 && mode < static_cast<int16_t>(kModes.size())) {
        for (int i = 0; i < kLabelCount; ++i) all[i]->Visible = kModes[mode][i];
    }
    if (g.screen_kind == kind::mainmenu) g.main.lbl_mainmenu.Visible = false;
}

void open_help(Guide& g) {
    g.input_ready = 0;
    close_current_screen(g);
    g.screen_kind = kind::help;
    set_toolbar_labels(g, 6);
    show_background(g, media_path(g, "utility\\help" + std::to_string(g.help_page) + ".jpg"), 22, 5, 5, 0, 0);
    g.current_code = 0;
    play_background_music(g);
    g.input_ready = 1;
}

void back_command(Guide& g) {
    if (g.history_count < 1) return;
    if (g.main.imgfull.Visible) {
        close_full_picture_in_place(g);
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

void register_help_kind(Guide& g) { register_screen_kind(g, kind::help, {open_help, {}, {}}); }

namespace main_form {

void lbl_aiuto_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_aiuto); }
void lbl_copia_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_copia); }
void lbl_indice_MouseMove(Guide& g, int, int, float, float) { hover_label(g, g.main.lbl_indice); }
void lbl_indietro_MouseMove(Guide& g, int, int, float, float) {
    // With nothing to go back to the label is not even underlined.
    if (g.history_count >= 1) hover_label(g, g.main.lbl_indietro);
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
    if (g.screen_kind == kind::indice || g.screen_kind == kind::album) return;
    // Until the index screen exists the click changes nothing.
    if (!can_open_kind(g, kind::indice)) return;
    push_history(g);
    g.current_code = 0;
    open_kind(g, kind::indice);
}

void lbl_indietro_Click(Guide& g) {
    if (g.input_ready != 1) return;
    back_command(g);
}

void lbl_mainmenu_Click(Guide& g) {
    if (g.input_ready != 1) return;
    push_history(g);
    open_kind(g, kind::mainmenu);
}

void lbl_sceltamusica_Click(Guide& g) {
    if (g.input_ready != 1) return;
    // Until the music choice exists the click changes nothing.
    if (!can_open_kind(g, kind::scelta_musica)) return;
    push_history(g);
    open_kind(g, kind::scelta_musica);
}

void lbl_uscita_Click(Guide& g) {
    if (g.input_ready != 1) return;
    g.message_box_kind = 5;
    show_message_box(g);
}

}  // namespace main_form
