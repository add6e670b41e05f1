// The video control on the demo clips under the virtual clock: bad opens,
// positions and lengths in frames, the end, seeks to a frame (read back from
// the counter drawn into every frame), pause and resume, the sound, the size
// modes, and damaged or odd files.
#include "platform/video_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "harness/counting_video_decoder.h"
#include "make-demo-title/demo_video.h"
#include "platform/audio_mixer.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/title_file.h"
#include "platform/video_decoder_api.h"

namespace {

namespace fs = std::filesystem;
using platform::VideoPlayer;

// Clips of the demo set, written once per test process on first use.
const fs::path& media_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("guida-video-" + std::to_string(long(::getpid())));
        fs::remove_all(d);
        fs::create_directories(d / "video");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("guida-video-" + std::to_string(long(::getpid()))), ec);
        });
        return d;
    }();
    return dir;
}

std::string demo_clip(const std::string& name) {
    fs::path p = media_dir() / "video" / name;
    if (!fs::exists(p)) {
        std::string error;
        EXPECT_TRUE(demo::write_demo_video(media_dir().string(), name, error)) << error;
    }
    return p.string();
}

std::string write_clip(const std::string& name, const demo::DemoClipSpec& spec) {
    fs::path p = media_dir() / name;
    std::string error;
    EXPECT_TRUE(demo::write_demo_clip(p.string(), spec, error)) << error;
    return p.string();
}

std::string write_file(const std::string& name, const std::string& bytes) {
    fs::path p = media_dir() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RuntimeOptions o;
        o.headless = true;
        rt = std::make_unique<platform::Runtime>(o);
        form = std::make_unique<platform::Form>("main");
        form->attach(*rt);
        v = std::make_unique<VideoPlayer>("video");
        form->add_child(v.get());
        // Every notification, with what the control reads when it arrives.
        v->Notify = [this] { seen.push_back({v->Position(), v->Length(), rt->loop().now()}); };
    }
    void TearDown() override {
        v.reset();
        form.reset();
        rt.reset();
    }
    void wait(double s) { rt->loop().wait_seconds(s); }
    int ends() const {
        int n = 0;
        for (auto& s : seen) n += s.position == s.length;
        return n;
    }
    // The frame number drawn into the picture on show, -1 when none.
    int counter() const {
        cairo_surface_t* s = v->frame_surface();
        if (!s) return -1;
        cairo_surface_flush(s);
        return demo::read_frame_counter(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                                        cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    }
    void open(const std::string& path) {
        v->set_FileName(path);
        v->set_Command(3);
    }

    struct Seen {
        int32_t position, length;
        double at;
    };
    std::unique_ptr<platform::Runtime> rt;
    std::unique_ptr<platform::Form> form;
    platform::AudioMixer mixer;  // no device: a test that hears the clip mixes by itself
    std::unique_ptr<VideoPlayer> v;
    std::vector<Seen> seen;
};

TEST_F(VideoPlayerTest, AFailedOpenReportsStatusAndNeverNotifies) {
    std::string clip = read_file(demo_clip("cat.avi"));
    demo::DemoClipSpec sound_only;
    sound_only.video = false;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no name", ""},
        {"missing file", (media_dir() / "nothing.avi").string()},
        {"a folder", media_dir().string()},
        {"empty file", write_file("empty.avi", "")},
        {"text", write_file("text.avi", "this is not a clip at all\n")},
        {"garbage", write_file("garbage.mpg", std::string(4096, '\x5a'))},
        {"header only", write_file("header.avi", clip.substr(0, 64))},
        {"sound only", write_clip("sound.mpg", sound_only)},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        seen.clear();
        open(path);
        EXPECT_GT(v->Status(), 0);
        EXPECT_FALSE(v->is_open());
        v->set_Command(8);
        EXPECT_GT(v->Status(), 0) << "a play command leaves the failure readable";
        wait(3.0);
        EXPECT_TRUE(seen.empty()) << "no notification, so no end";
        EXPECT_EQ(v->Position(), 0);
        EXPECT_EQ(v->Length(), 0);
        EXPECT_EQ(v->frame_surface(), nullptr);
    }
    // A good clip opens after the failures, and a failure empties the control.
    open(demo_clip("cat.avi"));
    EXPECT_EQ(v->Status(), 0);
    EXPECT_EQ(v->Length(), 50);
    open((media_dir() / "nothing.avi").string());
    EXPECT_GT(v->Status(), 0);
    EXPECT_EQ(v->Length(), 0);
}

// A clip is bounded as a picture is: one larger than a picture may be (a
// side over 8,192 pixels, or over 4 megapixels in all) is refused before a
// frame is decoded; the largest allowed plays (see the damaged clips below).
TEST_F(VideoPlayerTest, AClipLargerThanAPictureMayBeIsRefused) {
    struct Case {
        const char* what;
        const char* codec;
        const char* name;
        int w, h;
    };
    for (const Case& c : {Case{"over 4 megapixels", "mpeg4", "wide.avi", 4096 + 16, 1024},
                          Case{"a side over 8,192 pixels", "mjpeg", "long.avi", 8192 + 16, 16}}) {
        SCOPED_TRACE(c.what);
        demo::DemoClipSpec spec;
        spec.width = c.w;
        spec.height = c.h;
        spec.frames = 2;
        spec.audio = false;
        spec.video_codec = c.codec;
        open(write_clip(c.name, spec));
        EXPECT_EQ(v->Status(), VideoPlayer::kStatusTooLarge);
        EXPECT_FALSE(v->is_open());
        EXPECT_EQ(v->Length(), 0);
    }
}

TEST_F(VideoPlayerTest, PositionFollowsTheClockFrameByFrameAndTheEndComesOnce) {
    for (const std::string name : {"intro_a.avi", "nilo.mpg"}) {
        SCOPED_TRACE(name);
        seen.clear();
        open(demo_clip(name));
        ASSERT_EQ(v->Status(), 0);
        const int length = demo::demo_clip_spec(name)->frames;
        EXPECT_EQ(v->Length(), length);
        EXPECT_DOUBLE_EQ(v->frame_rate(), 25.0);
        EXPECT_EQ(v->Position(), 0);

        double t0 = rt->loop().now();
        v->set_Command(8);
        EXPECT_TRUE(seen.empty()) << "never raised inside a command";
        rt->loop().do_events();
        EXPECT_EQ(v->frame_shown(), 0);
        EXPECT_EQ(counter(), 0);
        for (int f : {1, 7, 25, 26, length - 1}) {
            wait(t0 + f / 25.0 - rt->loop().now());
            EXPECT_EQ(v->Position(), f);
            EXPECT_EQ(v->frame_shown(), f);
            EXPECT_EQ(counter(), f);
        }
        ASSERT_EQ(seen.size(), 1u);  // the start
        EXPECT_NE(seen[0].position, seen[0].length);

        wait(2.0);
        EXPECT_EQ(ends(), 1);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].position, length);
        EXPECT_EQ(seen[1].length, length);
        EXPECT_NEAR(seen[1].at, t0 + length / 25.0, 1e-6);
        EXPECT_FALSE(v->is_playing());
        EXPECT_EQ(v->Position(), length);
        EXPECT_EQ(counter(), length - 1) << "the last frame stays on show";

        // Played again from the start: one more end.
        v->set_Command(8);
        wait(length / 25.0 + 1.0);
        EXPECT_EQ(ends(), 2);
        v->set_Command(1);
        EXPECT_EQ(v->frame_surface(), nullptr);
        EXPECT_EQ(v->Length(), 0);
    }
}

TEST_F(VideoPlayerTest, PlayFromAFrameShowsThatFrame) {
    for (const std::string name : {"clip_a.avi", "nilo.mpg"}) {
        open(demo_clip(name));
        ASSERT_EQ(v->Status(), 0);
        // The interactive video's jumps: pause, frame, play from it; in any order.
        for (int f : {0, 37, 150, 13, 74, 51, 1, 49}) {
            if (f >= v->Length()) continue;
            SCOPED_TRACE(name + " frame " + std::to_string(f));
            v->set_Command(6);
            v->SeekFrame = f;
            v->set_Command(16);
            EXPECT_EQ(v->Position(), f);
            rt->loop().do_events();
            EXPECT_EQ(v->frame_shown(), f);
            EXPECT_EQ(counter(), f);
            wait(0.2);
            if (f + 5 >= v->Length()) continue;
            EXPECT_EQ(v->Position(), f + 5);
            EXPECT_EQ(counter(), f + 5);
        }
        v->SeekFrame = 100000;  // past the end: the last frame
        v->set_Command(16);
        rt->loop().do_events();
        EXPECT_EQ(counter(), v->Length() - 1);
        seen.clear();
        wait(0.5);
        EXPECT_EQ(ends(), 1);
    }
}

TEST_F(VideoPlayerTest, PauseKeepsTheFrameAndResumeGoesOnFromIt) {
    open(demo_clip("sigla.avi"));
    v->set_Command(8);
    wait(0.4);
    v->set_Command(6);
    EXPECT_EQ(v->Position(), 10);
    wait(1.0);
    EXPECT_EQ(v->Position(), 10);
    EXPECT_EQ(counter(), 10);
    v->set_Command(7);
    wait(0.4);
    EXPECT_EQ(v->Position(), 20);
    EXPECT_EQ(counter(), 20);
    // Stop works like a pause: the frame stays on show, resume goes on.
    v->set_Command(11);
    wait(1.0);
    EXPECT_EQ(counter(), 20);
    EXPECT_EQ(v->Position(), 20);
    v->set_Command(7);
    wait(3.0);
    EXPECT_EQ(ends(), 1);
    v->set_Command(7);  // nothing at the end
    wait(1.0);
    EXPECT_EQ(ends(), 1);
    // start, pause, resume, stop, resume, end: only the last reads as the end.
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_NE(seen[i].position, seen[i].length) << i;
}

TEST_F(VideoPlayerTest, PlaybackGoesOnDuringANestedWait) {
    open(demo_clip("cat.avi"));
    int during = -1;
    v->Notify = [&] {
        if (during < 0) {
            rt->loop().wait_seconds(0.8);  // a handler that waits
            during = counter();
        }
    };
    v->set_Command(8);
    rt->loop().do_events();
    EXPECT_EQ(during, 20);
}

TEST_F(VideoPlayerTest, TheSoundFollowsTheClockAtItsVolume) {
    v->use_mixer(&mixer);
    open(demo_clip("cat.avi"));
    ASSERT_EQ(v->Status(), 0);
    v->set_Command(8);
    wait(1.0);
    // Exactly the sound of the first second has been handed over.
    std::vector<float> out(size_t(platform::AudioMixer::kRate) * 2);
    mixer.mix(out.data(), platform::AudioMixer::kRate);
    int crossings = 0;
    float peak = 0;
    for (size_t i = 2; i < out.size(); i += 2) {
        crossings += (out[i - 2] < 0) != (out[i] < 0);
        peak = std::max(peak, std::fabs(out[i]));
    }
    EXPECT_NEAR(crossings / 2.0, demo::demo_clip_spec("cat.avi")->tone_hz, 15.0);
    EXPECT_GT(peak, 0.15f);
    EXPECT_EQ(mixer.frames_queued(1), 0u) << "nothing ahead of the clock";

    v->set_Volume(15000);
    wait(0.5);
    std::vector<float> half(size_t(platform::AudioMixer::kRate / 2) * 2);
    mixer.mix(half.data(), 512);  // the mixer moves to a new level across one block
    mixer.mix(half.data(), platform::AudioMixer::kRate / 2 - 512);
    float half_peak = 0;
    for (float s : half) half_peak = std::max(half_peak, std::fabs(s));
    EXPECT_NEAR(half_peak, peak / 2, peak * 0.1);

    v->set_Command(6);  // pause: the voice goes quiet
    wait(0.5);
    EXPECT_FALSE(mixer.playing(1));
}

TEST_F(VideoPlayerTest, SizeModeOneTakesTheClipsSizeAndTwoFillsTheControl) {
    v->Move(0, 0, 15, 15);  // one pixel, as before a clip is placed
    open(demo_clip("cat.avi"));
    EXPECT_EQ(v->Width, 320 * 15);
    EXPECT_EQ(v->Height, 240 * 15);
    v->set_Command(8);
    rt->loop().do_events();

    auto render = [&](int w, int h) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_paint(cr);
        v->paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        return s;
    };
    auto magenta = [](cairo_surface_t* s, int x, int y) {
        uint32_t p;
        std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
        return (p & 0xFFFFFF) == 0xFF00FF;
    };
    cairo_surface_t* one = render(640, 480);
    EXPECT_FALSE(magenta(one, 319, 239));
    EXPECT_TRUE(magenta(one, 321, 241)) << "own size only";
    EXPECT_EQ(counter(), 0);
    cairo_surface_destroy(one);

    v->set_SizeMode(2);
    v->Move(0, 0, 640 * 15, 480 * 15);
    cairo_surface_t* two = render(640, 480);
    EXPECT_FALSE(magenta(two, 639, 479)) << "stretched over the control";
    EXPECT_EQ(
        demo::read_frame_counter(cairo_image_surface_get_data(two), cairo_image_surface_get_stride(two), 640, 480), 0);
    cairo_surface_destroy(two);
    EXPECT_EQ(v->Width, 640 * 15) << "mode 2 keeps the control's size";
    v->set_SizeMode(1);
    EXPECT_EQ(v->Width, 320 * 15);
}

TEST_F(VideoPlayerTest, SignalAtItsFrame) {
    open(demo_clip("cat.avi"));
    int signals = 0;
    v->Signal = [&] { ++signals; };
    v->SignalFrame = 10;
    v->set_Command(8);
    wait(0.3);
    EXPECT_EQ(signals, 0);
    wait(0.2);
    EXPECT_EQ(signals, 1);
    wait(2.0);
    EXPECT_EQ(signals, 1);
}

TEST_F(VideoPlayerTest, ManyOpensAndClosesWhilePlaying) {
    // Under AddressSanitizer a leak of the decoder or its thread fails the run.
    std::string a = demo_clip("cat.avi"), b = demo_clip("nilo.mpg");
    for (int i = 0; i < 100; ++i) {
        open(i % 2 ? a : b);
        ASSERT_EQ(v->Status(), 0);
        v->set_Command(8);
        if (i % 3 == 0) rt->loop().do_events();
        if (i % 2) v->set_Command(1);  // the others are closed by the next open
    }
    // The control goes away while a clip plays (as when the window closes).
    open(b);
    v->set_Command(8);
    wait(0.3);
    v.reset();
    wait(0.5);
}

// A clip opened ahead (while the program waits anyway) is taken over by the
// open of the same file, opened the way the control asks; any other open
// drops it, and nobody's open leaves it for long.
TEST_F(VideoPlayerTest, APreparedClipIsTakenOverOnlyByTheOpenOfItsFile) {
    const std::string cat = demo_clip("cat.avi"), nilo = demo_clip("nilo.mpg");
    struct Reference {
        int32_t length;
        int w, h;
    };
    std::map<std::string, Reference> ref;
    for (const std::string& f : {cat, nilo}) {
        open(f);
        ref[f] = {v->Length(), v->clip_width(), v->clip_height()};
        v->set_Command(1);
    }
    ASSERT_NE(ref[cat].length, ref[nilo].length);

    struct Case {
        const char* what;
        std::string prepared, opened;
        bool with_sound;  // the control plays the sound, which the prepared clip was opened without
        int opens, closes_at_open;
    } cases[] = {
        {"the same file", cat, cat, false, 1, 0},
        {"another file", cat, nilo, false, 2, 1},
        {"the same file, with its sound", cat, cat, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.reset();
        v = std::make_unique<VideoPlayer>("video");
        form->add_child(v.get());
        if (c.with_sound) v->use_mixer(&mixer);
        harness::CountingVideoDecoder decoder;
        platform::prepare_clip(rt->loop(), c.prepared);
        wait(0.1);
        EXPECT_EQ(decoder.opened[fs::path(c.prepared).filename().string()], 1) << "opened during the wait";
        open(c.opened);
        ASSERT_EQ(v->Status(), 0);
        int opens = 0;
        for (auto& [name, n] : decoder.opened) opens += n;
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(decoder.closed, c.closes_at_open);
        // What plays is the opened file, from its first frame.
        EXPECT_EQ(v->Length(), ref[c.opened].length);
        EXPECT_EQ(v->clip_width(), ref[c.opened].w);
        v->set_Command(8);
        rt->loop().do_events();
        EXPECT_EQ(counter(), 0);
        wait(0.5);
        EXPECT_EQ(counter(), 12);
        if (c.with_sound) {
            std::vector<float> out(2 * 4410);
            mixer.mix(out.data(), 4410);
            EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float x) { return x != 0.0f; })) << "heard";
        }
        v->set_Command(1);
    }

    // Prepared and never opened: it goes by itself; a new one replaces it.
    harness::CountingVideoDecoder decoder;
    platform::prepare_clip(rt->loop(), cat);
    wait(0.1);
    platform::prepare_clip(rt->loop(), nilo);
    EXPECT_EQ(decoder.closed, 1);
    wait(5.0);
    EXPECT_EQ(decoder.closed, 1);
    wait(6.0);
    EXPECT_EQ(decoder.closed, 2);
    open(nilo);
    EXPECT_EQ(decoder.opened["nilo.mpg"], 2);
    v->set_Command(1);
}

// A clip's name is checked (a regular file inside the title) and then
// played: a link swapped in between, to a clip outside the title or to a FIFO
// that nothing writes to, changes nothing, since the decoder reads the very
// file that was checked.
TEST_F(VideoPlayerTest, TheClipCheckedIsTheClipPlayedWhateverItsLinkBecomes) {
    const fs::path title = media_dir() / "title", outside = media_dir() / "outside";
    fs::remove_all(title);
    fs::remove_all(outside);
    fs::create_directories(title);
    fs::create_directories(outside);
    demo::DemoClipSpec inside_spec;
    inside_spec.width = 48;
    inside_spec.height = 32;
    inside_spec.frames = 4;
    inside_spec.audio = false;
    demo::DemoClipSpec outside_spec = inside_spec;
    outside_spec.width = 96;
    write_clip("title/inside.avi", inside_spec);
    write_clip("outside/outside.avi", outside_spec);
    const fs::path fifo = outside / "fifo.avi";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = title / "clip.avi";

    const std::vector<std::string> roots_before = platform::title_roots();
    struct Restore {
        std::vector<std::string> roots;
        ~Restore() {
            platform::set_title_roots(roots);
            platform::set_video_decoder(guida_video_decoder_api());
        }
    } restore{roots_before};
    platform::set_title_roots({title.string()});
    // The decoder, handed the checked file, first swaps the link.
    static fs::path swap_to;
    static fs::path swap_link;
    static const GuidaVideoApi swapping = [] {
        GuidaVideoApi t = *guida_video_decoder_api();
        t.open = [](int fd, const char* name, int audio, int rate, int16_t* status, GuidaVideoInfo* info) {
            std::error_code ec;
            fs::remove(swap_link, ec);
            fs::create_symlink(swap_to, swap_link, ec);
            return guida_video_decoder_api()->open(fd, name, audio, rate, status, info);
        };
        return t;
    }();
    platform::set_video_decoder(&swapping);

    for (const fs::path& target : {outside / "outside.avi", fifo}) {
        SCOPED_TRACE(target.filename().string());
        fs::remove(link);
        fs::create_symlink(title / "inside.avi", link);
        swap_link = link;
        swap_to = target;
        // An open that waited on the FIFO would wait for ever: a while later
        // the FIFO is opened for writing and closed, which ends the wait.
        std::atomic<bool> returned{false}, released{false};
        std::thread guard([&] {
            for (int i = 0; i < 100 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!returned) {
                int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    released = true;
                    ::close(w);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        open(link.string());
        returned = true;
        guard.join();
        EXPECT_FALSE(released) << "the open waited on the FIFO";
        EXPECT_EQ(v->Status(), 0);
        EXPECT_EQ(v->clip_width(), 48) << "the clip that was checked, inside the title";
        v->set_Command(8);
        wait(0.5);
        EXPECT_EQ(counter(), v->frame_shown());
        v->set_Command(1);
    }
}

// The program's start: the module loads on a thread of its own, is held while
// the program starts, and goes as any module once no clip uses it.
TEST_F(VideoPlayerTest, APreloadedModuleIsHeldUntilTheStartEndsThenGoesWithItsLastClip) {
    struct Restore {
        ~Restore() { platform::set_video_decoder(guida_video_decoder_api()); }
    } restore;
    // A decoder linked in stays; a module chosen before is replaced.
    platform::preload_video_decoder(GUIDA_VIDEO_MODULE);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(platform::video_decoder_loaded());
    EXPECT_FALSE(platform::load_video_decoder((media_dir() / "none" / "guida_ffmpeg.so").string()));
    platform::preload_video_decoder(GUIDA_VIDEO_MODULE);
    for (int i = 0; i < 500 && !platform::video_decoder_loaded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(platform::video_decoder_loaded()) << "loaded without an open";
    wait(11.0);
    EXPECT_TRUE(platform::video_decoder_loaded()) << "held while the program starts";
    open(demo_clip("cat.avi"));
    ASSERT_EQ(v->Status(), 0);
    platform::end_video_decoder_preload(rt->loop());
    wait(11.0);
    EXPECT_TRUE(platform::video_decoder_loaded()) << "a clip is open";
    v->set_Command(1);
    wait(11.0);
    EXPECT_FALSE(platform::video_decoder_loaded());
}

// The program's way: the decoder comes from the module, loaded by its path
// and unloaded when no clip has been open for a while. A module that cannot
// be loaded makes every open fail like a bad clip.
TEST_F(VideoPlayerTest, TheDecoderModuleLoadsOrEveryOpenFails) {
    struct Restore {
        ~Restore() { platform::set_video_decoder(guida_video_decoder_api()); }
    } restore;
    ASSERT_TRUE(platform::load_video_decoder(GUIDA_VIDEO_MODULE));
    open(demo_clip("cat.avi"));
    ASSERT_EQ(v->Status(), 0);
    EXPECT_EQ(v->Length(), 50);
    v->SeekFrame = 48;
    v->set_Command(16);
    rt->loop().do_events();
    EXPECT_EQ(counter(), 48);
    wait(1.0);
    EXPECT_EQ(ends(), 1);
    // Closed, the module stays a while for the next clip, then goes; the next open brings it back.
    v->set_Command(1);
    wait(5.0);
    EXPECT_TRUE(platform::video_decoder_loaded());
    open(demo_clip("nilo.mpg"));
    v->set_Command(1);
    wait(11.0);
    EXPECT_FALSE(platform::video_decoder_loaded());
    open(demo_clip("cat.avi"));
    ASSERT_EQ(v->Status(), 0);
    EXPECT_TRUE(platform::video_decoder_loaded());
    v->set_Command(8);
    wait(0.5);
    EXPECT_EQ(counter(), 12);
    v->set_Command(1);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no such module", (media_dir() / "none" / "guida_ffmpeg.so").string()},
        {"not a module", write_file("guida_ffmpeg.so", "not a shared object\n")},
    };
    for (const auto& [what, module] : cases) {
        SCOPED_TRACE(what);
        seen.clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::load_video_decoder(module));
        open(demo_clip("cat.avi"));
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(v->Status(), VideoPlayer::kStatusNoDecoder);
        EXPECT_FALSE(v->is_open());
        EXPECT_NE(said.find("guida: cannot play " + demo_clip("cat.avi") + ": the video module cannot be loaded ("),
                  std::string::npos)
            << said;
        v->set_Command(8);
        wait(1.0);
        EXPECT_TRUE(seen.empty()) << "no notification, so no end";
        EXPECT_EQ(v->Length(), 0);
        EXPECT_EQ(v->frame_surface(), nullptr);
    }
}

// Clips that are damaged or odd: none may crash or hang; those that open play to one end.
TEST_F(VideoPlayerTest, DamagedAndOddClipsPlayWhatTheyCanAndEndOnce) {
    std::string avi = read_file(demo_clip("sigla.avi"));
    std::string mpg = read_file(demo_clip("nilo.mpg"));
    std::string corrupt = avi;
    for (size_t i = corrupt.size() / 3; i < corrupt.size() / 3 + 4000 && i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
    // An .avi that claims a frame rate of 0.
    std::string rate0 = avi;
    for (size_t at = rate0.find("strh"); at != std::string::npos; at = rate0.find("strh", at + 4)) {
        if (rate0.compare(at + 8, 4, "vids") != 0) continue;
        std::memset(&rate0[at + 8 + 24], 0, 4);  // dwRate
    }
    if (size_t at = rate0.find("avih"); at != std::string::npos) std::memset(&rate0[at + 8], 0, 4);  // µs per frame
    demo::DemoClipSpec tiny;
    tiny.width = tiny.height = 1;
    tiny.frames = 10;
    tiny.video_codec = "rawvideo";
    demo::DemoClipSpec huge;  // the largest a clip may be
    huge.width = 2048;
    huge.height = 2048;
    huge.frames = 3;
    huge.audio = false;
    demo::DemoClipSpec variable;  // frames at uneven times
    variable.frames = 12;
    variable.pts = {0, 1, 3, 4, 5, 9, 10, 11, 20, 21, 22, 30};
    demo::DemoClipSpec silent;
    silent.frames = 20;
    silent.audio = false;

    struct Case {
        std::string what, path;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"truncated avi", write_file("half.avi", avi.substr(0, avi.size() / 2)), true},
        {"truncated mpg", write_file("half.mpg", mpg.substr(0, mpg.size() / 3)), true},
        {"corrupt avi", write_file("corrupt.avi", corrupt), true},
        {"frame rate 0", write_file("rate0.avi", rate0), true},
        {"1 x 1", write_clip("tiny.avi", tiny), true},
        {"2048 x 2048", write_clip("huge.mpg", huge), true},
        {"variable rate", write_clip("variable.mpg", variable), true},
        {"no sound", write_clip("silent.avi", silent), true},
        // Its sound drops from two channels to one in mid-stream (found by fuzzing).
        {"sound from stereo to mono", GUIDA_FUZZ_REGRESSIONS "/video/stereo-to-mono-crash.mpg", true},
    };
    v->use_mixer(&mixer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        open(c.path);
        if (!c.opens || v->Status() != 0) {
            EXPECT_FALSE(c.opens) << "status " << v->Status();
            continue;
        }
        int32_t claimed = v->Length();
        EXPECT_GT(claimed, 0);
        v->set_Command(8);
        for (int i = 0; i < 120 && v->is_playing(); ++i) wait(0.5);
        EXPECT_FALSE(v->is_playing());
        EXPECT_EQ(ends(), 1);
        EXPECT_LE(v->Length(), claimed);
        EXPECT_EQ(v->Position(), v->Length());
        // It ends with its last picture on show (a damaged one may repeat
        // parts of the one before, so its number is read from the control).
        EXPECT_EQ(v->frame_shown(), v->Length() - 1);
        if (c.what == "truncated avi") {
            EXPECT_LT(v->Length(), claimed) << "ends where the pictures end";
        }
        // A seek into the damaged clip and a close.
        v->SeekFrame = v->Length() / 2;
        v->set_Command(16);
        wait(0.2);
        v->set_Command(1);
    }
}

}  // namespace

namespace {

// The linked decoder with a look at how far decoding has gone: the highest
// frame decoded of the clip opened last, without taking anything from it.
struct WatchedDecoder {
    WatchedDecoder() { platform::set_video_decoder(&api()); }
    ~WatchedDecoder() { platform::set_video_decoder(guida_video_decoder_api()); }
    WatchedDecoder(const WatchedDecoder&) = delete;
    WatchedDecoder& operator=(const WatchedDecoder&) = delete;

    static int64_t decoded() {
        if (!last()) return -1;
        GuidaVideoFetch f{};
        guida_video_decoder_api()->fetch(last(), -1, 0, 0, 0, 0, &f);
        if (f.surface) cairo_surface_destroy(f.surface);
        return f.last_index;
    }

    // Called on each fetch the player makes from the clip opened last, before it: the frame
    // asked for and how far decoding had gone then.
    static std::function<void(int64_t frame, int64_t decoded)>& on_fetch() {
        static std::function<void(int64_t, int64_t)> f;
        return f;
    }

private:
    static GuidaVideoDecoder*& last() {
        static GuidaVideoDecoder* d = nullptr;
        return d;
    }
    static const GuidaVideoApi& api() {
        static const GuidaVideoApi a = [] {
            GuidaVideoApi t = *guida_video_decoder_api();
            t.open = [](int fd, const char* name, int audio, int rate, int16_t* status, GuidaVideoInfo* info) {
                return last() = guida_video_decoder_api()->open(fd, name, audio, rate, status, info);
            };
            t.fetch = [](GuidaVideoDecoder* d, int64_t frame, int64_t audio_from, int64_t audio_until, int wait,
                         int take_first, GuidaVideoFetch* out) {
                if (d == last() && frame >= 0 && on_fetch()) on_fetch()(frame, decoded());
                guida_video_decoder_api()->fetch(d, frame, audio_from, audio_until, wait, take_first, out);
            };
            t.close = [](GuidaVideoDecoder* d) {
                if (last() == d) last() = nullptr;
                guida_video_decoder_api()->close(d);
            };
            return t;
        }();
        return a;
    }
};

}  // namespace

// On the real clock (as the program runs) the clip plays through on its own
// time, with its sound handed to the program's mixer, picture after picture,
// and ends once. A busy machine only makes pictures and the end come late, and
// every check here holds however late they come, for each is read from the
// order of the loop's turns, never from a margin of time:
//   - each turn of the player asks the decoder for the frame of the clip's
//     time, and leaves on show the newest picture decoded by then up to it;
//   - after each turn, the next comes by the next frame's time (at once when
//     the turn itself ended past it): a look due just after finds it done;
//   - no picture is on show before its time, and the end comes once, after
//     the clip's two seconds;
//   - the last picture is on show at the end, or comes as the decoder hands it
//     on, for as long as the player waits for it (ten seconds).
TEST(VideoPlayerRealClock, ShowsEveryFrameItsTurnReachesAndEndsOnce) {
    WatchedDecoder decoder;
    platform::RuntimeOptions o;
    o.headless = true;
    o.real_clock = true;
    platform::Runtime rt(o);
    ASSERT_FALSE(rt.loop().is_virtual());
    platform::Form form("main");
    form.attach(rt);
    VideoPlayer v("video");
    form.add_child(&v);
    struct Seen {
        double at;  // seconds since the play command
        int frame;
    };
    std::vector<Seen> shown;
    std::vector<double> ends_at;
    int others = 0;
    const int frames = 50;
    const double fps = 25;         // the demo clip's rate: 50 pictures, 2 s
    const double catch_up = 10.0;  // how long after the end the player waits for its last picture
    // The loop sleeps while nothing is due: a wake-up at each limit lets a
    // wait end there even when the clip has stopped scheduling anything. The
    // limit is a turn of its own, after every turn due before it.
    auto run_for = [&rt](double seconds, const std::function<bool()>& done) {
        bool over = false;
        const platform::EventLoop::Id id = rt.loop().schedule_in(seconds, [&over] { over = true; });
        rt.loop().run_until([&] { return done() || over; });
        rt.loop().cancel(id);
    };
    v.Notify = [&] {
        if (v.Position() == v.Length())
            ends_at.push_back(rt.loop().now());
        else
            ++others;
    };
    v.set_FileName(demo_clip("intro_b.avi"));
    v.set_Command(3);
    ASSERT_EQ(v.Status(), 0);
    ASSERT_EQ(v.Length(), frames);
    // The first picture decoded before the play (a play that comes first holds the clip's clock
    // until it is: another case), so that the clip's clock starts with the command.
    run_for(60.0, [] { return WatchedDecoder::decoded() >= 0; });
    ASSERT_GE(WatchedDecoder::decoded(), 0);
    // The player's clock starts no earlier than the command, and no later than
    // its turn that shows the first picture: read against `before` a picture is
    // never seen early, and against `after` (moved on to that turn) a turn is
    // never seen late, however long the command or that turn took.
    struct Fetch {
        int64_t frame, decoded;
        int shown;       // the picture on show before it
        double at;       // seconds since `before`
        double checked;  // the loop's last look before the turn, in seconds since `after`
        bool playing;
    };
    std::vector<Fetch> fetches;
    int turns_missed = 0;
    bool playing = false;
    double before = 0, after = 0, looked = 0;
    WatchedDecoder::on_fetch() = [&](int64_t frame, int64_t decoded) {
        // Until its first picture is on show the player holds its clock at each of its turns: the
        // clip's time starts at the latest with the turn that shows it.
        if (playing && v.frame_shown() < 0) after = rt.loop().now();
        const double at = rt.loop().now() - before;
        fetches.push_back({frame, decoded, v.frame_shown(), at, looked - after, playing && ends_at.empty()});
        if (!fetches.back().playing) return;
        // The next turn is due at the next frame's time on the player's clock, or at once when
        // this one ends past it: a look due just after both, on the latest clock the player's can
        // be and once this turn is over, finds it done.
        const size_t seen = fetches.size();
        rt.loop().post([&, seen, frame] {
            rt.loop().schedule_at(std::max(after + double(frame + 1) / fps, rt.loop().now()) + 1e-6, [&, seen, frame] {
                if (fetches.size() > seen || !ends_at.empty()) return;
                if (++turns_missed <= 3) ADD_FAILURE() << "no turn of the player by frame " << frame + 1 << "'s time";
            });
        });
    };
    struct Unhook {
        ~Unhook() { WatchedDecoder::on_fetch() = nullptr; }
    } unhook;
    before = rt.loop().now();
    playing = true;
    v.set_Command(8);
    looked = after = rt.loop().now();
    run_for(30.0, [&] {
        looked = rt.loop().now();
        const double at = looked - before;
        if (ends_at.empty() && (shown.empty() || shown.back().frame != v.frame_shown()))
            shown.push_back({at, v.frame_shown()});
        return !ends_at.empty();
    });
    ASSERT_EQ(ends_at.size(), 1u) << "the clip ended";
    // The last picture, for as long as the player waits for it; and when the decoder had it
    // while the player still waited, the first time that was seen.
    std::optional<double> last_decoded;
    run_for(ends_at.front() + catch_up + 1.0 - rt.loop().now(), [&] {
        if (!last_decoded && WatchedDecoder::decoded() >= frames - 1) last_decoded = rt.loop().now() - before;
        return v.frame_shown() == frames - 1;
    });
    // Past the end, with a margin, no second end comes (the margin's end is
    // a turn of the loop too: a late notice scheduled before it runs before it).
    bool margin_over = false;
    rt.loop().schedule_at(std::max(ends_at.front() + 1.0, rt.loop().now()), [&] { margin_over = true; });
    rt.loop().run_until([&] { return margin_over; });
    EXPECT_EQ(ends_at.size(), 1u) << "a second end " << ends_at.back() - ends_at.front() << " s after the first";
    EXPECT_EQ(others, 1);  // the start
    EXPECT_EQ(v.Position(), frames);
    EXPECT_GE(ends_at.front() - before, frames / fps - 1e-3) << "the end comes after the clip's two seconds";
    // The player waits for the last picture until at least `catch_up` after the clip's time on
    // the earliest clock its own can be: had the decoder handed it on by then, it is on show.
    if (last_decoded && *last_decoded <= frames / fps + catch_up)
        EXPECT_EQ(v.frame_shown(), frames - 1)
            << "the last picture was decoded " << *last_decoded << " s after the play, while the player waited for it";
    else if (v.frame_shown() != frames - 1)
        std::printf("the decoder had not the last picture while the player waited for it: frame %d on show\n",
                    v.frame_shown());
    ASSERT_FALSE(shown.empty());
    for (const Seen& s : shown)
        EXPECT_LE(s.frame, int(std::floor(s.at * fps + 1e-3))) << "picture " << s.frame << " at " << s.at << " s";
    EXPECT_TRUE(
        std::is_sorted(shown.begin(), shown.end(), [](const Seen& a, const Seen& b) { return a.frame < b.frame; }));
    // Each turn asked for the frame of its time (no later than the clock read before it, no
    // earlier than the loop's look before its turn) and left on show the newest picture decoded
    // up to it: the picture before the next turn, or at the end.
    ASSERT_FALSE(fetches.empty());
    int wrong = 0;
    for (size_t i = 0; i < fetches.size(); ++i) {
        const Fetch& f = fetches[i];
        const int after_it = i + 1 < fetches.size() ? fetches[i + 1].shown : v.frame_shown();
        const int64_t owed = std::min(f.frame, f.decoded);
        if (after_it < owed && ++wrong <= 3)
            ADD_FAILURE() << "the turn for frame " << f.frame << " at " << f.at << " s, with frame " << f.decoded
                          << " decoded, left frame " << after_it << " on show";
        if (!f.playing) continue;
        const int64_t earliest = std::min<int64_t>(int64_t(std::floor(f.checked * fps)), frames - 1);
        if ((f.frame < earliest || f.frame > int64_t(std::floor(f.at * fps + 1e-3))) && ++wrong <= 3)
            ADD_FAILURE() << "a turn at " << f.at << " s asked for frame " << f.frame;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(turns_missed, 0);
}
