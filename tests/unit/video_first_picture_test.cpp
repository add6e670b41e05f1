// A clip played on the real clock before its decoder has given its first
// picture (a busy machine, a slow disc) starts from that picture: the player
// holds its clock at the start until the picture comes, half a second at most.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "make-demo-title/demo_video.h"
#include "platform/event_loop.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/video_decoder_api.h"
#include "platform/video_player.h"

namespace {

namespace fs = std::filesystem;

// How long the player holds its clock for a first picture (platform/video_player.h).
constexpr double kHoldSeconds = 0.5;

// The linked decoder, slow to give a clip its first picture: it decodes as
// ever, but hands out nothing until the loop's clock reaches `release_at`.
// Notes the first picture it hands out and when.
class SlowFirstPicture {
public:
    explicit SlowFirstPicture(platform::EventLoop& loop) : loop_(loop) {
        current() = this;
        platform::set_video_decoder(&api());
    }
    ~SlowFirstPicture() {
        platform::set_video_decoder(guida_video_decoder_api());
        current() = nullptr;
    }
    SlowFirstPicture(const SlowFirstPicture&) = delete;
    SlowFirstPicture& operator=(const SlowFirstPicture&) = delete;

    // Pictures held back again, until `at`.
    void hold_until(double at) {
        release_at = at;
        first_index = -1;
        first_at = -1;
    }

    double release_at = std::numeric_limits<double>::infinity();
    int64_t first_index = -1;  // the first picture handed out since hold_until
    double first_at = -1;      // and the loop's time then

private:
    static SlowFirstPicture*& current() {
        static SlowFirstPicture* c = nullptr;
        return c;
    }
    static void fetch(GuidaVideoDecoder* d, int64_t frame, int64_t audio_from, int64_t audio_until, int wait,
                      int take_first, GuidaVideoFetch* out) {
        SlowFirstPicture* s = current();
        if (s && s->first_index < 0 && s->loop_.now() < s->release_at) {
            *out = GuidaVideoFetch{};
            out->index = -1;
            out->last_index = -1;
            return;
        }
        guida_video_decoder_api()->fetch(d, frame, audio_from, audio_until, wait, take_first, out);
        if (s && s->first_index < 0 && out->surface) {
            s->first_index = out->index;
            s->first_at = s->loop_.now();
        }
    }
    static const GuidaVideoApi& api() {
        static const GuidaVideoApi a = [] {
            GuidaVideoApi t = *guida_video_decoder_api();
            t.fetch = &fetch;
            return t;
        }();
        return a;
    }
    platform::EventLoop& loop_;
};

std::string demo_clip_file(const std::string& name) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("guida-first-picture-" + std::to_string(long(::getpid())));
        fs::create_directories(d / "video");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("guida-first-picture-" + std::to_string(long(::getpid()))), ec);
        });
        return d;
    }();
    const fs::path p = dir / "video" / name;
    std::string error;
    if (!fs::exists(p)) {
        EXPECT_TRUE(demo::write_demo_video(dir.string(), name, error)) << error;
    }
    return p.string();
}

}  // namespace

// Opened and played at once, as the screens do, while the decoder keeps its
// first picture back for more than two frames' time: the first picture on
// show is frame 0, also when the loop is held up (a busy machine) for three
// frames' time just before the picture comes. A run where the picture came
// after the hold's half second (a machine too busy even for that) says
// nothing, and is run again.
TEST(VideoPlayerRealClockStart, APlayBeforeTheFirstPictureStartsFromIt) {
    platform::RuntimeOptions o;
    o.headless = true;
    o.real_clock = true;
    platform::Runtime rt(o);
    ASSERT_FALSE(rt.loop().is_virtual());
    platform::Form form("main");
    form.attach(rt);
    platform::VideoPlayer v("video");
    form.add_child(&v);
    SlowFirstPicture slow(rt.loop());
    const std::string clip = demo_clip_file("intro_b.avi");
    for (const int stall_frames : {0, 3}) {
        SCOPED_TRACE("loop held for " + std::to_string(stall_frames) + " frames");
        bool judged = false;
        for (int attempt = 0; attempt < 3 && !judged; ++attempt) {
            slow.hold_until(std::numeric_limits<double>::infinity());
            v.set_FileName(clip);
            v.set_Command(platform::video_command::open);
            ASSERT_EQ(v.Status(), 0);
            const double frame = 1.0 / v.frame_rate();
            // Read before the command: the player's clock starts no earlier.
            const double start = rt.loop().now();
            slow.hold_until(start + 2.5 * frame);
            if (stall_frames > 0)
                rt.loop().schedule_at(start + 2 * frame, [held = stall_frames * frame] {
                    std::this_thread::sleep_for(std::chrono::duration<double>(held));
                });
            v.set_Command(platform::video_command::play);
            // A backstop only: the loop sleeps while nothing is due.
            const double limit = start + 30.0;
            rt.loop().schedule_at(limit, [] {});
            rt.loop().run_until([&] { return slow.first_index >= 0 || rt.loop().now() >= limit; });
            ASSERT_GE(slow.first_index, 0) << "no picture came";
            v.set_Command(platform::video_command::close);
            if (slow.first_at - start >= kHoldSeconds) continue;
            judged = true;
            EXPECT_EQ(slow.first_index, 0) << "first picture, " << slow.first_at - start << " s after the play";
        }
        if (!judged) GTEST_SKIP() << "the first picture never came within the hold's half second";
    }
}
