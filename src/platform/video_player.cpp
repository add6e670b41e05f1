#include "platform/video_player.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/library_symbols.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/runtime.h"
#include "platform/title_file.h"
#include "platform/video_decoder_api.h"

namespace platform {

static_assert(int(VideoPlayer::kStatusNotAClip) == GUIDA_VIDEO_NOT_A_CLIP &&
              int(VideoPlayer::kStatusNoVideo) == GUIDA_VIDEO_NO_VIDEO &&
              int(VideoPlayer::kStatusTooLarge) == GUIDA_VIDEO_TOO_LARGE &&
              int(VideoPlayer::kStatusNoDecoder) == GUIDA_VIDEO_NO_DECODER);
static_assert(VideoPlayer::kMaxSide == GUIDA_VIDEO_MAX_SIDE && VideoPlayer::kMaxPixels == GUIDA_VIDEO_MAX_PIXELS &&
              VideoPlayer::kMaxSide == kMaxPictureSide && VideoPlayer::kMaxPixels == kMaxPicturePixels);

namespace {

constexpr int kAudioRate = AudioMixer::kRate;
// Sound handed to the mixer ahead of the clock under a real clock.
constexpr double kAudioLeadSeconds = 0.25;
// How long after its end a clip's last picture is waited for when decoding
// lagged: a starved decoding thread on a busy machine takes seconds for a few
// pictures.
constexpr double kCatchUpSeconds = 10.0;
// A play command within this many frames ahead of the decoder reads on instead of seeking.
constexpr int kReadOnFrames = 12;
// How long a clip played with no picture on show may hold its clock for its
// first picture (a decoder still busy with it, on a busy machine).
constexpr double kFirstPictureWait = 0.5;
constexpr const char* kModuleName = "guida_ffmpeg.so";

double real_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Frame of a clip time; the small bias keeps exact frame times on their frame.
int64_t frame_at(double seconds, double fps) { return int64_t(std::floor(seconds * fps + 1e-5)); }

using Surface = std::shared_ptr<cairo_surface_t>;

// The decoder in use: linked into the program (set_video_decoder) or the
// module, loaded by the first open of a clip. FFmpeg and the libraries it
// brings map some 20 MB and take a while to load: the module stays while clips
// come one after another, and goes when none has been open for kUnloadDelay.
constexpr double kUnloadDelay = 10.0;
// How long a clip opened ahead waits for a control to take it.
constexpr double kPreparedClipLife = 10.0;

struct DecoderChoice {
    std::mutex mutex;
    bool chosen = false;  // set_video_decoder or load_video_decoder was called, or an open was tried
    bool linked = false;  // set_video_decoder: api is linked in and stays
    const GuidaVideoApi* api = nullptr;
    std::string module;   // the module file
    void* lib = nullptr;  // the module while loaded
    std::string why_not;  // the module cannot be loaded: every open fails
    int users = 0;        // decoders open from the module, and a preload's hold
    bool preload_hold = false;
    uint64_t releases = 0;
    // The module loads on a thread for a clip opened ahead (read without the mutex,
    // which the thread holds while it loads).
    std::atomic<bool> loading{false};
};

DecoderChoice& choice() {
    static DecoderChoice c;
    return c;
}

// Loads c.module; under c.mutex.
void load_module(DecoderChoice& c) {
    c.api = nullptr;
    c.why_not.clear();
    const std::string& path = c.module;
    if (path.empty()) {
        c.why_not = "the video module cannot be found";
    } else if (void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        GuidaVideoEntry entry = nullptr;
        const GuidaVideoApi* api = take_symbol(lib, entry, GUIDA_VIDEO_ENTRY) ? entry() : nullptr;
        if (api && api->version == GUIDA_VIDEO_API_VERSION && api->open && api->start && api->seek && api->fetch &&
            api->close) {
            c.lib = lib;
            c.api = api;
        } else {
            c.why_not = "the video module " + path + " is not the one this program was built with";
            ::dlclose(lib);
        }
    } else {
        const char* e = ::dlerror();
        c.why_not = "the video module cannot be loaded (" + std::string(e ? e : path) + ")";
    }
    if (!c.why_not.empty()) log::warn(log::Channel::media, "%s", c.why_not.c_str());
}

void unload_module(DecoderChoice& c) {
    if (!c.lib || c.users > 0) return;
    ::dlclose(c.lib);
    c.lib = nullptr;
    c.api = nullptr;
}

// The decoder for one more clip; null (and why) when there is none.
const GuidaVideoApi* acquire_decoder(std::string& why_not) {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.chosen) {
        c.chosen = true;
        c.module = default_video_module();
    }
    if (c.linked) {
        if (!c.api) why_not = "no video decoder";
        return c.api;
    }
    if (!c.lib && c.why_not.empty()) load_module(c);
    why_not = c.why_not;
    if (c.api) ++c.users;
    return c.api;
}

// A clip of the decoder has closed. With no clip open the module is unloaded
// kUnloadDelay seconds later on `loop` (never without one: the program ends).
void drop_user(DecoderChoice& c, EventLoop* loop) {
    if (c.linked || !c.lib || c.users <= 0 || --c.users > 0 || !loop) return;
    uint64_t release = ++c.releases;
    loop->schedule_in(kUnloadDelay, [release] {
        DecoderChoice& c = choice();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.releases == release) unload_module(c);
    });
}

void release_decoder(EventLoop* loop) {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    drop_user(c, loop);
}

// Starts loading the module on a thread of its own when it is to be loaded,
// so that the loop goes on meanwhile (a clip opened ahead, while the screen's
// background comes in). An open on the loop's thread waits for it.
void load_module_on_thread() {
    DecoderChoice& c = choice();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (!c.chosen) {
            c.chosen = true;
            c.module = default_video_module();
        }
        if (c.linked || c.lib || !c.why_not.empty() || c.loading) return;
        c.loading = true;
    }
    std::thread([] {
        DecoderChoice& c = choice();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (!c.lib && c.why_not.empty() && !c.linked) load_module(c);
        c.loading = false;
    }).detach();
}

// A module loaded for a clip that was never opened goes as one whose last clip closed.
void release_unused_module(EventLoop& loop) {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.linked || !c.lib || c.users > 0) return;
    uint64_t release = ++c.releases;
    loop.schedule_in(kUnloadDelay, [release] {
        DecoderChoice& c = choice();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.releases == release) unload_module(c);
    });
}

struct Fetched {
    Surface surface;
    int64_t index = -1;
    bool video_done = false;
    int64_t last_index = -1;
    const int16_t* audio = nullptr;  // valid until the next call on the decoder
    size_t audio_frames = 0;
};

// One open clip of the decoder in use.
class Decoder {
public:
    // Plays the clip that `fd` reads (opened and checked by open_title_file); takes the descriptor.
    static std::unique_ptr<Decoder> open(const GuidaVideoApi* api, int fd, const std::string& file, bool want_audio,
                                         int16_t& status) {
        GuidaVideoInfo info{};
        GuidaVideoDecoder* h = api->open(fd, file.c_str(), want_audio ? 1 : 0, kAudioRate, &status, &info);
        if (!h) return nullptr;
        return std::unique_ptr<Decoder>(new Decoder(api, h, info));
    }
    ~Decoder() { api_->close(h_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    int width = 0, height = 0;
    double fps = 25;
    int64_t claimed_frames = 0;
    bool has_audio() const { return audio_; }

    void start() { api_->start(h_); }
    void seek(int64_t frame) { api_->seek(h_, frame); }
    void fetch(int64_t frame, int64_t audio_from, int64_t audio_until, bool wait, bool take_first, Fetched& out) {
        GuidaVideoFetch f{};
        api_->fetch(h_, frame, audio_from, audio_until, wait ? 1 : 0, take_first ? 1 : 0, &f);
        if (f.surface) out.surface = Surface(f.surface, cairo_surface_destroy);
        out.index = f.index;
        out.video_done = f.video_done != 0;
        out.last_index = f.last_index;
        out.audio = f.audio;
        out.audio_frames = f.audio ? f.audio_frames : 0;
    }

private:
    Decoder(const GuidaVideoApi* api, GuidaVideoDecoder* h, const GuidaVideoInfo& info)
        : width(info.width),
          height(info.height),
          fps(info.fps),
          claimed_frames(info.claimed_frames),
          api_(api),
          h_(h),
          audio_(info.has_audio != 0) {}
    const GuidaVideoApi* api_;
    GuidaVideoDecoder* h_;
    bool audio_;
};

// ---- a clip opened ahead ----

// The clip that prepare_clip() asked for, until a control takes it over or it
// is dropped. Everything here runs on the loop's thread.
struct PreparedClip {
    std::string file;  // as resolved
    bool with_sound = false;
    uint64_t id = 0;
    bool tried = false;            // the open has run
    std::unique_ptr<Decoder> dec;  // null until then, and when the clip could not be opened
};

struct PreparedSlot {
    std::unique_ptr<PreparedClip> clip;
    uint64_t ids = 0;
};

PreparedSlot& prepared_slot() {
    static PreparedSlot* slot = new PreparedSlot();  // never destroyed: a clip left at the end is not closed then
    return *slot;
}

// Closes the prepared clip when it is `id` (0: whichever there is).
void discard_prepared(EventLoop* loop, uint64_t id = 0) {
    PreparedSlot& slot = prepared_slot();
    if (!slot.clip || (id && slot.clip->id != id)) return;
    std::unique_ptr<PreparedClip> p = std::move(slot.clip);
    if (!p->dec) return;
    p->dec.reset();
    release_decoder(loop);
}

// The prepared decoder when it is `file`, opened the way the control asks;
// any other prepared clip is dropped.
std::unique_ptr<Decoder> adopt_prepared(const std::string& file, bool want_audio, EventLoop* loop) {
    PreparedSlot& slot = prepared_slot();
    if (slot.clip && slot.clip->dec && slot.clip->file == file && slot.clip->with_sound == want_audio) {
        std::unique_ptr<Decoder> dec = std::move(slot.clip->dec);
        slot.clip.reset();
        return dec;
    }
    discard_prepared(loop);
    return nullptr;
}

}  // namespace

// ---- the control ----

struct VideoPlayer::Impl {
    explicit Impl(VideoPlayer& p) : self(p), alive(std::make_shared<Impl*>(this)) {}

    VideoPlayer& self;
    std::string file_name;
    std::unique_ptr<Decoder> dec;
    int16_t status = kStatusOk;
    bool open = false, playing = false, at_end = false;
    int64_t length = 0;  // frames; kUnknownLength until the end is found when the file gives none
    double fps = 0;
    int width = 0, height = 0;
    double base_sec = 0;     // clip time when playback started or stopped
    double start_clock = 0;  // loop clock when playback started
    double played_at = 0;    // loop clock of the last play command
    EventLoop* tick_loop = nullptr;
    EventLoop::Id tick_id = 0;
    Surface shown;
    int64_t shown_index = -1;
    int64_t next_needed = 0;       // first frame not yet taken from the decoder
    bool fresh = true;             // nothing taken since the last seek
    bool opening_picture = false;  // what is on show is the first picture, shown by the open before any play
    int64_t audio_fed = 0;         // next sound sample for the mixer
    int64_t last_tick_frame = -1;
    int32_t volume = kNormalVolume;
    int size_mode = 1;

    bool mixer_chosen = false;
    AudioMixer* mixer = nullptr;
    AudioMixer::VoiceId voice = 0;

    // Lets posted events find out that the control is gone.
    std::shared_ptr<Impl*> alive;

    // The loop of the control's form; none while the control is on no attached form.
    EventLoop* loop() const {
        Runtime* r = self.runtime();
        return r ? &r->loop() : nullptr;
    }
    double now() const {
        EventLoop* l = loop();
        return l ? l->now() : 0.0;
    }
    bool virtual_clock() const {
        EventLoop* l = loop();
        return l && l->is_virtual();
    }

    AudioMixer* the_mixer() {
        if (!mixer_chosen) {
            mixer_chosen = true;
            EventLoop* l = loop();
            if (l && !l->is_virtual()) use_mixer(&AudioMixer::shared());
        }
        return mixer;
    }
    void use_mixer(AudioMixer* m) {
        mixer_chosen = true;
        if (mixer && voice) mixer->remove_voice(voice);
        voice = 0;
        mixer = m;
        if (mixer) {
            voice = mixer->add_voice();
            apply_volume();
        }
    }
    void apply_volume() {
        if (mixer && voice) mixer->set_gain(voice, float(std::clamp(volume, 0, kMaxVolume)) / float(kNormalVolume));
    }
    void silence() {
        if (mixer && voice) mixer->stop(voice);
    }

    double clock_sec() const { return playing ? base_sec + (now() - start_clock) : base_sec; }

    int32_t position() const {
        if (!open) return 0;
        if (at_end) return int32_t(length);
        int64_t p = frame_at(clock_sec(), fps);
        return int32_t(std::clamp<int64_t>(p, 0, length - 1));
    }

    void cancel_tick() {
        if (tick_id && tick_loop && loop() == tick_loop) tick_loop->cancel(tick_id);
        tick_id = 0;
    }
    void schedule_tick(double at) {
        tick_loop = loop();
        if (!tick_loop) return;
        tick_id = tick_loop->schedule_at(at, [this] { tick(); });
    }

    void post(bool signal) {
        EventLoop* l = loop();
        if (!l) return;
        std::weak_ptr<Impl*> weak = alive;
        l->post([weak, signal] {
            auto a = weak.lock();
            if (!a) return;
            Impl* p = *a;
            std::function<void()> fn = signal ? p->self.Signal : p->self.Notify;
            // Only the true end reads as the end.
            if (!signal && p->position() == int32_t(p->open ? p->length : 0)) return;
            if (fn) fn();
        });
    }

    void autosize() {
        if (!open || size_mode == 2) return;
        self.Width = width * kTwipsPerPixel;
        self.Height = height * kTwipsPerPixel;
    }

    // Stops and joins the decoding thread.
    void drop_decoder() {
        if (!dec) return;
        dec.reset();
        release_decoder(loop());
    }

    void close() {
        cancel_tick();
        silence();
        drop_decoder();
        shown.reset();
        shown_index = -1;
        opening_picture = false;
        open = playing = at_end = false;
        length = 0;
        fps = 0;
        width = height = 0;
        base_sec = 0;
        status = kStatusOk;
        self.repaint();
    }

    void open_file() {
        close();
        std::string file = file_name.empty() ? std::string() : resolve_path(file_name);
        // The descriptor of the file checked here is what the decoder reads.
        int fd = file.empty() ? -1 : open_title_file(file);
        if (fd < 0) {
            status = kStatusNoFile;
            return;
        }
        std::string why_not;
        const GuidaVideoApi* api = acquire_decoder(why_not);
        if (!api) {
            ::close(fd);
            log::warn(log::Channel::media, "cannot play %s: %s", file.c_str(), why_not.c_str());
            status = kStatusNoDecoder;
            return;
        }
        AudioMixer* m = the_mixer();
        // A clip opened ahead for this file is taken over, decoding already.
        dec = adopt_prepared(file, m != nullptr, loop());
        const bool started = dec != nullptr;
        if (started) {
            ::close(fd);
            release_decoder(loop());  // the prepared clip holds the decoder for itself
        } else {
            int16_t st = kStatusNotAClip;
            dec = Decoder::open(api, fd, file, m != nullptr, st);
            if (!dec) {
                release_decoder(loop());
                status = st ? st : int16_t(kStatusNotAClip);
                return;
            }
        }
        status = kStatusOk;
        open = true;
        fps = dec->fps;
        width = dec->width;
        height = dec->height;
        length = dec->claimed_frames > 0 ? dec->claimed_frames : kUnknownLength;
        next_needed = 0;
        fresh = true;
        base_sec = 0;
        autosize();
        if (!started) dec->start();  // decodes ahead from frame 0
        show_first_picture();
    }

    // An open clip shows its first picture as soon as it is decoded (at once
    // when a clip opened ahead was taken over), before any play: a clip shown
    // right after its play has its first picture to paint.
    void show_first_picture() {
        tick_id = 0;
        if (!open || playing || shown || !dec) return;
        const bool virt = virtual_clock();
        Fetched got;
        dec->fetch(0, 0, 0, virt, true, got);
        if (got.surface) {
            shown = std::move(got.surface);
            shown_index = got.index;
            next_needed = got.index + 1;
            fresh = false;
            opening_picture = true;
            self.repaint();
            return;
        }
        if (got.video_done || virt) return;
        tick_loop = loop();
        if (tick_loop) tick_id = tick_loop->schedule_in(0.005, [this] { show_first_picture(); });
    }

    void play_from(double sec) {
        if (!open) return;
        cancel_tick();
        silence();
        bool was_playing = playing;
        int64_t target = std::clamp<int64_t>(frame_at(sec, fps), 0, length - 1);
        sec = std::clamp(sec, 0.0, double(target + 1) / fps);
        bool read_on =
            (shown && shown_index == target) || (target >= next_needed && target - next_needed <= kReadOnFrames);
        if (!read_on) {
            dec->seek(target);
            next_needed = target;
            fresh = true;
            // The open's first picture is not where the clip plays from: none until that one comes.
            if (opening_picture) {
                shown.reset();
                shown_index = -1;
                self.repaint();
            }
        }
        opening_picture = false;
        base_sec = sec;
        start_clock = played_at = now();
        playing = true;
        at_end = false;
        audio_fed = int64_t(std::llround(sec * kAudioRate));
        last_tick_frame = target - 1;
        apply_volume();
        schedule_tick(start_clock);
        if (!was_playing) post(false);
    }

    void halt() {
        if (!playing) return;
        base_sec = std::min(clock_sec(), (double(length) - 0.5) / fps);
        playing = false;
        cancel_tick();
        silence();
        post(false);
    }

    void finish() {
        cancel_tick();
        playing = false;
        at_end = true;
        base_sec = double(length) / fps;
        catch_up(real_now() + kCatchUpSeconds);
        // The voice plays out what it holds. The handler may close or reopen
        // the control: call a copy and touch nothing afterwards.
        std::function<void()> notify = self.Notify;
        if (notify) notify();
    }

    // A decoder that could not keep up (a busy machine, a real clock) still
    // brings the last picture on show after the end: taken as it comes, until
    // the decoder has no more pictures or kCatchUpSeconds have passed, without
    // holding up the loop.
    void catch_up(double give_up) {
        if (!dec || shown_index >= length - 1) return;
        Fetched got;
        dec->fetch(length - 1, 0, 0, false, false, got);
        if (got.surface) {
            shown = std::move(got.surface);
            shown_index = got.index;
            next_needed = got.index + 1;
            self.repaint();
        }
        if (shown_index >= length - 1 || got.video_done || real_now() > give_up || virtual_clock()) return;
        tick_loop = loop();
        if (tick_loop)
            tick_id = tick_loop->schedule_in(0.01, [this, give_up] {
                tick_id = 0;
                if (at_end) catch_up(give_up);
            });
    }

    void tick() {
        tick_id = 0;
        if (!playing || !dec) return;
        bool virt = virtual_clock();
        // Played with no picture on show: the clock holds (for a while) at the
        // start until the first picture comes, so that the clip starts from it,
        // none skipped, however long the loop took to come back here.
        const bool awaiting_first = !virt && !shown && now() - played_at < kFirstPictureWait;
        if (awaiting_first) start_clock = now();
        double sec = clock_sec();
        int64_t p = frame_at(sec, fps);
        if (p >= length) {
            finish();
            return;
        }
        AudioMixer* m = dec->has_audio() ? mixer : nullptr;
        int64_t audio_until = m ? int64_t(std::llround((sec + (virt ? 0.0 : kAudioLeadSeconds)) * kAudioRate)) : 0;
        if (m && !virt && int64_t(m->frames_queued(voice)) > int64_t(2 * kAudioLeadSeconds * kAudioRate))
            audio_until = audio_fed;  // the device lags behind: let it catch up
        if (awaiting_first) audio_until = audio_fed;
        Fetched got;
        dec->fetch(p, audio_fed, std::max(audio_until, audio_fed), virt, fresh, got);
        if (awaiting_first && !got.surface && !got.video_done) {
            schedule_tick(now() + 0.005);
            return;
        }
        if (got.surface) {
            shown = std::move(got.surface);
            shown_index = got.index;
            next_needed = got.index + 1;
            fresh = false;
            self.repaint();
        }
        if (m && got.audio_frames > 0) {
            m->queue(voice, got.audio, got.audio_frames);
            audio_fed += int64_t(got.audio_frames);
        }
        if (self.SignalFrame >= 0 && last_tick_frame < self.SignalFrame && p >= self.SignalFrame) post(true);
        last_tick_frame = p;
        if (got.video_done) {
            // The clip holds fewer pictures than it claimed: it ends after the last one.
            int64_t end = got.last_index >= 0 ? got.last_index + 1 : p;
            length = std::max<int64_t>(1, std::min(length, std::max(end, shown_index + 1)));
            if (p >= length) {
                finish();
                return;
            }
        }
        double next = start_clock + (double(p + 1) / fps - base_sec) - 1e-7;
        if (!virt && !got.surface && shown_index < p && !got.video_done) next = std::min(next, now() + 0.005);
        schedule_tick(std::max(next, now()));
    }
};

VideoPlayer::VideoPlayer(std::string name, int index)
    : Control(std::move(name), index), impl_(std::make_unique<Impl>(*this)) {}

VideoPlayer::~VideoPlayer() {
    impl_->cancel_tick();
    impl_->drop_decoder();
    if (impl_->mixer && impl_->voice) impl_->mixer->remove_voice(impl_->voice);
}

void VideoPlayer::set_FileName(const std::string& path) {
    impl_->file_name = path;
    if (path.empty()) impl_->close();
}
const std::string& VideoPlayer::FileName() const { return impl_->file_name; }

void VideoPlayer::set_Command(int code) {
    if (on_command) on_command(code);
    Impl& m = *impl_;
    switch (code) {
        case video_command::close:
            m.close();
            break;
        case video_command::open:
            m.open_file();
            break;
        case video_command::play:
            m.play_from(0);
            break;
        case video_command::pause:
        case video_command::stop:
            m.halt();
            break;
        case video_command::resume:
            if (m.open && !m.playing && !m.at_end) m.play_from(m.base_sec);
            break;
        case video_command::play_from:
            if (m.open) m.play_from(double(std::clamp<int64_t>(SeekFrame, 0, m.length - 1)) / m.fps);
            break;
        default:
            break;
    }
}

int16_t VideoPlayer::Status() const { return impl_->status; }
int32_t VideoPlayer::Position() const { return impl_->position(); }
int32_t VideoPlayer::Length() const { return impl_->open ? int32_t(impl_->length) : 0; }
int32_t VideoPlayer::Volume() const { return impl_->volume; }
void VideoPlayer::set_Volume(int32_t v) {
    impl_->volume = v;
    impl_->apply_volume();
}
int VideoPlayer::SizeMode() const { return impl_->size_mode; }
void VideoPlayer::set_SizeMode(int mode) {
    impl_->size_mode = mode;
    impl_->autosize();
    repaint();
}

bool VideoPlayer::is_open() const { return impl_->open; }
bool VideoPlayer::is_playing() const { return impl_->playing; }
double VideoPlayer::frame_rate() const { return impl_->fps; }
int VideoPlayer::clip_width() const { return impl_->width; }
int VideoPlayer::clip_height() const { return impl_->height; }
cairo_surface_t* VideoPlayer::frame_surface() const { return impl_->shown.get(); }
int32_t VideoPlayer::frame_shown() const { return int32_t(impl_->shown ? impl_->shown_index : -1); }

void VideoPlayer::use_mixer(AudioMixer* mixer) { impl_->use_mixer(mixer); }

void VideoPlayer::paint(cairo_t* cr) {
    Control::paint(cr);
    cairo_surface_t* s = impl_->shown.get();
    if (!s) return;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (impl_->size_mode == 2) {
        double cw = Width / double(kTwipsPerPixel), ch = Height / double(kTwipsPerPixel);
        if (cw <= 0 || ch <= 0 || w <= 0 || h <= 0) return;
        cairo_scale(cr, cw / w, ch / h);
    }
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// ---- the decoder module ----

namespace {
// A preload's hold ends when another decoder is chosen.
void drop_preload_hold(DecoderChoice& c) {
    if (!c.preload_hold) return;
    c.preload_hold = false;
    if (c.users > 0) --c.users;
}
}  // namespace

void set_video_decoder(const GuidaVideoApi* api) {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    drop_preload_hold(c);
    unload_module(c);
    c.chosen = c.linked = true;
    c.api = api;
    c.why_not.clear();
}

bool load_video_decoder(const std::string& path) {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    drop_preload_hold(c);
    unload_module(c);
    if (c.lib) return false;  // clips of the loaded module are still open
    c.chosen = true;
    c.linked = false;
    c.module = path;
    load_module(c);
    return c.api != nullptr;
}

void preload_video_decoder(const std::string& path) {
    DecoderChoice& c = choice();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.linked) return;  // the program's own decoder stays
        drop_preload_hold(c);
        unload_module(c);
        if (c.lib) return;  // clips of the module loaded before are open
        c.chosen = true;
        c.linked = false;
        c.api = nullptr;
        c.module = path;
        c.why_not.clear();
        c.preload_hold = true;
        ++c.users;
    }
    // An open that comes first loads the module itself; the thread then finds it loaded.
    std::thread([] {
        DecoderChoice& c = choice();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.preload_hold && !c.lib && c.why_not.empty() && !c.linked) load_module(c);
    }).detach();
}

void end_video_decoder_preload(EventLoop& loop) {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.preload_hold) return;
    c.preload_hold = false;
    if (!c.lib) {
        // Not loaded (it could not be, or not yet): nothing to unload later.
        if (c.users > 0) --c.users;
        return;
    }
    drop_user(c, &loop);
}

bool video_decoder_loaded() {
    DecoderChoice& c = choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.lib != nullptr;
}

namespace {
// Opens the prepared clip `id` on the loop once the module is loaded.
void open_prepared(EventLoop& loop, uint64_t id) {
    PreparedSlot& s = prepared_slot();
    if (!s.clip || s.clip->id != id || s.clip->tried) return;
    if (choice().loading) {
        // The module still loads on its thread: the loop goes on, and looks again soon.
        loop.schedule_in(0.005, [&loop, id] { open_prepared(loop, id); });
        return;
    }
    PreparedClip& c = *s.clip;
    c.tried = true;
    std::string why_not;
    const int fd = open_title_file(c.file);
    if (fd < 0) return;
    const GuidaVideoApi* api = acquire_decoder(why_not);
    if (!api) {
        ::close(fd);
        return;
    }
    int16_t status = 0;
    c.dec = Decoder::open(api, fd, c.file, c.with_sound, status);
    if (!c.dec) {
        release_decoder(&loop);
        return;
    }
    c.dec->start();
    if (c.with_sound) AudioMixer::shared();  // the sound device, which the control's open would open
}
}  // namespace

void prepare_clip(EventLoop& loop, const std::string& path) {
    discard_prepared(&loop);
    std::string file = path.empty() ? std::string() : resolve_path(path);
    if (file.empty() || !file_readable(file)) return;
    PreparedSlot& slot = prepared_slot();
    slot.clip = std::make_unique<PreparedClip>();
    PreparedClip& p = *slot.clip;
    p.file = file;
    // With sound when a control would play it: under a real clock (see
    // VideoPlayer::Impl::the_mixer).
    p.with_sound = !loop.is_virtual();
    p.id = ++slot.ids;
    // The module, when it is to be loaded, loads on a thread; the clip opens
    // on the loop, inside a wait, at no cost to it. (The open itself stays on
    // the loop: while a module loads no thread can be started, and the
    // decoder starts one.)
    load_module_on_thread();
    loop.post([&loop, id = p.id] { open_prepared(loop, id); });
    // Not taken in time: it goes (and the module with it when no clip uses it,
    // also when the clip never opened).
    loop.schedule_in(kPreparedClipLife, [&loop, id = p.id] {
        const PreparedSlot& s = prepared_slot();
        const bool never_opened = s.clip && s.clip->id == id && !s.clip->dec;
        discard_prepared(&loop, id);
        if (never_opened) release_unused_module(loop);
    });
}

void drop_prepared_clip(EventLoop* loop) { discard_prepared(loop); }

std::string default_video_module() {
    // Beside the running program, wherever it was started from.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return (exe.parent_path() / kModuleName).string();
}

}  // namespace platform
