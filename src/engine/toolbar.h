#pragma once
#include <cstdint>
#include <string>

struct Guide;

// The modes of the command labels, by the screens that use them, with the
// labels each shows.
namespace toolbar {
enum Mode : int16_t {
    lead_in = 0,       // none
    menu = 1,          // help, index, back, main menu, music, exit
    card = 2,          // all eight
    album = 3,         // help, back, main menu, music, exit
    index = 4,         // all but index
    music_choice = 5,  // help, index, back, main menu, exit
    help = 6,          // index, back, main menu, music, exit
};
}

// The command labels: transparent click zones over the command bar that the
// backgrounds draw. Shows the labels of one mode (toolbar::Mode) and hides
// the other ones. Another value leaves the labels as they are. On the main
// menu the main-menu label is hidden whatever the mode.
// toolbar::lead_in remembers the labels it hides, which come back when the
// lead-in closes (restore_labels_after_lead_in).
void set_toolbar_labels(Guide& g, int16_t mode);

// The labels of the screen on show as a mask (bit i: label i of the mode
// table's order help, copy, index, back, main menu, music, print, exit); on a
// lead-in, those of the screen it hid them for.
int16_t toolbar_labels_mask(const Guide& g);
// Shows the labels of a mask exactly and hides the others, whatever kind is on
// show (the mask was taken on the screen it belongs to). A negative mask
// changes nothing.
void show_toolbar_labels_mask(Guide& g, int16_t mask);
// When a lead-in closes: the labels it hid are shown again.
void restore_labels_after_lead_in(Guide& g);

// The help screen: page help_page of the help pictures, with the labels of toolbar::help.
void open_help(Guide& g);
// The open step of a fixed screen (help, index, album, music choice): closes the
// screen on show, sets `kind` and its command labels, and shows its background
// "sfondi\<background>".
void open_fixed_screen(Guide& g, const char* kind, int16_t labels_mode, const std::string& background);

// The back command of the label: closes a full-screen picture in place (as a
// click on it does: services.close_full_picture_in_place), or restores the top
// history entry.
void back_command(Guide& g);

// Registers the screen kind "help".
void register_help_kind(Guide& g);

namespace main_form {
// Pointer over a command label (arguments unused): underline and hand cursor.
void lbl_aiuto_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_copia_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_indice_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_indietro_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_mainmenu_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_sceltamusica_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_stampa_MouseMove(Guide& g, int button, int shift, float x, float y);
void lbl_uscita_MouseMove(Guide& g, int button, int shift, float x, float y);

// Clicks of the commands; nothing while input_ready is 0. (Copy and print
// belong to the text cards.)
void lbl_aiuto_Click(Guide& g);
void lbl_indice_Click(Guide& g);
void lbl_indietro_Click(Guide& g);
void lbl_mainmenu_Click(Guide& g);
void lbl_sceltamusica_Click(Guide& g);
void lbl_uscita_Click(Guide& g);
}  // namespace main_form
