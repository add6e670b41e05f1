#include "text/print_copy.h"

#include <optional>

#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/still_on_show.h"
#include "guide/guide.h"
#include "platform/clipboard.h"
#include "platform/printer.h"
#include "platform/richtext/document.h"
#include "text/text_pane.h"

namespace {

constexpr double kBodyMargin = 1500;  // twips the wrapped lines leave free
constexpr double kBodyLeft = 500;     // twips

// The texts of the panes taken, joined by `between`, after `out`: a long text
// is taken a part at a time with the loop turning. Nothing when a pane's
// document is replaced meanwhile (the user has left the text; leaving the
// multi-text card replaces all four): a copy or a print is of the whole text
// or does not happen.
std::optional<std::string> with_pane_texts(std::string out, const Guide& g, std::initializer_list<int> panes,
                                           const char* between) {
    bool first = true;
    for (int n : panes) {
        if (!first) out += between;
        first = false;
        if (!g.main.testo[n].append_text(out)) return std::nullopt;
    }
    return out;
}
std::optional<std::string> pane_text(const Guide& g, int n) { return with_pane_texts({}, g, {n}, ""); }

// The card title of a screen-table row ("" when the row is not one).
std::string title_of(const Guide& g, int32_t row) { return valid_row(row) ? row_at(g, row).testo : std::string(); }

// testo(0) holds one of the two texts that belong to no card.
bool shows_cardless_text(const Guide& g) {
    const std::string& file = g.main.testo[0].FileName;
    return file == text_document_path(g, 9999) || file == text_document_path(g, 99999);
}

// While a job is handed to the printer (which may take seconds when there is
// none to find) the busy pointer shows.
class Busy {
public:
    explicit Busy(Guide& g) : g_(g) { g_.rt.begin_busy(); }
    ~Busy() { g_.rt.end_busy(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Guide& g_;
};

void printer_message(Guide& g) { g.rt.message_box(g.printer_error_line1 + "\n" + g.printer_error_line2, g.app_title); }

void print_picture(Guide& g) {
    if (g.win_mode == 31) return;
    platform::ImageBox& picture = g.main.imgfull;
    // With no picture on show there is nothing to print.
    if (!picture.picture()) return;
    g.input_ready = 0;
    picture.PrintLeft = 0;
    picture.PrintTop = 0;
    picture.PrintWidth = picture.PictureWidth() * g.twips_per_pixel_x;
    picture.PrintHeight = picture.PictureHeight() * g.twips_per_pixel_y;
    bool ok;
    {
        const Busy busy(g);
        platform::Printer printer;
        printer.Print("");  // starts the job
        std::string error;
        ok = picture.set_PrintHdc(printer.hDC());
        ok = printer.EndDoc(error) && ok;
    }
    const StillOnShow still(g);
    g.rt.loop().do_events();
    if (!ok) printer_message(g);
    // A screen opened meanwhile lets input through when its build is done.
    if (still()) g.input_ready = 1;
}

// The card's title above its text, two empty lines before them; on the index
// screen the title of the card that the text belongs to, and the text alone
// when the screen table has no such card after its first row.
std::optional<std::string> titled_text(const Guide& g) {
    const std::string lf = "\n";
    int32_t row = g.current_row;
    if (const auto title_row = kind_on_show(g).printed_title_row) {
        row = title_row(g);
        if (row < 1) return pane_text(g, 0);
    }
    return with_pane_texts(lf + lf + title_of(g, row) + lf, g, {0}, "");
}

}  // namespace

PrintSubject print_subject(const Guide& g) {
    return !g.main.testo[0].Visible || g.main.fullpict.Visible ? PrintSubject::Picture : PrintSubject::Text;
}

std::optional<std::string> printed_text(const Guide& g) {
    const std::string lf = "\n";
    if (shows_cardless_text(g)) return with_pane_texts(lf + lf, g, {0}, "");
    if (kind_on_show(g).four_text_panes)
        return with_pane_texts(lf + lf + title_of(g, g.current_row) + lf, g, {0, 1, 2, 3}, "\n");
    return titled_text(g);
}

std::optional<std::string> copied_text(const Guide& g) {
    if (kind_on_show(g).four_text_panes) return with_pane_texts({}, g, {0, 1, 2, 3}, "");
    // The two texts that belong to no card carry no title (the title of the
    // screen shown before the index would name another text).
    if (shows_cardless_text(g)) return pane_text(g, 0);
    return titled_text(g);
}

void print_card_text(Guide& g, std::string& text) {
    platform::Printer printer;
    for (const char* name : {"Arial", "Helvetica", "MS Sans serif", "Courier", "System"})
        if (printer.set_FontName(name)) break;
    printer.FontSize = 24;
    printer.CurrentY = 100;
    printer.CurrentX = printer.ScaleWidth() / 2 - printer.TextWidth(g.title_text) / 2;
    printer.Print(g.title_text);
    printer.FontSize = 10;
    const std::string copyright = "\xC2\xA9" + g.copyright_text;
    printer.CurrentX = printer.ScaleWidth() / 2 - printer.TextWidth(copyright) / 2;
    printer.Print(copyright + "\n");
    printer.FontSize = 12;
    printer.CurrentX = 0;
    // Lines are cut in well-formed UTF-8 (a stray byte prints as U+FFFD).
    text = platform::richtext::clean_utf8(std::move(text));
    for (size_t at = 0; at < text.size();) {
        const std::string line = platform::wrap_print_line(text, at, kBodyMargin, printer);
        printer.CurrentX = kBodyLeft;
        printer.Print(line);
        g.rt.loop().do_events();
    }
    std::string error;
    bool ok;
    {
        const Busy busy(g);
        // Thousands of pages take seconds to write: the loop turns meanwhile.
        ok = printer.EndDoc(error, [&g] { g.rt.loop().do_events(); });
    }
    if (!ok) printer_message(g);
    g.print_ready = 1;
}

namespace main_form {

void lbl_stampa_Click(Guide& g) {
    if (g.input_ready != 1) return;
    if (print_subject(g) == PrintSubject::Picture) {
        print_picture(g);
        return;
    }
    // One text print at a time.
    if (!g.main.testo[0].Visible || g.print_ready != 1) return;
    g.print_ready = 0;
    std::optional<std::string> text = printed_text(g);
    if (!text) {
        g.print_ready = 1;
        return;
    }
    print_card_text(g, *text);
}

void lbl_copia_Click(Guide& g) {
    if (g.input_ready != 1) return;
    platform::Clipboard& clipboard = platform::clipboard();
    if (print_subject(g) == PrintSubject::Picture) {
        // With no picture on show there is nothing to copy.
        const platform::Picture& picture = g.main.imgfull.picture();
        if (!picture) return;
        clipboard.Clear();
        clipboard.SetPicture(picture);
        return;
    }
    const std::optional<std::string> text = copied_text(g);
    if (!text) return;
    clipboard.Clear();
    clipboard.SetText(*text);
}

}  // namespace main_form
