// The album on the demo title, headless with the virtual clock: opening it,
// loading an entry's first page, one frame of the page slide with its paint,
// and an entry of 5,000 pictures (of which the album keeps 100).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "app/wired_guide.h"
#include "demo_album.h"
#include "demo_title_dir.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "pictures/album.h"
#include "startup/startup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHugeEntry = 8999;

// The demo title with one more entry of 5,000 pictures (all on one thumbnail).
const std::string& title_dir() {
    static const std::string dir = [] {
        const std::string d = bench_title::make_demo_title("guida-album-bench");
        sqlite3* db = nullptr;
        sqlite3_open((d + "/data/guida.mdb").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 1; n <= 5000; ++n) {
            const std::string sql =
                "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) "
                "VALUES (" +
                std::to_string(kHugeEntry) + ", 'alb8101_1', " + std::to_string(n) + ", 'foto', 1)";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return d;
    }();
    return dir;
}

bool run_until(platform::Runtime& rt, const std::function<bool()>& done) {
    const double limit = rt.loop().now() + 10;
    rt.loop().run_until([&] { return done() || rt.loop().now() > limit; });
    return done();
}

struct Started {
    platform::Runtime rt{{.headless = true}};
    WiredGuide g{rt};
    Started() {
        fs::current_path(title_dir());
        check256_form::Form_Load(g);
        run_until(rt, [&] { return g.input_ready == 1 && g.screen_kind == kind::mainmenu; });
    }
    bool open_album() {
        g.current_code = 0;
        g.album_first_picture = 0;
        open_kind(g, kind::album);
        return run_until(rt, [&] { return g.input_ready == 1 && g.screen_kind == kind::album; });
    }
    // What a click on the entry's tree row does.
    bool click_entry(int32_t code) {
        platform::TreeList& list = g.main.lista_album;
        list.ListIndex = 0;
        list.set_ItemData(0, code);
        g.current_code = 0;
        main_form::lista_album_Click(g);
        return run_until(rt, [&] { return g.input_ready == 1; });
    }
};

// From the open routine to the album built: background, tree shown, pane.
void BM_AlbumOpen(benchmark::State& state) {
    Started s;
    for (auto _ : state) {
        if (!s.open_album()) state.SkipWithError("the album was not built");
        s.rt.render();
        open_kind(s.g, kind::mainmenu);
        run_until(s.rt, [&] { return s.g.input_ready == 1; });
    }
}
BENCHMARK(BM_AlbumOpen)->Unit(benchmark::kMillisecond);

// A tree click: the entry's rows and its first page of 16 thumbnails.
// Arg: the entry (30 pictures, or 5,000 of which 100 are kept).
void BM_AlbumEntryFirstPage(benchmark::State& state) {
    Started s;
    s.open_album();
    const int32_t code = int32_t(state.range(0));
    for (auto _ : state) {
        if (!s.click_entry(code)) state.SkipWithError("the entry was not loaded");
        s.rt.render();
    }
    state.counters["pictures"] = s.g.picture_count;
}
BENCHMARK(BM_AlbumEntryFirstPage)->Arg(demo::album::kThirty)->Arg(kHugeEntry)->Unit(benchmark::kMillisecond);

// One frame of the page slide: 20 thumbnails move 8 px and the window is painted.
void BM_AlbumSlideFrame(benchmark::State& state) {
    Started s;
    s.open_album();
    s.click_entry(demo::album::kThirty);
    int frames = 0;
    for (auto _ : state) {
        if (!album_slide_running(s.g)) {
            state.PauseTiming();
            // Back to the first page when the last is reached; a new slide starts.
            album_page_step(s.g, s.g.album_first_picture + 16 > s.g.picture_count ? 2 : 1);
            state.ResumeTiming();
        }
        album_slide_frame(s.g);
        s.rt.render();
        ++frames;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_AlbumSlideFrame)->Unit(benchmark::kMicrosecond);

// A whole page step under the virtual clock: ten frames, each painted.
void BM_AlbumPageStep(benchmark::State& state) {
    Started s;
    s.open_album();
    s.click_entry(demo::album::kThirty);
    for (auto _ : state) {
        album_page_step(s.g, s.g.album_first_picture + 16 > s.g.picture_count ? 2 : 1);
        while (album_slide_running(s.g)) {
            s.rt.loop().wait_seconds(1.0 / 60);
            s.rt.render();
        }
    }
}
BENCHMARK(BM_AlbumPageStep)->Unit(benchmark::kMillisecond);

}  // namespace
