#pragma once
// The printer: a document of pages drawn with cairo on a PDF surface, sent to
// the default CUPS destination when it ends. The environment setting
// GUIDA_PRINT_TO_PDF=/path/file.pdf (or Printer::set_output_file) sends the
// document to that PDF file instead (tests, or printing without CUPS).
//
// Units are twips (1/1440 inch), measured from the top-left corner of the
// printable area of an A4 page (a quarter-inch unprintable border on every
// side). The document starts with the first output and ends with EndDoc.
//
// API (one Printer per print job):
//   set_FontName(name) -> bool: the font is taken when fontconfig has it
//     (Windows names map to their Liberation fonts, as on the screen).
//   FontSize (points), FontBold, CurrentX, CurrentY, ScaleWidth(), ScaleHeight()
//   TextWidth(text), TextHeight(): twips at the current font.
//   Print(text): draws text at (CurrentX, CurrentY), then the line ends:
//     CurrentX := 0, CurrentY += one line; a line that would pass the page's
//     bottom goes on a new page (CurrentY := 0). An LF in text ends a line.
//   NewPage(); hDC(): a cairo context of the current page in twips (the
//     picture control draws there, ImageBox::PrintToPage).
//   EndDoc(error) -> bool: ends the document and hands it on. False when there
//     is no destination (no printer, CUPS unreachable), when CUPS refuses the
//     job, or when the file cannot be written; `error` says which. The caller
//     shows its printer message then. KillDoc() drops the document. A PDF
//     file named as the destination is written as "<name>.part" and takes
//     its name once it is whole: a job cut short (the
//     guide ended while writing it) never leaves a file that looks printed.
//     A document for the print service is written to "guida-print-XXXXXX"
//     in the temp folder (TMPDIR, else /tmp) and removed once handed over.
//   remove_unfinished_print_files(): the program's end at once (from any
//     thread) removes the files of the documents still being written; a
//     document begun after it makes no file.
//   Destinations can be swapped for tests with set_output_file().
//   The print service (CUPS) is loaded on the first EndDoc that sends a job
//   to a printer; when its library cannot be loaded, EndDoc fails as with no
//   printer. set_print_service_library(name) names another library (tests).
//
// wrap_print_line(text, at, margin, page_width, width_of): the word wrap of a
// printed text: takes the next line (fitting page_width - margin, as measured
// by width_of) of the UTF-8 `text` from byte `at`, which moves past it, and
// returns it. Characters are Unicode code points. The walk stops at an LF,
// past the end, or at the first character whose prefix is wider than the line;
// the cut is the last blank or LF met (also at the stop), or, past the end,
// the end; with none, the stop itself (a word wider than the line is cut after
// its first character that no longer fits). The line is the text up to the
// cut with its trailing characters of code 32 or below removed; `at` goes past
// the cut character. Each line costs what it walks, however long the text.
// The overload with a Printer measures at its font: it lays out a window of a
// few thousand bytes of the paragraph from a line's start once and reads the
// widths of its prefixes from that layout; the following lines reuse it while
// they are inside it.
#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void set_print_service_library(const std::string& name);
void remove_unfinished_print_files();

std::string wrap_print_line(std::string_view text, size_t& at, double margin_twips, double page_width_twips,
                            const std::function<double(std::string_view)>& width_of);

class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    bool set_FontName(const std::string& name);
    const std::string& FontName() const { return font_name_; }
    double FontSize = 12;  // points
    bool FontBold = false;
    double CurrentX = 0, CurrentY = 0;  // twips

    double ScaleWidth() const;   // printable width, twips
    double ScaleHeight() const;  // printable height, twips
    double TextWidth(std::string_view text);
    double TextHeight();

    void Print(std::string_view text);
    void NewPage();
    cairo_t* hDC();
    bool EndDoc(std::string& error);
    // The same, the document's writing done on a thread of its own while
    // `turn` is called on this one every few milliseconds (the caller's loop
    // turns): a document of thousands of pages takes seconds to write.
    bool EndDoc(std::string& error, const std::function<void()>& turn);
    void KillDoc();
    int page_count() const { return pages_; }
    // Widths in twips of the prefixes of a one-line text at the current font,
    // one layout for the whole text: entry b is the width of the first b bytes
    // (b at a character boundary; size() + 1 entries).
    std::vector<double> prefix_widths(std::string_view text);
    // Layouts made to measure text so far (TextWidth, prefix_widths), and
    // the most bytes one of them held.
    long measure_layouts() const { return measure_layouts_; }
    size_t largest_measure() const { return largest_measure_; }

    // The PDF file to write instead of printing ("" = CUPS). Starts as
    // GUIDA_PRINT_TO_PDF.
    void set_output_file(const std::string& path) { output_file_ = path; }
    const std::string& output_file() const { return output_file_; }

private:
    void begin();
    void draw_line(std::string_view text);

    std::string font_name_ = "Arial";
    std::string output_file_;
    std::string pdf_path_;  // where the surface writes; removed with the document
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pages_ = 0;
    bool page_dirty_ = false;
    long measure_layouts_ = 0;
    size_t largest_measure_ = 0;

    // The window of the text last laid out by wrap_print_line (its bytes,
    // where it starts in the text, how far its widths are those of the whole
    // paragraph) and its prefix widths.
    friend std::string wrap_print_line(std::string_view text, size_t& at, double margin_twips, Printer& printer);
    std::string wrap_window_;
    size_t wrap_start_ = 0;
    size_t wrap_sound_end_ = 0;
    std::string wrap_font_;
    std::vector<double> wrap_widths_;
};

// wrap_print_line measured at the printer's current font and page width.
std::string wrap_print_line(std::string_view text, size_t& at, double margin_twips, Printer& printer);

// True when fontconfig has the family (after mapping Windows names).
bool printer_font_available(const std::string& name);

}  // namespace platform
