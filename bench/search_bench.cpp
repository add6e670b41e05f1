// Full-text search over a 5 MB corpus, and filling the tree list. The
// search figures can be compared with `grep -F -o` on the same file: the
// corpus is written to /tmp/guida-search-bench.txt, and the benchmark
// GrepFixedStrings runs grep on it once per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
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

const char* kFile = "/tmp/guida-search-bench.txt";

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
    { std::ofstream(kFile, std::ios::binary) << corpus_bytes(); }
    const std::string cmd = std::string("grep -F -o zanzibar ") + kFile + " > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(GrepFixedStrings)->Unit(benchmark::kMillisecond);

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
