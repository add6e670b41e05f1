#pragma once
// The video control: plays one .avi or .mpg clip on a form. The decoding
// (FFmpeg) is in the module guida_ffmpeg.so beside the program, loaded by the
// first open (platform/video_decoder_api.h).
//
// Using it
// --------
//   video.set_FileName(path);   // Windows-style media paths are resolved like every media path
//   video.set_Command(video_command::open);   // open: Status() is 0 on success, > 0 when the clip cannot be played
//   video.set_Command(video_command::play);   // play from frame 0
//   video.Visible = true;
//
// Commands (set_Command, codes of video_command):
//   open      open the file named by FileName (a clip already open is closed first)
//   play      play from the start (frame 0)
//   pause     pause (the position stays, the frame on show stays)
//   resume    resume after a pause or a stop (nothing at the end of the clip)
//   stop      stop (like a pause: the position and the last frame on show stay)
//   close     close (the picture goes; Position and Length become 0)
//   play_from play from the frame in SeekFrame (clamped to 0 .. Length - 1)
// Other codes, and play commands without an open clip, do nothing.
//
// Status() after an open: 0 the clip plays; > 0 it failed (kStatusNoFile,
// kStatusNotAClip, kStatusNoVideo, kStatusTooLarge, kStatusNoDecoder). A play
// command does not change it; close sets it back to 0. A failed open leaves
// the control empty (Position = Length = 0) and never raises Notify. When the
// video module cannot be loaded every open fails with kStatusNoDecoder and a
// line on stderr that says why.
//
// Position() and Length() count frames at the clip's frame rate (its average
// rate; 25 when the file gives none or a senseless one). While the clip plays,
// Position is a function of the event loop's clock: start frame + the time
// since play x the frame rate, so under the virtual clock of tests it is exact
// to the frame; it stays below Length until the end, where it equals Length.
// Under a real clock, a clip played with no picture on show (its first
// picture still being decoded) holds its clock at the start frame until that
// picture comes, half a second at most, so that it starts from it.
// Length is the count the file claims; when decoding finds fewer frames (a
// truncated file), Length shrinks to what is there when the end is reached;
// a clip that claims no length reads 2^31 - 1 until its end is found.
//
// Notify is raised through the event loop, never inside a command, whenever
// playback starts, pauses, resumes, stops or reaches the end. At the end
// Position equals Length, and that notification comes exactly once per play
// (it is raised by the loop's frame tick at the end time). A notification
// that would read Position equal to Length when delivered for any other reason
// is dropped, so only the true end reads as the end.
//
// Signal is raised through the loop when playback passes SignalFrame (-1, the
// default: never). Click, DblClick and MouseMove (x, y in twips from the
// control's corner) as any control.
//
// Picture: frames are decoded on a thread of the control's own (a small
// bounded queue) and shown by the loop's frame tick; the loop paints the frame
// of the current position. An open clip shows its first picture as soon as it
// is decoded (through the loop; at once for a clip prepared ahead, and under
// the virtual clock), before any play, so that a clip made visible right after
// its play shows its first picture at the first paint, never its place empty;
// a play from another frame puts it away.
// A paused, stopped or ended clip keeps its frame on show until it is closed
// or another is opened. SizeMode 1 (default) shows the
// clip at its own size from the control's top-left corner, and the control
// takes the clip's size when it opens (or when SizeMode is set back to 1);
// SizeMode 2 stretches the clip over the control's Width x Height.
// DeviceMode and DeviceType are kept as set; every file is played the same way.
//
// Sound: the clip's first audio stream plays through a streamed voice of the
// program's mixer, beside the sound control's. Under a real clock the voice
// belongs to AudioMixer::shared(); under the virtual clock the control is
// silent unless use_mixer() gives it a mixer, and then it queues exactly the
// sound up to the clock's position at every frame tick (tests call mix()).
// Volume: 30000 is the recorded level; the amplitude is Volume / 30000.
//
// Untrusted files: a missing, empty, truncated or corrupt file, a file
// without a video stream, a picture over kMaxSide pixels a side or over
// kMaxPixels in all, a frame rate of 0 or a variable one: the open fails with
// a Status, or the clip plays what it can and ends. Nothing waits on the file
// for long: opening gives up after a few seconds, and closing (or destroying
// the control, e.g. when the window closes while a clip plays) stops the
// decoding thread at once and joins it.
//
// Everything but the decoding thread runs on the loop's thread.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio_mixer.h"
#include "platform/control.h"

namespace platform {

// The codes of VideoPlayer::set_Command (what each does: above).
namespace video_command {
inline constexpr int close = 1, open = 3, pause = 6, resume = 7, play = 8, stop = 11, play_from = 16;
}

class EventLoop;

// Opens the clip `path` ahead, on `loop` (inside a wait the program makes
// anyway, at no cost to it), and starts decoding it; under a real clock the
// sound device is opened too. When the video module is to be loaded, it loads
// on a thread of its own meanwhile, the loop going on. The next VideoPlayer that opens the same file
// takes the clip over, its first picture decoded already; an open of any
// other file drops it unused. A clip prepared before is dropped; one that no
// control takes within 10 s goes by itself.
void prepare_clip(EventLoop& loop, const std::string& path);
// Drops a prepared clip that no control has taken. `loop`: where the video
// module may be unloaded later; null: it stays loaded.
void drop_prepared_clip(EventLoop* loop);

class VideoPlayer : public Control {
public:
    static constexpr int32_t kNormalVolume = 30000;
    static constexpr int32_t kMaxVolume = 65535;
    // As a picture's bounds (platform/picture.h).
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 4ll * 1024 * 1024;
    static constexpr int32_t kUnknownLength = 0x7FFFFFFF;

    enum StatusCode : int16_t {
        kStatusOk = 0,
        kStatusNoFile = 1,     // no name, or no readable regular file
        kStatusNotAClip = 2,   // not a container that FFmpeg can read
        kStatusNoVideo = 3,    // no video stream
        kStatusTooLarge = 4,   // picture larger than kMaxSide / kMaxPixels, or of no size
        kStatusNoDecoder = 5,  // the video codec cannot be decoded here, or the video module cannot be loaded
    };

    explicit VideoPlayer(std::string name, int index = -1);
    ~VideoPlayer() override;

    // The clip for the next open. The empty text empties the control (closes the clip).
    void set_FileName(const std::string& path);
    const std::string& FileName() const;

    void set_Command(int code);
    int16_t Status() const;
    int32_t Position() const;
    int32_t Length() const;
    // Frame at which command 16 starts.
    int32_t SeekFrame = 0;

    int32_t Volume() const;
    void set_Volume(int32_t v);
    int SizeMode() const;
    void set_SizeMode(int mode);
    int DeviceMode = 0;
    std::string DeviceType;

    std::function<void()> Notify;
    std::function<void()> Signal;
    int32_t SignalFrame = -1;

    // State, for the engine's own checks and for tests.
    bool is_open() const;
    bool is_playing() const;
    double frame_rate() const;  // 0 when no clip is open
    int clip_width() const;
    int clip_height() const;
    // The picture on show (owned by the control; null when none) and its frame number (-1 when none).
    cairo_surface_t* frame_surface() const;
    int32_t frame_shown() const;

    // The mixer that makes the sound heard (see the comment above). Takes
    // effect at the next open. The mixer must outlive the control.
    void use_mixer(AudioMixer* mixer);

    // Observer for tests and diagnostics: every command.
    std::function<void(int code)> on_command;

    void paint(cairo_t* cr) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
