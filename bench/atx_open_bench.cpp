// A card's text from its .atx file to its first screenful, as a card opens it:
// the file read, the text formatted and its links coloured (load_text_pane),
// the scroll bar set up, and the pane's first screenful painted. The same for
// 100 KB (the reference), 1 MB and 5 MB of text, in one run.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/wired_guide.h"
#include "atx_documents.h"
#include "platform/runtime.h"
#include "text/text_pane.h"

namespace fs = std::filesystem;

namespace {

using bench_text::document_of;

// A file of about `kb` kilobytes in a folder of this run.
std::string document_file(size_t kb) {
    const fs::path dir = fs::temp_directory_path() / ("guida-atx-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / (std::to_string(kb) + ".atx");
    if (!fs::exists(file)) std::ofstream(file, std::ios::binary) << document_of(kb * 1024);
    return file.string();
}

void open_to_first_screenful(benchmark::State& state, size_t kb) {
    const std::string path = document_file(kb);
    platform::Runtime rt({.headless = true});
    WiredGuide g(rt);
    // The cards that the links lead to are in the screen table, half of them visited.
    for (int i = 0; i < kScreenRows; ++i) {
        g.screen_table[size_t(i)].codice = 571 + i;
        g.screen_table[size_t(i)].visited = int16_t(i % 2);
    }
    platform::RichText& pane = g.main.testo[0];
    pane.Left = 220 * 15, pane.Top = 103 * 15, pane.Width = 400 * 15, pane.Height = 240 * 15;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 240);
    for (auto _ : state) {
        load_text_pane(g, path);
        setup_text_scrollbar(g);
        pane.Visible = true;
        cairo_t* cr = cairo_create(surface);
        pane.paint(cr);
        cairo_destroy(cr);
        state.PauseTiming();
        clear_text_pane(g);
        state.ResumeTiming();
    }
    cairo_surface_destroy(surface);
    fs::remove_all(fs::path(path).parent_path());
}

}  // namespace

static void BM_Atx100KBOpenToFirstScreenful(benchmark::State& state) { open_to_first_screenful(state, 100); }
BENCHMARK(BM_Atx100KBOpenToFirstScreenful)->Unit(benchmark::kMillisecond);

static void BM_Atx1MBOpenToFirstScreenful(benchmark::State& state) { open_to_first_screenful(state, 1024); }
BENCHMARK(BM_Atx1MBOpenToFirstScreenful)->Unit(benchmark::kMillisecond);

static void BM_Atx5MBOpenToFirstScreenful(benchmark::State& state) { open_to_first_screenful(state, 5 * 1024); }
BENCHMARK(BM_Atx5MBOpenToFirstScreenful)->Unit(benchmark::kMillisecond);
