// How long a clip's screen shows its place without the clip: from the build
// of the screen to the clip's first picture painted, on the real clock, as
// the program runs (headless, every turn of the loop painting what changed).
// Like the program, it links no FFmpeg: the clips are decoded by the module
// guida_ffmpeg.so beside it, loaded by the first clip and unloaded when none
// has been open for ten seconds; so the cold figure holds the module's
// loading, as the program's does.
//
// Usage: guida_clip_start TITLE_FOLDER MENU CODE ROUNDS warm|cold
// From the menu of code MENU (reached by its code, as a link does), the
// screen of CODE is opened ROUNDS times, back on the menu in between: warm
// right after the clip before (a round first that is not counted), cold once the module has been unloaded. One
// line per round: the milliseconds from the build to the first picture, the
// frame that picture holds, and the milliseconds the clip's box stood empty
// (shown without a picture) before it; "-1" when no picture came within 10 s.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/wired_guide.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "platform/runtime.h"
#include "platform/video_decoder_api.h"
#include "startup/startup.h"

namespace {

void settle(platform::Runtime& rt, double seconds) { rt.loop().wait_seconds(seconds); }

bool wait_until(platform::Runtime& rt, const std::function<bool()>& done, double limit) {
    const double end = rt.loop().now() + limit;
    while (!done() && rt.loop().now() < end) rt.loop().wait_seconds(0.01);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s TITLE_FOLDER MENU CODE ROUNDS warm|cold\n", argv[0]);
        return 2;
    }
    const int menu = std::atoi(argv[2]), code = std::atoi(argv[3]), rounds = std::atoi(argv[4]);
    const bool cold = std::string(argv[5]) == "cold";
    std::filesystem::current_path(argv[1]);

    platform::RuntimeOptions o;
    o.headless = true;
    o.real_clock = true;
    o.paint_frames = true;
    platform::Runtime rt(o);
    WiredGuide g(rt);
    check256_form::Form_Load(g);
    platform::end_video_decoder_preload(rt.loop());
    // The opening shows are clicked away as a user does.
    if (!wait_until(
            rt,
            [&] {
                if (g.input_ready == 1 && g.screen_kind == "mainmenu") return true;
                rt.loop().post([&rt] { rt.click(5, 5); });
                return false;
            },
            60)) {
        std::fprintf(stderr, "the main menu was not reached: %s\n", g.screen_kind.c_str());
        return 1;
    }

    double build_at = -1, empty_since = -1, first_at = -1;
    int first_frame = -1;
    const int32_t row = find_screen_row(g, code);
    if (row < 0) {
        std::fprintf(stderr, "no screen of code %d\n", code);
        return 1;
    }
    std::string kind;
    // What the frame shows of the clip's box after each turn of the loop.
    auto painted = rt.loop().after_events;
    platform::VideoPlayer& video = g.main.video;
    rt.loop().after_events = [&] {
        if (painted) painted();
        if (build_at < 0 || first_at >= 0 || g.screen_kind != kind || !video.Visible) return;
        if (!video.frame_surface()) {
            if (empty_since < 0) empty_since = rt.loop().now();
            return;
        }
        first_at = rt.loop().now();
        first_frame = video.frame_shown();
    };
    // Warm: a round first that is not counted, so that the module is in use.
    for (int i = cold ? 0 : -1; i < rounds; ++i) {
        jump_to_code(g, menu);
        if (!wait_until(
                rt, [&] { return g.input_ready == 1 && g.current_code == menu; }, 20)) {
            std::fprintf(stderr, "the menu %d did not open\n", menu);
            return 1;
        }
        settle(rt, 0.5);
        if (cold && !wait_until(
                        rt, [] { return !platform::video_decoder_loaded(); }, 15)) {
            std::fprintf(stderr, "the video module stays loaded\n");
            return 1;
        }
        build_at = empty_since = first_at = -1;
        first_frame = -1;
        // The kind the code opens (its lead-in, as on a first visit): its build starts the watch.
        g.intro_played = 0;
        const auto plan = plan_open(g, row);
        if (!plan) {
            std::fprintf(stderr, "the screen of code %d does not open\n", code);
            return 1;
        }
        kind = plan->kind;
        const auto own = g.screen_kinds[kind].build;
        g.screen_kinds[kind].build = [&, own](Guide& gg) {
            build_at = rt.loop().now();
            own(gg);
        };
        jump_to_code(g, code);
        wait_until(
            rt, [&] { return first_at >= 0; }, 10);
        g.screen_kinds[kind].build = own;
        if (i < 0) {
        } else if (first_at < 0) {
            std::printf("-1 -1 -1\n");
        } else {
            std::printf("%.3f %d %.3f\n", (first_at - build_at) * 1000, first_frame,
                        empty_since < 0 ? 0.0 : (first_at - empty_since) * 1000);
        }
        std::fflush(stdout);
        settle(rt, 0.5);
    }
    return 0;
}
