// Loading the search corpus as the guide does (the file read, then indexed)
// at 5, 10 and 20 MB: the time, which should grow with the size and no
// faster, and the peak memory held while loading, as a multiple of the
// corpus's size (the counter peak_x_corpus; what the load leaves held is
// kept_x_corpus). Memory is counted by replacing the global operator new
// of this program, so every benchmark in it pays a few nanoseconds per
// allocation for it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "platform/bounded_read.h"
#include "text/search_core.h"

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void note_allocated(void* p) {
    const long long now =
        g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    note_allocated(p);
    return p;
}

// The replacement new above takes its memory from malloc, so free is its match;
// GCC cannot see that through the replacement and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (!p) return;
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
#pragma GCC diagnostic pop

void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

// A corpus of about `bytes` bytes: records of Italian words, some accented
// or in capitals, as the index texts of a title are.
std::string corpus_of(size_t bytes) {
    std::string s;
    s.reserve(bytes + 16 * 1024);
    const char* words[] = {"città", "porto", "chiesa", "piazza", "museo",    "collina",  "mare",  "Lucca",
                           "fiume", "ponte", "torre",  "mura",   "CASTELLO", "giardino", "strada"};
    unsigned x = 12345;
    for (int rec = 0; s.size() < bytes; ++rec) {
        s += "[" + std::to_string(10000 + rec) + "]\n";
        for (int w = 0; w < 1500 && s.size() < bytes; ++w) {
            x = x * 1103515245u + 12345u;
            s += words[(x >> 16) % 15];
            s += (w % 17 == 16) ? ".\n" : " ";
        }
        s += "\n";
    }
    return s;
}

// The guide's bound on the corpus file.
constexpr size_t kMaxCorpusBytes = 64u << 20;

void SearchCorpusLoad(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("guida-corpus-bench-" + std::to_string(state.range(0)))).string();
    {
        const std::string bytes = corpus_of(size);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    long long peak = 0, kept = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        g_peak.store(before);
        text_search::SearchCorpus c;
        {
            std::string bytes;
            platform::read_file_head(path, bytes, kMaxCorpusBytes);
            c = text_search::SearchCorpus(bytes);
        }
        benchmark::DoNotOptimize(c.length());
        peak = std::max(peak, g_peak.load() - before);
        kept = g_live.load() - before;
    }
    std::filesystem::remove(path);
    state.counters["peak_x_corpus"] = double(peak) / double(size);
    state.counters["kept_x_corpus"] = double(kept) / double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(SearchCorpusLoad)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
