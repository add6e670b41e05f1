#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "atx_documents.h"
#include "platform/richtext/atx_reader.h"
#include "platform/richtext/document.h"
#include "platform/richtext/view.h"

using namespace platform::richtext;

namespace {
using bench_text::document_of;

const std::string& sample() {
    static const std::string html = document_of(100 * 1024);
    return html;
}
}  // namespace

// Reads a document and lays it out 400 pixels wide, once per iteration.
static void load_and_lay_out(benchmark::State& state, const std::string& html) {
    for (auto _ : state) {
        Document doc;
        parse_atx(html, doc);
        View view(doc);
        view.set_width(400);
        benchmark::DoNotOptimize(view.height());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}

// Reading a 100 KB .atx document and laying it out 400 pixels wide.
static void BM_LoadAndLayout100KB(benchmark::State& state) {
    const std::string& html = sample();
    load_and_lay_out(state, html);
}
BENCHMARK(BM_LoadAndLayout100KB)->Unit(benchmark::kMillisecond);

// The same amount of text as one single paragraph with a link every few words.
static void BM_LoadAndLayoutOneParagraph100KB(benchmark::State& state) {
    std::string html = "<p>";
    for (int i = 0; html.size() < 100 * 1024; ++i)
        html += "words of one long paragraph with <a href=\"#" + std::to_string(5710 + i) + "\">a link</a> and more; ";
    html += "</p>";
    load_and_lay_out(state, html);
}
BENCHMARK(BM_LoadAndLayoutOneParagraph100KB)->Unit(benchmark::kMillisecond);

// Reading an .atx document as a pane does (its first pieces, the rest on the
// reader's thread) and laying out its first screenful, 400 pixels wide and 480
// high: what a card costs before it shows. The reader stops outside the timing.
static void to_first_screenful(benchmark::State& state, const std::string& html) {
    for (auto _ : state) {
        Document doc;
        std::unique_ptr<AtxReader> rest;
        open_atx(html, doc, Style{}, rest);
        View view(doc);
        view.set_reader([&] {
            if (!rest || !rest->append_next(doc)) return false;
            view.text_appended();
            return true;
        });
        view.set_width(400);
        benchmark::DoNotOptimize(view.height_at_least(480));
        state.PauseTiming();
        rest.reset();
        state.ResumeTiming();
    }
}

static void BM_Atx100KBToFirstScreenful(benchmark::State& state) { to_first_screenful(state, sample()); }
BENCHMARK(BM_Atx100KBToFirstScreenful)->Unit(benchmark::kMillisecond);

// The same text's paragraphs laid out by Pango alone (no parsing, no styles),
// one layout each, 400 pixels wide: the floor that the whole height costs.
static void BM_BarePangoLayout100KB(benchmark::State& state) {
    Document doc;
    parse_atx(sample(), doc);
    const std::string text = doc.utf8();
    PangoContext* ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoFontDescription* font = pango_font_description_from_string("Arial 10");
    for (auto _ : state) {
        double h = 0;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            PangoLayout* l = pango_layout_new(ctx);
            pango_layout_set_font_description(l, font);
            pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_width(l, 400 * PANGO_SCALE);
            pango_layout_set_text(l, text.data() + start, int(end - start));
            int w = 0, lh = 0;
            pango_layout_get_pixel_size(l, &w, &lh);
            h += lh;
            g_object_unref(l);
            start = end + 1;
        }
        benchmark::DoNotOptimize(h);
    }
    pango_font_description_free(font);
    g_object_unref(ctx);
}
BENCHMARK(BM_BarePangoLayout100KB)->Unit(benchmark::kMillisecond);

// Reading only (the .atx parser and the document model).
static void BM_Parse100KB(benchmark::State& state) {
    const std::string& html = sample();
    for (auto _ : state) {
        Document doc;
        parse_atx(html, doc);
        benchmark::DoNotOptimize(doc.length());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}
BENCHMARK(BM_Parse100KB)->Unit(benchmark::kMillisecond);

// A hit test (point -> character and link) in the laid-out 100 KB document.
static void BM_HitTest(benchmark::State& state) {
    Document doc;
    parse_atx(sample(), doc);
    View view(doc);
    view.set_width(400);
    double h = view.height();
    double y = 0;
    for (auto _ : state) {
        y += 37.3;
        if (y >= h) y -= h;
        benchmark::DoNotOptimize(view.link_at(120, y));
        benchmark::DoNotOptimize(view.position_at(120, y));
    }
}
BENCHMARK(BM_HitTest);

// The same with 1 MB and 5 MB documents: the first screenful costs about what
// the 100 KB one does.
static void BM_Atx1MBToFirstScreenful(benchmark::State& state) {
    static const std::string html = document_of(1024 * 1024);
    to_first_screenful(state, html);
}
BENCHMARK(BM_Atx1MBToFirstScreenful)->Unit(benchmark::kMillisecond);

static void BM_Atx5MBToFirstScreenful(benchmark::State& state) {
    static const std::string html = document_of(5 * 1024 * 1024);
    to_first_screenful(state, html);
}
BENCHMARK(BM_Atx5MBToFirstScreenful)->Unit(benchmark::kMillisecond);

// The whole 1 MB text read in pieces, as a pane has it once its reader is
// done: the time the rest takes behind the first screenful.
static void BM_Atx1MBReadToItsEnd(benchmark::State& state) {
    static const std::string html = document_of(1024 * 1024);
    for (auto _ : state) {
        Document doc;
        std::unique_ptr<AtxReader> rest;
        open_atx(html, doc, Style{}, rest);
        while (rest && rest->append_next(doc)) {
        }
        benchmark::DoNotOptimize(doc.length());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}
BENCHMARK(BM_Atx1MBReadToItsEnd)->Unit(benchmark::kMillisecond);
