// The copy command on a long card text, as the guide runs it: the text loaded
// into the card's pane and shown (its layout going on in turns of the loop),
// then the whole text taken in for the clipboard with the loop turning. For 31
// MB of one-letter lines (`a<br>`), the shape with the most lines for its
// size, and 31 MB of marked-up paragraphs for comparison.
//
// Counters: longest_turn_ms, the longest time the loop was held while the copy
// ran (what a click or a timer waits at worst); peak_rss_mb, the process's
// peak resident memory so far (run one benchmark alone, with
// --benchmark_filter, for a figure of its own; /usr/bin/time -v gives the same).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/wired_guide.h"
#include "atx_documents.h"
#include "platform/runtime.h"
#include "text/print_copy.h"
#include "text/text_pane.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBytes = 31u << 20;

std::string file_of(const std::string& name, const std::string& html) {
    const fs::path dir = fs::temp_directory_path() / ("guida-copy-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << html;
    return file.string();
}

void copy_card_text(benchmark::State& state, const std::string& html) {
    const std::string path = file_of("text.atx", html);
    platform::Runtime rt({.headless = true, .real_clock = true});
    WiredGuide g(rt);
    g.main.Width = 640 * 15, g.main.Height = 480 * 15;
    g.main.Show();
    g.screen_kind = "scheda_testoimg";
    g.input_ready = 1;
    platform::RichText& pane = g.main.testo[0];
    pane.Move(180 * 15, 103 * 15, 440 * 15, 240 * 15);
    using clock = std::chrono::steady_clock;
    double longest = 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 440, 240);
    for (auto _ : state) {
        state.PauseTiming();
        load_text_pane(g, path);
        pane.Visible = true;
        // The first screenful painted, as the window paints it: the layout goes on in turns from here.
        cairo_t* cr = cairo_create(surface);
        pane.paint(cr);
        cairo_destroy(cr);
        // A callback at every turn measures how long the loop was held between turns.
        clock::time_point last = clock::now();
        bool copying = true;
        std::function<void()> watch = [&] {
            const clock::time_point now = clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (copying) rt.loop().schedule_in(0.0, watch);
        };
        rt.loop().schedule_in(0.0, watch);
        state.ResumeTiming();
        main_form::lbl_copia_Click(g);
        copying = false;
        longest = std::max(longest, std::chrono::duration<double, std::milli>(clock::now() - last).count());
        state.PauseTiming();
        rt.loop().do_events();
        clear_text_pane(g);
        state.ResumeTiming();
    }
    cairo_surface_destroy(surface);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["longest_turn_ms"] = longest;
    state.counters["peak_rss_mb"] = double(use.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
    fs::remove_all(fs::path(path).parent_path());
}

void BM_CopyOneLetterLines31MB(benchmark::State& state) {
    std::string html;
    html.reserve(kFileBytes + 8);
    while (html.size() < kFileBytes) html += "a<br>";
    copy_card_text(state, html);
}
BENCHMARK(BM_CopyOneLetterLines31MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopyParagraphs31MB(benchmark::State& state) { copy_card_text(state, bench_text::document_of(kFileBytes)); }
BENCHMARK(BM_CopyParagraphs31MB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
