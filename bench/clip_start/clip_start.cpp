// How soon a clip's screen shows its clip once the music has faded: from the
// end of the fade (the sound control stopped and closed) to the clip's first
// picture painted, on the real clock, as the program runs (headless, every
// turn of the loop painting what changed). The screens open their clip ahead,
// off the screen, while their background comes in and the music fades, and
// start it after the fade. Like the program, it links no FFmpeg: the clips are
// decoded by the module guida_ffmpeg.so beside it, loaded by the first clip
// and unloaded when none has been open for ten seconds; so the cold figure
// holds the module's loading, as the program's does.
//
// Usage: guida_clip_start TITLE_FOLDER MENU CODE ROUNDS warm|cold
// From the menu of code MENU (reached by its code, as a link does), the
// screen of CODE is opened ROUNDS times, back on the menu in between (CODE 0:
// the opening video, opened as the logo show's end opens it): warm right
// after the clip before (a round first that is not counted), cold once the
// module has been unloaded. One line per round: the milliseconds from the
// fade's end to the first picture, the frame that picture holds, the
// milliseconds the clip's box stood empty (shown without a picture) before
// it, the frames skipped among the twelve after it, and the milliseconds from
// the build's start to the first picture; "-1" when no picture came within 10 s.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/wired_guide.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "platform/runtime.h"
#include "platform/sound_player.h"
#include "platform/video_decoder_api.h"
#include "startup/startup.h"

namespace {

void settle(platform::Runtime& rt, double seconds) { rt.loop().wait_seconds(seconds); }

bool wait_until(platform::Runtime& rt, const std::function<bool()>& done, double limit) {
    const double end = rt.loop().now() + limit;
    while (!done() && rt.loop().now() < end) rt.loop().wait_seconds(0.01);
    return done();
}

// The frames after the first picture that are watched for skips.
constexpr int kWatchedFrames = 12;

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

    std::string kind;
    if (code == 0) {
        kind = kind::sigla_cd_video;
    } else {
        const int32_t row = find_screen_row(g, code);
        // The kind the code opens (its lead-in, as on a first visit).
        g.intro_played = 0;
        const auto plan = row < 0 ? std::nullopt : plan_open(g, row);
        if (!plan) {
            std::fprintf(stderr, "the screen of code %d does not open\n", code);
            return 1;
        }
        kind = plan->kind;
    }
    double build_at = -1, faded_at = -1, empty_since = -1, first_at = -1;
    bool building = false;
    int first_frame = -1, last_frame = -1, skipped = 0;
    // The fade ends when the build closes the sound control (the last close
    // in the build: a track that ended during the fade may have been closed
    // and started again).
    g.main.SoundPlayer1.on_command = [&](int c) {
        if (c == platform::sound_command::close && building && g.screen_kind == kind) faded_at = rt.loop().now();
    };
    // What the frame shows of the clip's box after each turn of the loop.
    auto painted = rt.loop().after_events;
    platform::VideoPlayer& video = g.main.video;
    rt.loop().after_events = [&] {
        if (painted) painted();
        if (build_at < 0 || g.screen_kind != kind || !video.Visible) return;
        if (!video.frame_surface()) {
            if (first_at < 0 && empty_since < 0) empty_since = rt.loop().now();
            return;
        }
        const int f = video.frame_shown();
        if (first_at < 0) {
            first_at = rt.loop().now();
            first_frame = last_frame = f;
            return;
        }
        if (f <= last_frame || last_frame >= first_frame + kWatchedFrames) return;
        skipped += f - last_frame - 1;
        last_frame = f;
    };
    // Warm: a round first that is not counted, so that the module is in use.
    for (int i = cold ? 0 : -1; i < rounds; ++i) {
        jump_to_code(g, menu);
        if (!wait_until(
                rt, [&] { return g.input_ready == 1 && g.current_code == menu && g.screen_kind != kind; }, 20)) {
            std::fprintf(stderr, "the menu %d did not open\n", menu);
            return 1;
        }
        settle(rt, 0.5);
        if (cold && !wait_until(
                        rt, [] { return !platform::video_decoder_loaded(); }, 15)) {
            std::fprintf(stderr, "the video module stays loaded\n");
            return 1;
        }
        build_at = faded_at = empty_since = first_at = -1;
        first_frame = last_frame = -1;
        skipped = 0;
        const auto own = g.screen_kinds[kind].build;
        g.screen_kinds[kind].build = [&, own](Guide& gg) {
            build_at = rt.loop().now();
            building = true;
            own(gg);
            building = false;
        };
        g.intro_played = 0;
        if (code == 0)
            open_kind(g, kind);
        else
            jump_to_code(g, code);
        wait_until(
            rt, [&] { return first_at >= 0 && (last_frame >= first_frame + kWatchedFrames || !video.is_playing()); },
            10);
        g.screen_kinds[kind].build = own;
        if (i < 0) {
        } else if (first_at < 0 || faded_at < 0) {
            std::printf("-1 -1 -1 -1 -1\n");
        } else {
            std::printf("%.3f %d %.3f %d %.3f\n", (first_at - faded_at) * 1000, first_frame,
                        empty_since < 0 ? 0.0 : (first_at - empty_since) * 1000, skipped, (first_at - build_at) * 1000);
        }
        std::fflush(stdout);
        settle(rt, 0.5);
    }
    return 0;
}
