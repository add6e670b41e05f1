// Full-text search over a 5 MB corpus, and filling the tree list. The
// search figures can be compared with `grep -F -o` on the same file: the
// corpus is written to guida-search-bench.txt in the temporary folder, and
// the benchmark GrepFixedStrings runs grep on it once per iteration; its
// figure is grep's own CPU time (the children's), not the waiting parent's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tree_list.h"
#include "text/search_core.h"

namespace {

const std::string& corpus_bytes() {
    static const std::string bytes = [] {
        std::string s;
        const char* words[] = {"città", "porto", "chiesa", "piazza", "museo",    "collina",  "mare",  "Lucca",
                               "fiume", "ponte", "torre",  "mura",   "CASTELLO", "giardino", "strada"};
        unsigned x = 12345;
        for (int rec = 0; s.size() < 5u * 1024 * 1024; ++rec) {
            s += "[" + std::to_string(10000 + rec) + "]\n";
            for (int w = 0; w < 1500; ++w) {
                x = x * 1103515245u + 12345u;
                s += words[(x >> 16) % 15];
                s += (w % 17 == 16) ? ".\n" : " ";
            }
            s += "\n";
        }
        s += "[99999]\nzanzibar alla fine.\n";
        return s;
    }();
    return bytes;
}

const text_search::SearchCorpus& corpus() {
    static const text_search::SearchCorpus c(corpus_bytes());
    return c;
}

const std::string& corpus_file() {
    static const std::string path = (std::filesystem::temp_directory_path() / "guida-search-bench.txt").string();
    return path;
}

double children_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void SearchLoad(benchmark::State& state) {
    for (auto _ : state) {
        text_search::SearchCorpus c(corpus_bytes());
        benchmark::DoNotOptimize(c.length());
    }
}
BENCHMARK(SearchLoad)->Unit(benchmark::kMillisecond);

// A word found only at the very end (the whole corpus is read), forwards.
void SearchForwardToTheEnd(benchmark::State& state) {
    const auto& c = corpus();
    for (auto _ : state) benchmark::DoNotOptimize(c.find("zanzibar", 0, 1));
}
BENCHMARK(SearchForwardToTheEnd)->Unit(benchmark::kMillisecond);

// Not found at all, backwards from the end (the worst case of the windows).
void SearchBackwardNothing(benchmark::State& state) {
    const auto& c = corpus();
    for (auto _ : state) benchmark::DoNotOptimize(c.find("mississippi", c.length(), -1));
}
BENCHMARK(SearchBackwardNothing)->Unit(benchmark::kMillisecond);

// One character that is nowhere: every byte is looked at.
void SearchOneCharacterNothing(benchmark::State& state) {
    const auto& c = corpus();
    for (auto _ : state) benchmark::DoNotOptimize(c.find("q", 0, 1));
}
BENCHMARK(SearchOneCharacterNothing)->Unit(benchmark::kMillisecond);

// A common word from the middle: the next hit and the one before.
void SearchCommonWordNext(benchmark::State& state) {
    const auto& c = corpus();
    const int32_t mid = c.length() / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.find("Castello", mid, 1));
        benchmark::DoNotOptimize(c.find("Castello", mid, -1));
    }
}
BENCHMARK(SearchCommonWordNext)->Unit(benchmark::kMicrosecond);

void GrepFixedStrings(benchmark::State& state) {
    { std::ofstream(corpus_file(), std::ios::binary) << corpus_bytes(); }
    const std::string cmd = "grep -F -o zanzibar " + corpus_file() + " > /dev/null";
    for (auto _ : state) {
        const double before = children_cpu_seconds();
        benchmark::DoNotOptimize(std::system(cmd.c_str()));
        state.SetIterationTime(children_cpu_seconds() - before);
    }
    std::filesystem::remove(corpus_file());
}
BENCHMARK(GrepFixedStrings)->UseManualTime()->Unit(benchmark::kMillisecond);

void TreeListFill(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        platform::TreeList l("listaindice");
        l.Height = 320 * 15;
        for (int i = 0; i < rows; ++i) {
            l.AddItem("Voce dell'indice " + std::to_string(i));
            l.set_ListLevel(i, i % 4);
            l.set_ItemData(i, i);
        }
        // First questions after a fill: the view and the end.
        benchmark::DoNotOptimize(l.LastVisible());
        for (int i = 0; i < rows; i += 4) l.set_Expanded(i, true);
        benchmark::DoNotOptimize(l.LastVisible());
    }
}
BENCHMARK(TreeListFill)->Arg(600)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
