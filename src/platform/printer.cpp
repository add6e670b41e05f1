#include "platform/printer.h"

#include <cairo-pdf.h>
#include <cups/cups.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>

#include "platform/labels.h"
#include "platform/library_symbols.h"
#include "platform/richtext/document.h"

namespace platform {

namespace {

// A4 in points, and the unprintable border (a quarter inch).
constexpr double kPageWidthPt = 595.0, kPageHeightPt = 842.0;
constexpr double kBorderPt = 18.0;
constexpr double kTwipsPerPoint = 20.0;

// The print service's library is opened on the first print that needs it, not
// at start-up: it and what it brings with it cost start-up time and memory that
// a guide seldom used for printing would pay every time.
struct PrintService {
    int (*get_dests)(cups_dest_t**) = nullptr;
    cups_dest_t* (*get_dest)(const char*, const char*, int, cups_dest_t*) = nullptr;
    void (*free_dests)(int, cups_dest_t*) = nullptr;
    int (*print_file)(const char*, const char*, const char*, int, cups_option_t*) = nullptr;
    const char* (*last_error_string)() = nullptr;
};

std::string& print_service_library() {
    static std::string name = "libcups.so.2";
    return name;
}

// The service's entry points, or null when its library cannot be loaded (then
// `why` says so). The library stays loaded once it was.
const PrintService* print_service(std::string& why) {
    static std::string loaded_from;
    static PrintService service;
    static bool ok = false;
    if (ok && loaded_from == print_service_library()) return &service;
    void* lib = dlopen(print_service_library().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        why = e ? e : print_service_library() + " cannot be loaded";
        return nullptr;
    }
    PrintService s;
    auto take = [lib](auto& fn, const char* symbol) { return take_symbol(lib, fn, symbol); };
    if (!take(s.get_dests, "cupsGetDests") || !take(s.get_dest, "cupsGetDest") ||
        !take(s.free_dests, "cupsFreeDests") || !take(s.print_file, "cupsPrintFile") ||
        !take(s.last_error_string, "cupsLastErrorString")) {
        why = print_service_library() + " lacks the printing functions";
        dlclose(lib);
        return nullptr;
    }
    service = s;
    loaded_from = print_service_library();
    ok = true;
    return &service;
}

// The files of the documents being written. The program may end at once from
// any thread (a closed window, a signal, a loop that does not answer): it
// removes them then, and no document begun after that makes a file. Never
// destroyed, as the end may come while static objects go.
struct UnfinishedPrints {
    std::mutex mutex;
    std::vector<std::string> paths;
    bool ending = false;
};
UnfinishedPrints& unfinished_prints() {
    static auto* prints = new UnfinishedPrints;
    return *prints;
}

// The document's file leaves the list, removed with it when `remove` is set.
void forget_print_file(const std::string& path, bool remove) {
    UnfinishedPrints& u = unfinished_prints();
    std::lock_guard<std::mutex> lock(u.mutex);
    if (remove) ::unlink(path.c_str());
    u.paths.erase(std::remove(u.paths.begin(), u.paths.end(), path), u.paths.end());
}

// The system's temp folder: TMPDIR when it is set.
std::string temp_folder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

void remove_unfinished_print_files() {
    UnfinishedPrints& u = unfinished_prints();
    std::lock_guard<std::mutex> lock(u.mutex);
    u.ending = true;
    for (const std::string& path : u.paths) ::unlink(path.c_str());
    u.paths.clear();
}

void set_print_service_library(const std::string& name) { print_service_library() = name; }

// ---------------------------------------------------------------- word wrap

std::string wrap_print_line(std::string_view text, size_t& at, double margin_twips, double page_width_twips,
                            const std::function<double(std::string_view)>& width_of) {
    const double limit = page_width_twips - margin_twips;
    const size_t from = std::min(at, text.size());
    size_t end = from;                    // the prefix walked: [from, end)
    size_t cut = std::string_view::npos;  // just past the last blank or LF met
    for (;;) {
        if (end >= text.size()) {
            cut = text.size();
            break;
        }
        size_t next = end;
        const char32_t c = richtext::decode_utf8_at(text, next);
        if (c == U'\n') {
            cut = next;
            break;
        }
        if (c == U' ') cut = next;
        end = next;
        if (width_of(text.substr(from, end - from)) > limit) break;
    }
    if (cut == std::string_view::npos) cut = end;
    // Characters of code 32 or below are single bytes: the line loses its trailing ones.
    size_t line_end = cut;
    while (line_end > from && static_cast<unsigned char>(text[line_end - 1]) <= 0x20) --line_end;
    at = cut;
    return std::string(text.substr(from, line_end - from));
}

std::string wrap_print_line(std::string_view text, size_t& at, double margin_twips, Printer& printer) {
    // A window of this many bytes of the paragraph is measured at a time; its
    // last bytes only with the text after them (kerning, joined letters).
    constexpr size_t kWindow = 4096, kWindowEdge = 64;
    const size_t from = std::min(at, text.size());
    size_t paragraph_end = text.find('\n', from);
    if (paragraph_end == std::string_view::npos) paragraph_end = text.size();
    const std::string font =
        printer.FontName() + "/" + std::to_string(printer.FontSize) + (printer.FontBold ? "b" : "");
    // The window laid out before serves while this line starts inside it.
    Printer& p = printer;
    if (font != p.wrap_font_ || from < p.wrap_start_ || from >= p.wrap_start_ + p.wrap_window_.size() ||
        text.substr(p.wrap_start_, p.wrap_window_.size()) != p.wrap_window_)
        p.wrap_window_.clear();
    auto lay_out_window = [&](size_t bytes) {
        size_t end = std::min(paragraph_end, from + bytes);
        while (end > from && end < paragraph_end && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        p.wrap_font_ = font;
        p.wrap_start_ = from;
        p.wrap_window_ = std::string(text.substr(from, end - from));
        p.wrap_sound_end_ = end == paragraph_end ? end : std::max(from, end - kWindowEdge);
        p.wrap_widths_ = p.prefix_widths(p.wrap_window_);
    };
    return wrap_print_line(text, at, margin_twips, printer.ScaleWidth(), [&](std::string_view prefix) {
        // A prefix that runs into the LF measures the paragraph and the LF (which has no width).
        const size_t end = std::min(from + prefix.size(), paragraph_end);
        if (p.wrap_window_.empty() || end > p.wrap_sound_end_) lay_out_window(std::max(kWindow, 2 * (end - from)));
        return p.wrap_widths_[end - p.wrap_start_] - p.wrap_widths_[from - p.wrap_start_];
    });
}

// ---------------------------------------------------------------- fonts

bool printer_font_available(const std::string& name) {
    const std::string family = map_font_family(name);
    if (!FcInit()) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    bool ok = false;
    if (match) {
        FcChar8* got = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch && got)
            ok = strcasecmp(reinterpret_cast<const char*>(got), family.c_str()) == 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return ok;
}

// ---------------------------------------------------------------- printer

Printer::Printer() {
    if (const char* p = std::getenv("GUIDA_PRINT_TO_PDF")) output_file_ = p;
}

Printer::~Printer() { KillDoc(); }

bool Printer::set_FontName(const std::string& name) {
    if (!printer_font_available(name)) return false;
    font_name_ = name;
    return true;
}

double Printer::ScaleWidth() const { return (kPageWidthPt - 2 * kBorderPt) * kTwipsPerPoint; }
double Printer::ScaleHeight() const { return (kPageHeightPt - 2 * kBorderPt) * kTwipsPerPoint; }

void Printer::begin() {
    if (cr_) return;
    // The document is written under a name of its own: beside the file named
    // as the destination (renamed to it once whole), or in the temp folder for
    // the print service. The file is made and listed in one step, so that the
    // program's end removes every file made.
    {
        UnfinishedPrints& u = unfinished_prints();
        std::lock_guard<std::mutex> lock(u.mutex);
        if (u.ending) {
            // The program is ending: the pages go nowhere.
            surface_ = cairo_pdf_surface_create_for_stream(nullptr, nullptr, kPageWidthPt, kPageHeightPt);
        } else {
            if (!output_file_.empty()) {
                pdf_path_ = output_file_ + ".part";
            } else {
                std::string tmpl = temp_folder() + "/guida-print-XXXXXX";
                int fd = mkstemp(tmpl.data());
                if (fd >= 0) close(fd);
                pdf_path_ = tmpl;
            }
            surface_ = cairo_pdf_surface_create(pdf_path_.c_str(), kPageWidthPt, kPageHeightPt);
            u.paths.push_back(pdf_path_);
        }
    }
    cr_ = cairo_create(surface_);
    // Twips from the printable area's corner.
    cairo_translate(cr_, kBorderPt, kBorderPt);
    cairo_scale(cr_, 1.0 / kTwipsPerPoint, 1.0 / kTwipsPerPoint);
    pages_ = 1;
    page_dirty_ = false;
    CurrentX = CurrentY = 0;
}

cairo_t* Printer::hDC() {
    begin();
    page_dirty_ = true;
    return cr_;
}

namespace {
PangoLayout* print_layout(cairo_t* cr, std::string_view text, const std::string& font, double size_pt, bool bold) {
    PangoContext* ctx = pango_cairo_create_context(cr);
    // The context's units are twips: 1440 of them to the inch.
    pango_cairo_context_set_resolution(ctx, 1440.0);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
    PangoLayout* layout = pango_layout_new(ctx);
    g_object_unref(ctx);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, map_font_family(font).c_str());
    pango_font_description_set_size(d, std::max(1, int(size_pt * PANGO_SCALE)));
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    set_layout_text(layout, text);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    return layout;
}
}  // namespace

double Printer::TextWidth(std::string_view text) {
    begin();
    ++measure_layouts_;
    largest_measure_ = std::max(largest_measure_, text.size());
    PangoLayout* l = print_layout(cr_, text, font_name_, FontSize, FontBold);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    g_object_unref(l);
    return logical.width / double(PANGO_SCALE);
}

std::vector<double> Printer::prefix_widths(std::string_view text) {
    begin();
    ++measure_layouts_;
    largest_measure_ = std::max(largest_measure_, text.size());
    std::vector<double> widths(text.size() + 1, 0.0);
    PangoLayout* l = print_layout(cr_, text, font_name_, FontSize, FontBold);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    // The start of each cluster is the width of the text before it.
    std::vector<std::pair<size_t, double>> starts;
    PangoLayoutIter* it = pango_layout_get_iter(l);
    do {
        PangoRectangle cluster;
        pango_layout_iter_get_cluster_extents(it, nullptr, &cluster);
        const int index = pango_layout_iter_get_index(it);
        if (index >= 0 && size_t(index) < text.size())
            starts.emplace_back(size_t(index), cluster.x / double(PANGO_SCALE));
    } while (pango_layout_iter_next_cluster(it));
    pango_layout_iter_free(it);
    g_object_unref(l);
    std::sort(starts.begin(), starts.end());
    // Entry b: the width before the first cluster that starts at or after b.
    size_t k = 0;
    const double total = logical.width / double(PANGO_SCALE);
    for (size_t b = 0; b <= text.size(); ++b) {
        while (k < starts.size() && starts[k].first < b) ++k;
        widths[b] = k < starts.size() ? starts[k].second : total;
    }
    return widths;
}

double Printer::TextHeight() {
    begin();
    PangoLayout* l = print_layout(cr_, "Hg", font_name_, FontSize, FontBold);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    g_object_unref(l);
    return logical.height / double(PANGO_SCALE);
}

void Printer::NewPage() {
    begin();
    cairo_show_page(cr_);
    ++pages_;
    page_dirty_ = false;
    CurrentX = CurrentY = 0;
}

void Printer::draw_line(std::string_view text) {
    const double h = TextHeight();
    if (CurrentY + h > ScaleHeight() && page_dirty_) NewPage();
    if (!text.empty()) {
        PangoLayout* l = print_layout(cr_, text, font_name_, FontSize, FontBold);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_move_to(cr_, CurrentX, CurrentY);
        pango_cairo_show_layout(cr_, l);
        g_object_unref(l);
    }
    page_dirty_ = true;
    CurrentX = 0;
    CurrentY += h;
}

void Printer::Print(std::string_view text) {
    begin();
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        draw_line(piece);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

void Printer::KillDoc() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
    if (!pdf_path_.empty()) forget_print_file(pdf_path_, true);
    pdf_path_.clear();
}

bool Printer::EndDoc(std::string& error) { return EndDoc(error, {}); }

bool Printer::EndDoc(std::string& error, const std::function<void()>& turn) {
    error.clear();
    begin();
    cairo_destroy(cr_);
    cr_ = nullptr;
    // Finishing writes the pages' fonts, the page tree and the rest of the
    // file. Nothing else draws on this surface meanwhile.
    cairo_surface_t* surface = surface_;
    if (!turn) {
        cairo_surface_finish(surface);
    } else {
        // The future waits for the writer when it goes, also when turn() throws.
        const std::future<void> writing = std::async(std::launch::async, [surface] { cairo_surface_finish(surface); });
        do turn();
        while (writing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
    }
    cairo_status_t st = cairo_surface_status(surface);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    bool ok = st == CAIRO_STATUS_SUCCESS;
    if (!ok) error = std::string("cannot write the document: ") + cairo_status_to_string(st);
    if (ok && !output_file_.empty()) {
        // Whole: the document takes the name it was asked for, and is no
        // longer a file of an unfinished print.
        std::error_code ec;
        {
            UnfinishedPrints& u = unfinished_prints();
            std::lock_guard<std::mutex> lock(u.mutex);
            if (u.ending)
                ec = std::make_error_code(std::errc::operation_canceled);
            else
                std::filesystem::rename(pdf_path_, output_file_, ec);
        }
        if (ec) {
            ok = false;
            error = "cannot write the document: " + ec.message();
        } else {
            forget_print_file(pdf_path_, false);
            pdf_path_.clear();
        }
    }
    const PrintService* cups = nullptr;
    if (ok && output_file_.empty() && !(cups = print_service(error))) {
        // Without the print service there is no printer to send the job to.
        ok = false;
        error = "no printer: " + error;
    } else if (ok && output_file_.empty()) {
        cups_dest_t* dests = nullptr;
        int n = cups->get_dests(&dests);
        cups_dest_t* dest = cups->get_dest(nullptr, nullptr, n, dests);
        if (!dest) {
            ok = false;
            error = "no printer";
        } else if (cups->print_file(dest->name, pdf_path_.c_str(), "guida", dest->num_options, dest->options) == 0) {
            ok = false;
            error = std::string("the printer refused the job: ") + cups->last_error_string();
        }
        cups->free_dests(n, dests);
    }
    KillDoc();
    return ok;
}

}  // namespace platform
