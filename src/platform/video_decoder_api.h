#pragma once
// The clip decoder behind VideoPlayer, as a plain C interface.
//
// The decoder (FFmpeg) lives in a module of its own, guida_ffmpeg.so, built
// beside the program and loaded on the first open of a clip, so that a guide
// that shows no clip never maps FFmpeg and the libraries it brings. The module
// exports one function, guida_video_decoder_api(), that gives the table below.
// Programs that link the decoder themselves (tests, benchmarks, fuzz targets)
// hand the table to set_video_decoder() instead.
//
// A decoder opens one clip and decodes it on a thread of its own into two
// bounded queues (pictures and sound); its owner asks for seeks and takes
// what is due. Every call but the decoding itself runs on the owner's thread.
#include <cairo.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GUIDA_VIDEO_API_VERSION 2
#define GUIDA_VIDEO_ENTRY "guida_video_decoder_api"

// Why an open failed (the values of VideoPlayer's Status).
enum {
    GUIDA_VIDEO_OK = 0,
    GUIDA_VIDEO_NOT_A_CLIP = 2,
    GUIDA_VIDEO_NO_VIDEO = 3,
    GUIDA_VIDEO_TOO_LARGE = 4,
    GUIDA_VIDEO_NO_DECODER = 5,
};

// Largest picture accepted, a side and in all: the bounds of a picture (the
// stage shows 640 x 480 pixels); a larger clip is refused before decoding.
#define GUIDA_VIDEO_MAX_SIDE 8192
#define GUIDA_VIDEO_MAX_PIXELS (4ll * 1024 * 1024)

typedef struct GuidaVideoDecoder GuidaVideoDecoder;

typedef struct GuidaVideoInfo {
    int width, height;
    double fps;              // the average rate; 25 when the file gives none or a senseless one
    int64_t claimed_frames;  // 0: unknown
    int has_audio;           // 1 when the sound is decoded (asked for and usable)
} GuidaVideoInfo;

// What one fetch takes.
typedef struct GuidaVideoFetch {
    cairo_surface_t* surface;  // newest picture at or before the frame, a reference for the caller; null when none
    int64_t index;             // its frame, -1 when none
    int video_done;            // no picture after the queue's last will come
    int64_t last_index;        // highest frame delivered since the last seek, -1 when none
    const int16_t* audio;      // interleaved stereo from audio_from on; valid until the next call on the decoder
    size_t audio_frames;
} GuidaVideoFetch;

typedef struct GuidaVideoApi {
    uint32_t version;  // GUIDA_VIDEO_API_VERSION
    // Opens the clip that the descriptor `fd` reads (a regular file, open for
    // reading), and takes the descriptor: the clip is read through it alone
    // and it is closed with the decoder, or at once when the open fails.
    // `name` is the clip's file name, a hint to its kind: nothing is opened
    // by it. Gives up after a few seconds; sound, when want_audio, is
    // resampled to audio_rate stereo. Null with *status set when it fails.
    GuidaVideoDecoder* (*open)(int fd, const char* name, int want_audio, int audio_rate, int16_t* status,
                               GuidaVideoInfo* info);
    // Starts decoding ahead from frame 0.
    void (*start)(GuidaVideoDecoder* d);
    // Drops what is queued and decodes on from `frame`.
    void (*seek)(GuidaVideoDecoder* d, int64_t frame);
    // Takes the pictures up to `frame` and the sound [audio_from, audio_until).
    // With `wait`, first waits until both are decoded (or cannot come; a few
    // seconds at most). With `take_first`, the first picture queued is taken
    // even when it lies after `frame` (a seek that could not land before it).
    void (*fetch)(GuidaVideoDecoder* d, int64_t frame, int64_t audio_from, int64_t audio_until, int wait,
                  int take_first, GuidaVideoFetch* out);
    // Stops the decoding thread at once, joins it and frees everything.
    void (*close)(GuidaVideoDecoder* d);
} GuidaVideoApi;

// The module's one export (GUIDA_VIDEO_ENTRY).
typedef const GuidaVideoApi* (*GuidaVideoEntry)(void);
const GuidaVideoApi* guida_video_decoder_api(void);

#ifdef __cplusplus
}  // extern "C"

#include <string>

namespace platform {

class EventLoop;

// The decoder VideoPlayer uses from now on, linked into the program (null:
// none, every open fails).
void set_video_decoder(const GuidaVideoApi* api);
// Loads the decoder from the module `path` now. The default, when neither is
// called: guida_ffmpeg.so in the folder of the running executable, loaded by
// the first open. The module is unloaded when no clip has been open for a
// while, and loaded again by the next open. When it cannot be loaded, every
// open fails with Status 5 and the reason on stderr. False when it cannot be
// loaded, or while clips of the module loaded before are open.
bool load_video_decoder(const std::string& path);
// As load_video_decoder, on a thread of its own: the first open finds the
// module ready (a program that plays a clip soon after its start). It is held
// loaded until end_video_decoder_preload(), then goes as any module that no
// clip uses. Nothing while a decoder linked in (set_video_decoder) is in use.
void preload_video_decoder(const std::string& path);
// Ends the hold of preload_video_decoder(): with no clip open, the module is
// unloaded a while later on `loop` (which must still be running then).
void end_video_decoder_preload(EventLoop& loop);
// Whether the module is loaded (for tests).
bool video_decoder_loaded();
// The module file looked for by default.
std::string default_video_module();

}  // namespace platform
#endif
