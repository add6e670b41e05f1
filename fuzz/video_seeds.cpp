// Writes the small clips that seed fuzz_video beside the demo title's: a few
// pictures each, at odd and uneven sizes (around the picture converter's
// groups of pixels) and in each codec of the period this FFmpeg can write,
// so that even a short run decodes pictures of such sizes.
//   seeds_video FOLDER
#include <cstdio>
#include <string>

#include "make-demo-title/demo_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_video FOLDER\n");
        return 2;
    }
    struct Seed {
        const char* name;
        const char* codec;
        int w, h;
        bool audio;
    };
    // Cinepak and Video-1 take only sides that are multiples of 4.
    const Seed seeds[] = {
        {"odd-1x1.avi", "mpeg4", 1, 1, false},         {"odd-3x5.avi", "mpeg4", 3, 5, false},
        {"odd-33x31.avi", "mpeg4", 33, 31, true},      {"odd-152x114.avi", "mpeg4", 152, 114, false},
        {"odd-151x113.avi", "mpeg4", 151, 113, false}, {"odd-17x9.mpg", "mpeg1video", 17, 9, false},
        {"odd-41x23.mpg", "mpeg1video", 41, 23, true}, {"odd-15x17.avi", "mjpeg", 15, 17, false},
        {"odd-37x29.avi", "mjpeg", 37, 29, false},     {"odd-12x20.avi", "cinepak", 12, 20, false},
        {"odd-36x28.avi", "msvideo1", 36, 28, false},
    };
    int failed = 0;
    for (const Seed& s : seeds) {
        if (!avcodec_find_encoder_by_name(s.codec)) {
            std::fprintf(stderr, "seeds_video: no %s encoder in this FFmpeg, %s left out\n", s.codec, s.name);
            continue;
        }
        demo::DemoClipSpec spec;
        spec.width = s.w;
        spec.height = s.h;
        spec.frames = 4;
        spec.audio = s.audio;
        spec.video_codec = s.codec;
        std::string error;
        if (!demo::write_demo_clip(std::string(argv[1]) + "/" + s.name, spec, error)) {
            std::fprintf(stderr, "seeds_video: %s\n", error.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
