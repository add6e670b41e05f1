// The clip decoder on its own, on clips of many sizes (odd and even sides,
// 1 x 1 up to 2048 x 2048, the largest a clip may be) in each codec of the period that this FFmpeg can
// write: every clip plays to its end picture by picture, then through a seek
// to its middle and on to its end again. The pictures' size and the frame
// counter drawn into them are checked on the way.
//
// A picture converter that writes past the pictures it is given corrupts the
// heap here; the sanitizer build cannot see writes from FFmpeg's own vector
// code, so this test is also one for a build without AddressSanitizer.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "make-demo-title/demo_video.h"
#include "platform/video_decoder_api.h"

namespace {

namespace fs = std::filesystem;

struct Codec {
    const char* encoder;
    const char* ext;   // the container: ".mpg" (program stream) or ".avi"
    int side_step;     // the encoder takes only sides that are multiples of this
    int64_t max_area;  // a bound that keeps the table quick: the largest size in one codec only
};

// Indeo, also common on such discs, has no encoder in FFmpeg; its decoders are not covered here.
constexpr Codec kCodecs[] = {
    {"mpeg1video", ".mpg", 1, 1920 * 1080},  // (the player's test plays a 2048 x 2048 one)
    {"mpeg4", ".avi", 1, 2048 * 2048},       // the demo's clips
    {"mjpeg", ".avi", 1, 1920 * 1080},       // the period's capture cards
    {"cinepak", ".avi", 4, 160 * 120},       // a slow encoder
    {"msvideo1", ".avi", 4, 320 * 240},      // Video-1
};

struct Size {
    int w, h;
};

// Widths on either side of the converters' groups of 8, 16 and 32 pixels, and
// heights that leave odd chroma rows.
constexpr Size kSizes[] = {
    {1, 1},     {2, 2},     {3, 5},     {4, 4},     {7, 3},     {12, 20},     {15, 17},   {16, 16},
    {33, 31},   {36, 28},   {148, 116}, {151, 113}, {152, 114}, {160, 120},   {321, 241}, {324, 244},
    {640, 480}, {641, 479}, {1001, 3},  {3, 1001},  {1920, 1},  {2048, 2048},
};

struct Case {
    Codec codec;
    Size size;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Codec& c : kCodecs)
        for (const Size& s : kSizes)
            if (s.w % c.side_step == 0 && s.h % c.side_step == 0 && int64_t(s.w) * s.h <= c.max_area)
                all.push_back({c, s});
    return all;
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.codec.encoder) + "_" + std::to_string(info.param.size.w) + "x" +
           std::to_string(info.param.size.h);
}

const fs::path& clip_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("guida-video-sizes-" + std::to_string(long(::getpid())));
        fs::remove_all(d);
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("guida-video-sizes-" + std::to_string(long(::getpid()))), ec);
        });
        return d;
    }();
    return dir;
}

class VideoDecoderSizes : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        if (dec) api->close(dec);
    }

    // Takes the picture of `frame` (waiting for it); checks its size and the
    // counter drawn into it. The picture's frame, -1 when none came. A fetch
    // waits a bounded time; a slow build (a sanitizer, a busy machine) may
    // need a few to decode a large picture.
    int64_t take(int64_t frame, bool take_first, bool& done) {
        GuidaVideoFetch out{};
        for (int tries = 0; tries < 20 && !out.surface && !out.video_done; ++tries)
            api->fetch(dec, frame, 0, 0, 1, take_first ? 1 : 0, &out);
        done = out.video_done != 0;
        if (!out.surface) return -1;
        cairo_surface_t* s = out.surface;
        EXPECT_EQ(cairo_image_surface_get_width(s), GetParam().size.w);
        EXPECT_EQ(cairo_image_surface_get_height(s), GetParam().size.h);
        EXPECT_GE(cairo_image_surface_get_stride(s), GetParam().size.w * 4);
        cairo_surface_flush(s);
        int counter = demo::read_frame_counter(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                                               cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        if (counter >= 0) {
            EXPECT_EQ(counter, out.index) << "the picture drawn for the frame";
        }
        cairo_surface_destroy(s);
        return out.index;
    }

    // Asks for each frame from `from` on until the decoder has no more; the frames that came.
    std::vector<int64_t> play_from(int64_t from, int frames) {
        std::vector<int64_t> got;
        bool done = false;
        for (int64_t f = from; f < frames + 4 && !done; ++f) {
            int64_t index = take(f, false, done);
            if (index >= 0) got.push_back(index);
        }
        EXPECT_TRUE(done) << "the end is told";
        return got;
    }

    const GuidaVideoApi* api = guida_video_decoder_api();
    GuidaVideoDecoder* dec = nullptr;
};

TEST_P(VideoDecoderSizes, PlaysToItsEndAndThroughASeek) {
    const Case& c = GetParam();
    demo::DemoClipSpec spec;
    spec.width = c.size.w;
    spec.height = c.size.h;
    spec.frames = int64_t(c.size.w) * c.size.h > 1000000 ? 2 : 6;
    spec.audio = false;
    spec.video_codec = c.codec.encoder;
    fs::path path = clip_dir() / (case_name({c, 0}) + c.codec.ext);
    std::string error;
    ASSERT_TRUE(demo::write_demo_clip(path.string(), spec, error)) << error;

    int16_t status = -1;
    GuidaVideoInfo info{};
    dec = api->open(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path.c_str(), 0, 44100, &status, &info);
    ASSERT_NE(dec, nullptr) << "status " << status;
    EXPECT_EQ(status, GUIDA_VIDEO_OK);
    EXPECT_EQ(info.width, c.size.w);
    EXPECT_EQ(info.height, c.size.h);
    api->start(dec);

    std::vector<int64_t> all;
    for (int64_t f = 0; f < spec.frames; ++f) all.push_back(f);
    EXPECT_EQ(play_from(0, spec.frames), all) << "every picture once, in order";

    int64_t middle = spec.frames / 2;
    api->seek(dec, middle);
    bool done = false;
    EXPECT_EQ(take(middle, true, done), middle) << "the seek lands on its frame";
    std::vector<int64_t> rest = play_from(middle + 1, spec.frames);
    EXPECT_EQ(rest, std::vector<int64_t>(all.begin() + middle + 1, all.end()));
}

INSTANTIATE_TEST_SUITE_P(Clips, VideoDecoderSizes, ::testing::ValuesIn(cases()), case_name);

}  // namespace
