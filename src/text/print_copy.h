#pragma once
#include <optional>
#include <string>

struct Guide;

// Print and copy: the command labels lbl_stampa and lbl_copia act on the text
// of the card on show (headed by its title) or, when no text pane is on show
// or the full-screen picture is open, on the picture of imgfull.

// What the labels act on.
enum class PrintSubject { Text, Picture };
PrintSubject print_subject(const Guide& g);

// The text given to the printer, and the text put on the clipboard, for the
// screen on show. A long text is taken in with the loop turning; when the
// text on show is replaced meanwhile there is none (nothing is printed or
// copied).
std::optional<std::string> printed_text(const Guide& g);
std::optional<std::string> copied_text(const Guide& g);

// Prints one page sequence: heading (title_text, 24 points), the copyright
// line (10 points) and the text wrapped into lines (12 points). The text is
// consumed. A printer that fails shows the printer message. print_ready is 1
// when it ends.
void print_card_text(Guide& g, std::string& text);

namespace main_form {
void lbl_stampa_Click(Guide& g);
void lbl_copia_Click(Guide& g);
}  // namespace main_form
