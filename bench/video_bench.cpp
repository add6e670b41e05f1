// The video control on the demo clips: from the open (or from the play
// command of an open clip) to the first frame on show, from a jump to a frame
// to that frame on show, the close of a playing clip, and memory over many
// opens and closes. Headless with the virtual clock, whose frame tick waits
// for the decoding thread, so each figure is the real work of opening,
// seeking and decoding. The play and the jump should stay within 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_title_dir.h"
#include "demo_video.h"
#include "demo_video_screens.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/video_decoder_api.h"
#include "platform/video_player.h"

namespace fs = std::filesystem;

namespace {

// The decoder is linked in (the program loads the same code as a module).
const bool linked_decoder = [] {
    platform::set_video_decoder(guida_video_decoder_api());
    return true;
}();

std::string clip(const std::string& name) {
    static const std::string media = [] {
        std::string d = (fs::temp_directory_path() / ("guida-video-bench-" + std::to_string(::getpid()))).string();
        fs::create_directories(d);
        return d;
    }();
    fs::path p = fs::path(media) / "video" / name;
    std::string error;
    if (!fs::exists(p) && !demo::write_demo_video(media, name, error)) throw std::runtime_error(error);
    return p.string();
}

// A video control on a form of a headless runtime (the virtual clock).
struct Headless {
    platform::Runtime rt{{.headless = true}};
    platform::Form form{"main"};
    platform::VideoPlayer v{"video"};
    Headless() {
        form.attach(rt);
        form.add_child(&v);
    }
};

// Open (command 3), play (command 8), until frame 0 is on show; with
// `open_timed` false only the play of the clip just opened is timed.
void first_frame(benchmark::State& state, const char* name, bool open_timed) {
    std::string path = clip(name);
    Headless h;
    for (auto _ : state) {
        if (!open_timed) state.PauseTiming();
        h.v.set_FileName(path);
        h.v.set_Command(3);
        if (!open_timed) state.ResumeTiming();
        h.v.set_Command(8);
        h.rt.loop().do_events();
        if (h.v.frame_shown() != 0) state.SkipWithError("no first frame");
        state.PauseTiming();
        h.v.set_Command(1);
        state.ResumeTiming();
    }
}
void BM_OpenToFirstFrame(benchmark::State& state, const char* name) { first_frame(state, name, true); }
void BM_PlayToFirstFrame(benchmark::State& state, const char* name) { first_frame(state, name, false); }
BENCHMARK_CAPTURE(BM_OpenToFirstFrame, avi, "sigla.avi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenToFirstFrame, mpg, "nilo.mpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayToFirstFrame, avi, "sigla.avi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayToFirstFrame, mpg, "nilo.mpg")->Unit(benchmark::kMillisecond);

// Pause, SeekFrame, play from it (commands 6, 16), until that frame is on show;
// the jumps go back and forth over the clip, as chapter jumps do.
void BM_SeekToFrame(benchmark::State& state, const char* name) {
    std::string path = clip(name);
    Headless h;
    auto& rt = h.rt;
    auto& v = h.v;
    v.set_FileName(path);
    v.set_Command(3);
    const int length = v.Length();
    int i = 0;
    for (auto _ : state) {
        int frame = int((i++ * 97 + 31) % length);
        v.set_Command(6);
        v.SeekFrame = frame;
        v.set_Command(16);
        rt.loop().do_events();
        if (v.frame_shown() != frame) state.SkipWithError("the frame did not show");
    }
}
BENCHMARK_CAPTURE(BM_SeekToFrame, avi, "sigla.avi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekToFrame, mpg, "nilo.mpg")->Unit(benchmark::kMillisecond);

// Close (command 1) of a clip that plays with the decoder busy ahead: what
// a playing clip adds to the end of the program (its thread is stopped and
// joined; the controls close their clips when the window closes).
void BM_CloseWhilePlaying(benchmark::State& state, const char* name) {
    std::string path = clip(name);
    Headless h;
    for (auto _ : state) {
        state.PauseTiming();
        h.v.set_FileName(path);
        h.v.set_Command(3);
        h.v.set_Command(8);
        h.rt.loop().wait_seconds(0.2);
        state.ResumeTiming();
        h.v.set_Command(1);
    }
}
BENCHMARK_CAPTURE(BM_CloseWhilePlaying, avi, "sigla.avi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CloseWhilePlaying, mpg, "nilo.mpg")->Unit(benchmark::kMillisecond);

// Resident memory over 100 opens, plays to the first frame and closes of a
// clip, after 10 such rounds that warm the allocator and FFmpeg's tables:
// nothing may grow (counters in MB: rss_after_10, rss_after_110, growth).
double rss_mb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_OpenCloseMemory(benchmark::State& state, const char* name) {
    std::string path = clip(name);
    Headless h;
    auto& rt = h.rt;
    auto& v = h.v;
    auto round = [&] {
        v.set_FileName(path);
        v.set_Command(3);
        v.set_Command(8);
        rt.loop().do_events();
        v.set_Command(1);
    };
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) round();
        double before = rss_mb();
        for (int i = 0; i < 100; ++i) round();
        double after = rss_mb();
        state.counters["rss_after_10"] = before;
        state.counters["rss_after_110"] = after;
        state.counters["growth"] = after - before;
    }
}
BENCHMARK_CAPTURE(BM_OpenCloseMemory, avi, "sigla.avi")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCloseMemory, mpg, "nilo.mpg")->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole clip played in real time in a window over the 640 x 480 stage (the
// interactive menu's way: SizeMode 2), from the open to its end. Needs a
// display (run under xvfb-run). Its CPU time counts every thread of the
// process (decoding, scaling, painting, sound); against the real time it is
// the share of one core that playing takes. GUIDA_BENCH_CLIP names another
// clip file. To set beside other players: run this one benchmark as a whole
// process, --benchmark_filter=BM_PlayInWindow.
void BM_PlayInWindow(benchmark::State& state) {
    const char* env = std::getenv("GUIDA_BENCH_CLIP");
    const std::string path = env && *env ? std::string(env) : clip("nilo.mpg");
    platform::RuntimeOptions o;
    o.windowed = true;
    o.screen_width = 640, o.screen_height = 480;
    platform::Runtime rt(o);
    platform::Form form("main");
    form.attach(rt);
    platform::VideoPlayer v("video");
    form.add_child(&v);
    v.set_SizeMode(2);
    v.Move(0, 0, 640 * rt.twips_per_pixel_x(), 480 * rt.twips_per_pixel_y());
    for (auto _ : state) {
        v.set_FileName(path);
        v.set_Command(3);
        if (v.Status() != 0) {
            state.SkipWithError("the clip does not open");
            break;
        }
        v.Visible = true;
        v.set_Command(8);
        while (v.is_playing()) rt.loop().wait_seconds(0.02);
        state.counters["frames"] = v.Length();
        v.set_Command(1);
    }
}
BENCHMARK(BM_PlayInWindow)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// From the end of the music's fade on a clip's screen of the demo title to
// the clip's first picture painted, on the real clock, in the program's own
// way (the helper guida_clip_start, which links no FFmpeg and decodes through
// the module): warm right after another clip, cold once the module has been
// unloaded after ten idle seconds (each cold round waits for that). The
// screens open their clip ahead, off the screen, while the background comes in
// and the music fades, and start it after the fade. The screens: the opening
// video, the card "video" (971) and the icon card (974), each opened from the
// menu "Video"; the lead-ins of the icon menus "Brund+menu" (991) and
// "menuvideo" (992) and the card "videofull" (9921), each opened from "Altri
// video". Counters: first_frame, the highest frame number that a round's
// first picture held (0: every round began with the clip's first picture);
// skipped_frames, the most frames a round skipped among the twelve after the
// first; empty_box_ms, the longest the clip's box stood on show without a
// picture; build_to_first_ms, the mean time from the build's start (the fade
// comes first) to the first picture. Should stay within one frame (40 ms),
// frame 0 first and none skipped.
const std::string& demo_title_dir() {
    static const std::string dir = bench_title::make_demo_title("guida-clip-bench");
    return dir;
}

void BM_ClipScreenToFirstPicture(benchmark::State& state, int menu, int code, bool cold) {
    const int rounds = cold ? 3 : 5;
    const std::string cmd = std::string(GUIDA_CLIP_START) + " '" + demo_title_dir() + "' " + std::to_string(menu) +
                            " " + std::to_string(code) + " " + std::to_string(rounds) + (cold ? " cold" : " warm");
    std::vector<double> ms;
    int first_frame = 0, skipped = 0;
    double empty_ms = 0, build_ms = 0;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        double t = 0, e = 0, b = 0;
        int f = 0, k = 0;
        while (std::fscanf(p, "%lf %d %lf %d %lf", &t, &f, &e, &k, &b) == 5) {
            if (t < 0 && f < 0) break;
            ms.push_back(t);
            first_frame = std::max(first_frame, f);
            empty_ms = std::max(empty_ms, e);
            skipped = std::max(skipped, k);
            build_ms += b;
        }
        ::pclose(p);
    }
    if (int(ms.size()) != rounds) {
        state.SkipWithError("a round showed no picture");
        for (auto _ : state) {
        }
        return;
    }
    size_t i = 0;
    for (auto _ : state) state.SetIterationTime(std::max(0.0, ms[i++ % ms.size()]) / 1000.0);
    state.counters["first_frame"] = first_frame;
    state.counters["skipped_frames"] = skipped;
    state.counters["empty_box_ms"] = empty_ms;
    state.counters["build_to_first_ms"] = build_ms / double(rounds);
}
#define CLIP_START(name, menu, code)                                               \
    BENCHMARK_CAPTURE(BM_ClipScreenToFirstPicture, name##_warm, menu, code, false) \
        ->Iterations(5)                                                            \
        ->UseManualTime()                                                          \
        ->Unit(benchmark::kMillisecond);                                           \
    BENCHMARK_CAPTURE(BM_ClipScreenToFirstPicture, name##_cold, menu, code, true)  \
        ->Iterations(3)                                                            \
        ->UseManualTime()                                                          \
        ->Unit(benchmark::kMillisecond)
CLIP_START(opening, demo::kVideoMenuCode, 0);
CLIP_START(card, demo::kVideoMenuCode, demo::kVideoCardCode);
CLIP_START(icons, demo::kVideoMenuCode, demo::kVideoIconsCode);
CLIP_START(brund, demo::kMoreVideoCode, demo::kBrundMenuCode);
CLIP_START(menuvideo, demo::kMoreVideoCode, demo::kMenuVideoCode);
CLIP_START(videofull, demo::kMoreVideoCode, demo::kMenuVideoClipCode);

}  // namespace
