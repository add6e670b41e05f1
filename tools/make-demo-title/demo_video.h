#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo {

// The clips of the demo title, in the media folder "video". Every frame shows
// its frame number twice: as text for the eye, and as a row of twelve
// black-or-white blocks (bit 11 at the left) that read_frame_counter() decodes,
// so a test can tell exactly which frame is on show. Each clip carries a
// steady tone (its own frequency) so a test can hear it.
inline constexpr const char* kDemoPublisherClip = "quib.avi";  // publisher's clip at start-up
inline constexpr const char* kDemoOpeningClip = "sigla.avi";   // opening video, before the main menu
inline constexpr const char* kDemoFallbackClip = "cat.avi";    // played when a clip fails to open
// Lead-in clips of menus and clips of video cards: "<prefisso>.avi".
inline constexpr const char* kDemoLeadInPrefixes[] = {"intro_a", "intro_b", "brund", "menuvid_a", "valle"};
inline constexpr const char* kDemoCardClipPrefixes[] = {"clip_a", "clip_b", "clip_c", "tevere", "ponte"};
// The interactive clip ("<prefisso>.mpg", MPEG-1 program stream, 640 x 480,
// the stage's size, over which the control stretches it): four chapters of
// 50 frames, the chapter number drawn big, and the command bar of the menu
// it is opened from at its foot, where the bar's labels answer over it.
// The chapters' start frames (table video_nilo): the guide lights the chapter
// whose start the clip has passed, and lights none before frame 1, so the
// first chapter starts at frame 1, not 0; the others every 50 frames.
inline constexpr const char* kDemoInteractivePrefix = "nilo";
inline constexpr int kDemoInteractiveChapterFrames[] = {1, 50, 100, 150};
inline constexpr int kDemoInteractiveFrames = 200;
inline constexpr int kDemoClipFps = 25;

// What one generated clip holds. The container follows the file's extension
// (".avi" or ".mpg"); the codecs default to MPEG-4 part 2 in .avi and MPEG-1
// in .mpg, with MP2 sound.
struct DemoClipSpec {
    int width = 320, height = 240;
    int fps = kDemoClipFps;
    int frames = 75;
    bool video = true;
    bool audio = true;
    double tone_hz = 440.0;
    // 0: no big number; otherwise the big number is frame / chapter_frames + 1.
    int chapter_frames = 0;
    // Another video encoder by name (e.g. "rawvideo"); empty takes the default.
    std::string video_codec;
    // Presentation time of each frame in 1/fps units; empty: 0, 1, 2, ...
    std::vector<int64_t> pts;
    // Background hue, 0..1.
    double hue = 0.6;
    // Painted over every frame last (the frame's size given), when set.
    std::function<void(cairo_t*, int, int)> overlay;
};

// Encodes one clip with FFmpeg's libraries. False with a message on failure.
bool write_demo_clip(const std::string& path, const DemoClipSpec& spec, std::string& error);

// The frame number drawn into a picture of a demo clip (RGB24/ARGB32 pixels
// as cairo lays them out: 4 bytes per pixel, native-endian 0xAARRGGBB),
// -1 when the picture is too small to carry one.
int read_frame_counter(const unsigned char* pixels, int stride, int width, int height);

// Writes every clip of the demo title into `media`/video. False with a message on failure.
bool write_demo_videos(const std::string& media, std::string& error);
// Writes one clip of that set by its file name ("cat.avi", "nilo.mpg", ...).
bool write_demo_video(const std::string& media, const std::string& name, std::string& error);
// The description of a clip of the set, null for another name.
const DemoClipSpec* demo_clip_spec(const std::string& name);

}  // namespace demo
