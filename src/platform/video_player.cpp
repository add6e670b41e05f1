#include "platform/video_player.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/paths.h"
#include "platform/runtime.h"

namespace platform {

namespace {

constexpr double kDefaultFps = 25.0;
constexpr int kAudioRate = AudioMixer::kRate;
// Decoded pictures kept ahead of the clock: at most this many bytes, at least 2 and at most 8 pictures.
constexpr size_t kFrameQueueBytes = 64u * 1024 * 1024;
// Decoded sound kept ahead of the clock, in seconds.
constexpr double kAudioQueueSeconds = 3.0;
// Sound handed to the mixer ahead of the clock under a real clock.
constexpr double kAudioLeadSeconds = 0.25;
// Seconds after which opening a file gives up.
constexpr double kOpenTimeout = 5.0;
// Under the virtual clock a frame tick waits for the decoder at most this long (real seconds).
constexpr double kVirtualWaitLimit = 5.0;
// A play command within this many frames ahead of the decoder reads on instead of seeking.
constexpr int kReadOnFrames = 12;

double real_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Frame of a clip time; the small bias keeps exact frame times on their frame.
int64_t frame_at(double seconds, double fps) { return int64_t(std::floor(seconds * fps + 1e-5)); }

using Surface = std::shared_ptr<cairo_surface_t>;

Surface make_surface(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return Surface(s, cairo_surface_destroy);
}

struct Frame {
    int64_t index;
    Surface surface;
};

struct AudioChunk {
    int64_t start;                // first sample, at kAudioRate from the clip's origin
    std::vector<int16_t> stereo;  // interleaved
    int64_t end() const { return start + int64_t(stereo.size() / 2); }
};

// What one frame tick takes from the decoder.
struct Fetched {
    Surface surface;  // newest picture at or before the wanted frame; null when none came
    int64_t index = -1;
    bool video_done = false;  // no picture after the queue's last will come
    int64_t last_index = -1;  // highest frame delivered since the last seek, -1 when none
    std::vector<int16_t> audio;  // stereo samples from the asked start on
};

// Opens a clip and decodes it on a thread of its own into two bounded queues.
// The owner (the loop thread) asks for seeks and takes what is due.
class Decoder {
public:
    static std::unique_ptr<Decoder> open(const std::string& file, bool want_audio, int16_t& status);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    int width = 0, height = 0;
    double fps = kDefaultFps;
    int64_t claimed_frames = 0;  // 0: unknown
    bool has_audio() const { return aidx_ >= 0; }

    void start();
    // Drops what is queued and decodes on from `frame`.
    void seek(int64_t frame);
    // Takes the pictures up to `frame` and the sound [audio_from, audio_until).
    // With `wait`, first waits until both are decoded (or cannot come).
    // With `take_first`, the first picture queued is taken even when it lies
    // after `frame` (a seek that could not land before it).
    void fetch(int64_t frame, int64_t audio_from, int64_t audio_until, bool wait, bool take_first, Fetched& out);

private:
    Decoder() = default;
    void run();
    // Stage 0: by time stamp, back_seconds before the frame; 1: by time stamp
    // to the clip's start; 2: by byte to the file's start (when the format allows).
    void do_seek(int64_t frame, int stage, double back_seconds);
    void decode_packet(AVCodecContext* ctx, const AVPacket* pkt, bool video);
    void on_video(AVFrame* f);
    void on_audio(AVFrame* f);
    bool wait_for_room(bool video, std::unique_lock<std::mutex>& lock);
    bool resolved(int64_t frame, int64_t audio_until) const;
    bool stuck() const;
    static int interrupt(void* self);

    // Set up by open(), then used by the decoding thread only.
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* vdec_ = nullptr;
    AVCodecContext* adec_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* pkt_ = nullptr;
    int vidx_ = -1, aidx_ = -1;
    AVRational vtb_{1, 1};
    int64_t origin_pts_ = 0;   // video stream's first time stamp
    double origin_sec_ = 0;
    int64_t skip_before_ = 0;  // pictures before this frame are decoded but dropped (after a seek)
    int64_t last_seen_ = -1;   // last frame number given to a picture since the seek
    int64_t audio_next_ = -1;  // sample that continues the sound, -1 after a seek
    // A seek by time stamp may land after the key picture that the frame
    // needs (files without an index): it is tried again from further back.
    double seek_back_ = 0;     // seconds before the frame that the last seek aimed at
    int seek_stage_ = 0;
    bool reseek_ = false;
    uint64_t my_gen_ = 0;
    size_t frame_cap_ = 8;
    int64_t audio_cap_ = int64_t(kAudioQueueSeconds * kAudioRate);

    std::atomic<bool> abort_{false};
    double open_deadline_ = 0;  // real seconds, while opening

    // Shared with the owner, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_decoder_, wake_owner_;
    bool stop_ = false;
    bool seek_pending_ = false;
    int64_t seek_target_ = 0;
    uint64_t gen_ = 0;
    std::deque<Frame> frames_;
    std::deque<AudioChunk> audio_;
    int64_t audio_queued_ = 0;  // samples in audio_
    int64_t audio_end_ = 0;     // end of the sound decoded since the seek
    bool video_eof_ = false, audio_eof_ = false;
    int64_t last_pushed_ = -1;
    int waiting_for_ = 0;  // 1 video room, 2 audio room, 0 not waiting

    std::thread thread_;
};

int Decoder::interrupt(void* p) {
    auto* d = static_cast<Decoder*>(p);
    if (d->abort_.load()) return 1;
    return d->open_deadline_ > 0 && real_now() > d->open_deadline_ ? 1 : 0;
}

std::unique_ptr<Decoder> Decoder::open(const std::string& file, bool want_audio, int16_t& status) {
    std::unique_ptr<Decoder> d(new Decoder());
    status = VideoPlayer::kStatusNotAClip;
    d->fmt_ = avformat_alloc_context();
    if (!d->fmt_) return nullptr;
    d->fmt_->interrupt_callback.callback = &Decoder::interrupt;
    d->fmt_->interrupt_callback.opaque = d.get();
    d->open_deadline_ = real_now() + kOpenTimeout;
    if (avformat_open_input(&d->fmt_, file.c_str(), nullptr, nullptr) < 0) return nullptr;  // frees fmt_
    if (avformat_find_stream_info(d->fmt_, nullptr) < 0) return nullptr;
    d->open_deadline_ = 0;

    status = VideoPlayer::kStatusNoVideo;
    d->vidx_ = av_find_best_stream(d->fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d->vidx_ < 0) return nullptr;
    AVStream* vst = d->fmt_->streams[d->vidx_];
    const AVCodecParameters* vp = vst->codecpar;
    status = VideoPlayer::kStatusTooLarge;
    if (vp->width <= 0 || vp->height <= 0 || vp->width > VideoPlayer::kMaxSide || vp->height > VideoPlayer::kMaxSide ||
        int64_t(vp->width) * vp->height > VideoPlayer::kMaxPixels)
        return nullptr;
    status = VideoPlayer::kStatusNotAClip;
    if (vst->time_base.num <= 0 || vst->time_base.den <= 0) return nullptr;
    d->vtb_ = vst->time_base;
    d->width = vp->width;
    d->height = vp->height;

    status = VideoPlayer::kStatusNoDecoder;
    const AVCodec* vc = avcodec_find_decoder(vp->codec_id);
    if (!vc) return nullptr;
    d->vdec_ = avcodec_alloc_context3(vc);
    if (!d->vdec_ || avcodec_parameters_to_context(d->vdec_, vp) < 0) return nullptr;
    d->vdec_->thread_count = 1;
    d->vdec_->max_pixels = VideoPlayer::kMaxPixels;  // also bounds size changes inside the stream
    if (avcodec_open2(d->vdec_, vc, nullptr) < 0) return nullptr;

    // Frame rate: the average, else the base rate, else 25; nothing senseless.
    AVRational r = vst->avg_frame_rate;
    if (r.num <= 0 || r.den <= 0) r = vst->r_frame_rate;
    double fps = (r.num > 0 && r.den > 0) ? av_q2d(r) : 0.0;
    d->fps = (fps >= 1.0 && fps <= 240.0) ? fps : kDefaultFps;

    d->origin_pts_ = vst->start_time != AV_NOPTS_VALUE ? vst->start_time : 0;
    d->origin_sec_ = double(d->origin_pts_) * av_q2d(d->vtb_);
    if (vst->nb_frames > 0)
        d->claimed_frames = vst->nb_frames;
    else if (vst->duration != AV_NOPTS_VALUE && vst->duration > 0)
        d->claimed_frames = std::llround(double(vst->duration) * av_q2d(d->vtb_) * d->fps);
    else if (d->fmt_->duration != AV_NOPTS_VALUE && d->fmt_->duration > 0)
        d->claimed_frames = std::llround(double(d->fmt_->duration) / AV_TIME_BASE * d->fps);
    if (d->claimed_frames < 0 || d->claimed_frames >= VideoPlayer::kUnknownLength) d->claimed_frames = 0;

    size_t frame_bytes = size_t(d->width) * size_t(d->height) * 4;
    d->frame_cap_ = std::clamp<size_t>(kFrameQueueBytes / std::max<size_t>(frame_bytes, 1), 2, 8);

    // Sound, when asked for and usable; a clip without it plays silent.
    if (want_audio) {
        int aidx = av_find_best_stream(d->fmt_, AVMEDIA_TYPE_AUDIO, -1, d->vidx_, nullptr, 0);
        const AVCodecParameters* ap = aidx >= 0 ? d->fmt_->streams[aidx]->codecpar : nullptr;
        const AVCodec* ac = ap ? avcodec_find_decoder(ap->codec_id) : nullptr;
        if (ac && ap->sample_rate > 0 && ap->sample_rate <= 384000 && ap->ch_layout.nb_channels > 0 &&
            ap->ch_layout.nb_channels <= 64) {
            d->adec_ = avcodec_alloc_context3(ac);
            bool ok = d->adec_ && avcodec_parameters_to_context(d->adec_, ap) >= 0;
            if (ok) d->adec_->thread_count = 1;
            ok = ok && avcodec_open2(d->adec_, ac, nullptr) >= 0;
            if (ok) {
                AVChannelLayout in_layout;
                if (d->adec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                    av_channel_layout_default(&in_layout, d->adec_->ch_layout.nb_channels);
                else
                    ok = av_channel_layout_copy(&in_layout, &d->adec_->ch_layout) >= 0;
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                ok = ok && swr_alloc_set_opts2(&d->swr_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &in_layout,
                                               d->adec_->sample_fmt, d->adec_->sample_rate, 0, nullptr) >= 0;
                ok = ok && swr_init(d->swr_) >= 0;
                av_channel_layout_uninit(&in_layout);
            }
            if (ok) {
                d->aidx_ = aidx;
            } else {
                avcodec_free_context(&d->adec_);
                swr_free(&d->swr_);
            }
        }
    }
    d->frame_ = av_frame_alloc();
    d->pkt_ = av_packet_alloc();
    if (!d->frame_ || !d->pkt_) return nullptr;
    for (unsigned i = 0; i < d->fmt_->nb_streams; ++i)
        if (int(i) != d->vidx_ && int(i) != d->aidx_) d->fmt_->streams[i]->discard = AVDISCARD_ALL;
    status = VideoPlayer::kStatusOk;
    return d;
}

Decoder::~Decoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    abort_ = true;
    wake_decoder_.notify_all();
    if (thread_.joinable()) thread_.join();
    av_packet_free(&pkt_);
    av_frame_free(&frame_);
    sws_freeContext(sws_);
    swr_free(&swr_);
    avcodec_free_context(&vdec_);
    avcodec_free_context(&adec_);
    avformat_close_input(&fmt_);
}

void Decoder::start() { thread_ = std::thread([this] { run(); }); }

void Decoder::seek(int64_t frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seek_pending_ = true;
        seek_target_ = frame;
        ++gen_;
        frames_.clear();
        audio_.clear();
        audio_queued_ = 0;
        audio_end_ = int64_t(std::llround(double(frame) / fps * kAudioRate));
        video_eof_ = audio_eof_ = false;
        last_pushed_ = -1;
    }
    wake_decoder_.notify_all();
}

bool Decoder::stuck() const {
    return (waiting_for_ == 1 && frames_.size() >= frame_cap_) || (waiting_for_ == 2 && audio_queued_ >= audio_cap_);
}

bool Decoder::resolved(int64_t frame, int64_t audio_until) const {
    if (seek_pending_) return false;
    bool video = video_eof_ || last_pushed_ >= frame;
    bool audio = aidx_ < 0 || audio_eof_ || audio_end_ >= audio_until;
    return video && audio;
}

void Decoder::fetch(int64_t frame, int64_t audio_from, int64_t audio_until, bool wait, bool take_first,
                    Fetched& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    double give_up = real_now() + kVirtualWaitLimit;
    for (;;) {
        bool took = false;
        while (!frames_.empty() && frames_.front().index <= frame) {
            out.surface = std::move(frames_.front().surface);
            out.index = frames_.front().index;
            frames_.pop_front();
            took = true;
        }
        while (!audio_.empty() && audio_from < audio_until) {
            AudioChunk& c = audio_.front();
            if (c.end() <= audio_from) {
                audio_queued_ -= int64_t(c.stereo.size() / 2);
                audio_.pop_front();
                took = true;
                continue;
            }
            if (c.start > audio_from) {  // a gap in the sound: silence
                int64_t n = std::min(c.start, audio_until) - audio_from;
                out.audio.insert(out.audio.end(), size_t(n) * 2, 0);
                audio_from += n;
                continue;
            }
            int64_t n = std::min(c.end(), audio_until) - audio_from;
            auto first = c.stereo.begin() + std::ptrdiff_t((audio_from - c.start) * 2);
            out.audio.insert(out.audio.end(), first, first + std::ptrdiff_t(n * 2));
            audio_from += n;
            if (audio_from >= c.end()) {
                audio_queued_ -= int64_t(c.stereo.size() / 2);
                audio_.pop_front();
                took = true;
            }
        }
        if (!took && take_first && !out.surface && !frames_.empty() && !seek_pending_) {
            out.surface = std::move(frames_.front().surface);
            out.index = frames_.front().index;
            frames_.pop_front();
            took = true;
        }
        if (took) wake_decoder_.notify_all();
        if (!wait || resolved(frame, audio_until) || stuck() || real_now() > give_up) break;
        wake_owner_.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (!seek_pending_) {
        out.video_done = video_eof_ && frames_.empty();
        out.last_index = last_pushed_;
    }
}

bool Decoder::wait_for_room(bool video, std::unique_lock<std::mutex>& lock) {
    auto full = [&] { return video ? frames_.size() >= frame_cap_ : audio_queued_ >= audio_cap_; };
    while (!stop_ && !seek_pending_ && full()) {
        waiting_for_ = video ? 1 : 2;
        wake_owner_.notify_all();
        wake_decoder_.wait(lock);
    }
    waiting_for_ = 0;
    return !stop_ && !seek_pending_ && gen_ == my_gen_;
}

void Decoder::on_video(AVFrame* f) {
    int64_t ts = f->best_effort_timestamp;
    int64_t index;
    if (ts != AV_NOPTS_VALUE) {
        double seconds = double(ts - origin_pts_) * av_q2d(vtb_);
        index = std::isfinite(seconds) ? int64_t(std::llround(seconds * fps)) : last_seen_ + 1;
        if (last_seen_ >= 0 && index == last_seen_) return;  // a second picture in the same frame slot
    } else {
        index = last_seen_ >= 0 ? last_seen_ + 1 : skip_before_;
    }
    if (last_seen_ >= 0 && index < last_seen_) index = last_seen_ + 1;  // time stamps going back
    if (index < 0) index = 0;
    if (last_seen_ < 0 && index > skip_before_ && seek_stage_ < 2) {
        reseek_ = true;  // landed after the frame: from further back
        return;
    }
    last_seen_ = index;
    if (index < skip_before_) return;
    if (f->width <= 0 || f->height <= 0 || f->width > VideoPlayer::kMaxSide || f->height > VideoPlayer::kMaxSide)
        return;
    sws_ = sws_getCachedContext(sws_, f->width, f->height, AVPixelFormat(f->format), width, height, AV_PIX_FMT_RGB32,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return;
    Surface s = make_surface(width, height);
    if (!s) return;
    cairo_surface_flush(s.get());
    uint8_t* dst[4] = {cairo_image_surface_get_data(s.get()), nullptr, nullptr, nullptr};
    int dst_stride[4] = {cairo_image_surface_get_stride(s.get()), 0, 0, 0};
    if (sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dst_stride) <= 0) return;
    cairo_surface_mark_dirty(s.get());

    std::unique_lock<std::mutex> lock(mutex_);
    if (!wait_for_room(true, lock)) return;
    frames_.push_back({index, std::move(s)});
    last_pushed_ = std::max(last_pushed_, index);
    wake_owner_.notify_all();
}

void Decoder::on_audio(AVFrame* f) {
    if (f->nb_samples <= 0 || f->nb_samples > 1 << 20) return;
    int64_t start = audio_next_;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
        AVRational atb = fmt_->streams[aidx_]->time_base;
        double seconds = double(f->best_effort_timestamp) * av_q2d(atb) - origin_sec_;
        if (std::isfinite(seconds)) {
            int64_t by_time = int64_t(std::llround(seconds * kAudioRate));
            // Follow the time stamps only across a real jump; small jitter keeps the sound whole.
            if (start < 0 || std::llabs(by_time - start) > kAudioRate / 10) start = by_time;
        }
    }
    if (start < 0) start = 0;
    int out_max = swr_get_out_samples(swr_, f->nb_samples);
    if (out_max <= 0) return;
    AudioChunk c;
    c.start = start;
    c.stereo.resize(size_t(out_max) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(c.stereo.data())};
    int got = swr_convert(swr_, out, out_max, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    c.stereo.resize(size_t(got) * 2);
    audio_next_ = c.end();

    std::unique_lock<std::mutex> lock(mutex_);
    if (!wait_for_room(false, lock)) return;
    audio_queued_ += got;
    audio_end_ = std::max(audio_end_, c.end());
    audio_.push_back(std::move(c));
    wake_owner_.notify_all();
}

void Decoder::decode_packet(AVCodecContext* ctx, const AVPacket* pkt, bool video) {
    if (avcodec_send_packet(ctx, pkt) < 0 && pkt) return;  // a damaged packet: skip it
    for (;;) {
        int rc = avcodec_receive_frame(ctx, frame_);
        if (rc < 0) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_ || seek_pending_) {
                av_frame_unref(frame_);
                return;
            }
        }
        if (video)
            on_video(frame_);
        else
            on_audio(frame_);
        av_frame_unref(frame_);
        if (reseek_) return;
    }
}

void Decoder::do_seek(int64_t frame, int stage, double back_seconds) {
    double at = double(frame) / fps - back_seconds;
    if (stage == 0 && at <= 0) stage = 1;
    seek_back_ = back_seconds;
    seek_stage_ = stage;
    bool ok = false;
    if (stage == 0) {
        int64_t ts = origin_pts_ + int64_t(std::llround(at / av_q2d(vtb_)));
        ok = av_seek_frame(fmt_, vidx_, ts, AVSEEK_FLAG_BACKWARD) >= 0;
        if (!ok) seek_stage_ = 1;
    }
    if (seek_stage_ == 1) {
        ok = av_seek_frame(fmt_, vidx_, origin_pts_, AVSEEK_FLAG_BACKWARD) >= 0;
        if (!ok) seek_stage_ = 2;
    }
    if (seek_stage_ == 2 && !(fmt_->iformat->flags & AVFMT_NO_BYTE_SEEK)) av_seek_frame(fmt_, -1, 0, AVSEEK_FLAG_BYTE);
    avcodec_flush_buffers(vdec_);
    if (adec_) {
        avcodec_flush_buffers(adec_);
        swr_close(swr_);
        swr_init(swr_);
    }
    skip_before_ = frame;
    last_seen_ = -1;
    audio_next_ = -1;
    reseek_ = false;
}

void Decoder::run() {
    bool flushed = false;  // the end of the file was reached and the decoders drained
    int retries = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_ && !seek_pending_ && flushed) wake_decoder_.wait(lock);
            if (stop_) return;
            if (seek_pending_) {
                seek_pending_ = false;
                my_gen_ = gen_;
                int64_t target = seek_target_;
                lock.unlock();
                do_seek(target, 0, 0);
                flushed = false;
                continue;
            }
        }
        if (reseek_) {
            {
                // The sound read since the seek belongs to the wrong place.
                std::lock_guard<std::mutex> lock(mutex_);
                if (gen_ == my_gen_ && !seek_pending_) {
                    audio_.clear();
                    audio_queued_ = 0;
                    audio_end_ = int64_t(std::llround(double(skip_before_) / fps * kAudioRate));
                }
            }
            if (seek_stage_ == 0)
                do_seek(skip_before_, 0, seek_back_ > 0 ? seek_back_ * 2 : 0.5);
            else
                do_seek(skip_before_, 2, 0);
            flushed = false;
            continue;
        }
        int rc = av_read_frame(fmt_, pkt_);
        if (rc == AVERROR(EAGAIN) && ++retries < 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        retries = 0;
        if (rc < 0) {  // the end, or a file that cannot be read further
            decode_packet(vdec_, nullptr, true);
            if (adec_) decode_packet(adec_, nullptr, false);
            // No picture since the seek (it landed after the last key picture): from further back.
            if (last_seen_ < 0 && seek_stage_ < 2 && !abort_) reseek_ = true;
            if (reseek_) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            if (!seek_pending_ && gen_ == my_gen_) {
                video_eof_ = audio_eof_ = true;
                wake_owner_.notify_all();
            }
            flushed = true;
            continue;
        }
        if (pkt_->stream_index == vidx_)
            decode_packet(vdec_, pkt_, true);
        else if (pkt_->stream_index == aidx_ && adec_)
            decode_packet(adec_, pkt_, false);
        av_packet_unref(pkt_);
    }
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
    EventLoop* tick_loop = nullptr;
    EventLoop::Id tick_id = 0;
    Surface shown;
    int64_t shown_index = -1;
    int64_t next_needed = 0;  // first frame not yet taken from the decoder
    bool fresh = true;        // nothing taken since the last seek
    int64_t audio_fed = 0;    // next sound sample for the mixer
    int64_t last_tick_frame = -1;
    int32_t volume = kNormalVolume;
    int size_mode = 1;
    double last_press = -1;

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

    void close() {
        cancel_tick();
        silence();
        dec.reset();  // stops and joins the decoding thread
        shown.reset();
        shown_index = -1;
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
        std::error_code ec;
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
            status = kStatusNoFile;
            return;
        }
        // Files from the title are untrusted: FFmpeg's notes on damaged streams
        // are not errors of the program.
        static const bool quiet = [] {
            if (av_log_get_level() > AV_LOG_FATAL) av_log_set_level(AV_LOG_FATAL);
            return true;
        }();
        (void)quiet;
        int16_t st = kStatusNotAClip;
        AudioMixer* m = the_mixer();
        dec = Decoder::open(file, m != nullptr, st);
        if (!dec) {
            status = st ? st : int16_t(kStatusNotAClip);
            return;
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
        dec->start();  // decodes ahead from frame 0
    }

    void play_from(double sec) {
        if (!open) return;
        cancel_tick();
        silence();
        bool was_playing = playing;
        int64_t target = std::clamp<int64_t>(frame_at(sec, fps), 0, length - 1);
        sec = std::clamp(sec, 0.0, double(target + 1) / fps);
        bool read_on = (shown && shown_index == target) || (target >= next_needed && target - next_needed <= kReadOnFrames);
        if (!read_on) {
            dec->seek(target);
            next_needed = target;
            fresh = true;
        }
        base_sec = sec;
        start_clock = now();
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
        catch_up(real_now() + 1.0);
        // The voice plays out what it holds. The handler may close or reopen
        // the control: call a copy and touch nothing afterwards.
        std::function<void()> notify = self.Notify;
        if (notify) notify();
    }

    // A decoder that could not keep up (a busy machine, a real clock) still
    // brings the last picture on show after the end: taken as it comes, for
    // at most a second, without holding up the loop.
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
        if (tick_loop) tick_id = tick_loop->schedule_in(0.01, [this, give_up] {
            tick_id = 0;
            if (at_end) catch_up(give_up);
        });
    }

    void tick() {
        tick_id = 0;
        if (!playing || !dec) return;
        double sec = clock_sec();
        int64_t p = frame_at(sec, fps);
        if (p >= length) {
            finish();
            return;
        }
        bool virt = virtual_clock();
        AudioMixer* m = dec->has_audio() ? mixer : nullptr;
        int64_t audio_until = m ? int64_t(std::llround((sec + (virt ? 0.0 : kAudioLeadSeconds)) * kAudioRate)) : 0;
        if (m && !virt && int64_t(m->frames_queued(voice)) > int64_t(2 * kAudioLeadSeconds * kAudioRate))
            audio_until = audio_fed;  // the device lags behind: let it catch up
        Fetched got;
        dec->fetch(p, audio_fed, std::max(audio_until, audio_fed), virt, fresh, got);
        if (got.surface) {
            shown = std::move(got.surface);
            shown_index = got.index;
            next_needed = got.index + 1;
            fresh = false;
            self.repaint();
        }
        if (m && !got.audio.empty()) {
            m->queue(voice, got.audio.data(), got.audio.size() / 2);
            audio_fed += int64_t(got.audio.size() / 2);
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
    impl_->dec.reset();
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
        case 1:
            m.close();
            break;
        case 3:
            m.open_file();
            break;
        case 8:
            m.play_from(0);
            break;
        case 6:
        case 11:
            m.halt();
            break;
        case 7:
            if (m.open && !m.playing && !m.at_end) m.play_from(m.base_sec);
            break;
        case 16:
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

void VideoPlayer::on_pointer_button(bool down, int button, double, double) {
    if (!down || button != kLeftButton) return;
    double t = impl_->now();
    bool twice = impl_->last_press >= 0 && t - impl_->last_press <= 0.5;
    impl_->last_press = twice ? -1 : t;
    if (twice && Enabled && DblClick) DblClick();
}

}  // namespace platform
