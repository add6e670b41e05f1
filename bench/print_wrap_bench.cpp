// Word wrap of a printed text: one layout per window of the paragraph (the
// printer's wrap_print_line) against measuring every prefix with its own layout.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/printer.h"

namespace {

// One paragraph of about 2,000 characters, as a long card text has.
std::string paragraph() {
    std::string s;
    for (int i = 0; s.size() < 2000; ++i) s += "La piazza numero " + std::to_string(i) + " della città vecchia, ";
    return s;
}

// A printer on a PDF file at 12 points, and the paragraph it wraps; the
// document is dropped at the end.
struct Wrap {
    platform::Printer p;
    const std::string text = paragraph();
    Wrap() {
        p.set_output_file((std::filesystem::temp_directory_path() / "guida-wrap-bench.pdf").string());
        p.FontSize = 12;
    }
    ~Wrap() { p.KillDoc(); }
};

void WrapOneLayoutPerParagraph(benchmark::State& state) {
    Wrap w;
    for (auto _ : state) {
        size_t at = 0;
        int lines = 0;
        while (at < w.text.size()) {
            benchmark::DoNotOptimize(platform::wrap_print_line(w.text, at, 1500, w.p));
            ++lines;
        }
        state.counters["lines"] = lines;
    }
}
BENCHMARK(WrapOneLayoutPerParagraph)->Unit(benchmark::kMillisecond);

void WrapOneLayoutPerPrefix(benchmark::State& state) {
    Wrap w;
    for (auto _ : state) {
        size_t at = 0;
        while (at < w.text.size())
            benchmark::DoNotOptimize(platform::wrap_print_line(w.text, at, 1500, w.p.ScaleWidth(),
                                                               [&](std::string_view s) { return w.p.TextWidth(s); }));
    }
}
BENCHMARK(WrapOneLayoutPerPrefix)->Unit(benchmark::kMillisecond);

}  // namespace
