// The clip decoder (FFmpeg) behind VideoPlayer: built as the module
// guida_ffmpeg.so, which the program loads on the first open of a clip, and
// as a static library for the programs that link it themselves. Only
// guida_video_decoder_api() is seen from outside.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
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

#include "platform/video_decoder_api.h"

namespace {

// The containers a clip may come in (.avi, .mpg and their usual relatives).
constexpr const char* kClipFormats =
    "avi,mpeg,mpegts,mpegvideo,m4v,h261,h263,h264,hevc,mov,mp4,m4a,3gp,3g2,mj2,asf,matroska,webm,flv,ogg,mjpeg,"
    "yuv4mpegpipe,wav";

constexpr double kDefaultFps = 25.0;
// Decoded pictures kept ahead of the clock: at most this many bytes, at least 2 and at most 8 pictures.
constexpr size_t kFrameQueueBytes = 64u * 1024 * 1024;
// Decoded sound kept ahead of the clock, in seconds.
constexpr double kAudioQueueSeconds = 3.0;
// Seconds after which opening a file gives up.
constexpr double kOpenTimeout = 5.0;
// Under the virtual clock a frame tick waits for the decoder at most this long (real seconds).
constexpr double kVirtualWaitLimit = 5.0;

double real_now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A clip claiming this many frames or more gives no usable length.
constexpr int64_t kUnknownLength = 0x7FFFFFFF;

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// swscale's vector code converts a row in whole groups of pixels (16 at a
// time on x86) and writes the last group whole, up to 60 bytes past the end
// of a row of width * 4 bytes; on the last row that is past the end of the
// picture. So a picture's rows are padded to whole groups of 32 pixels (room
// for wider vectors too): every write of the converter stays inside its row.
constexpr int kRowAlignBytes = 32 * 4;
const cairo_user_data_key_t kPixelsKey{};

// An RGB24 picture whose pixels are freed with the surface. The pixels come
// from the C library, not from FFmpeg: the surface may outlive this module.
Surface make_surface(int w, int h) {
    int stride = (w * 4 + kRowAlignBytes - 1) / kRowAlignBytes * kRowAlignBytes;
    if (stride < cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w)) return nullptr;
    void* pixels = std::aligned_alloc(kRowAlignBytes, size_t(stride) * size_t(h));
    if (!pixels) return nullptr;
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, w, h, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kPixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        std::free(pixels);
        return nullptr;
    }
    return Surface(s);
}

struct Frame {
    int64_t index;
    Surface surface;
};

struct AudioChunk {
    int64_t start;                // first sample, at the sound rate from the clip's origin
    std::vector<int16_t> stereo;  // interleaved
    int64_t end() const { return start + int64_t(stereo.size() / 2); }
};

// What one frame tick takes from the decoder.
struct Fetched {
    Surface surface;  // newest picture at or before the wanted frame; null when none came
    int64_t index = -1;
    bool video_done = false;     // no picture after the queue's last will come
    int64_t last_index = -1;     // highest frame delivered since the last seek, -1 when none
    std::vector<int16_t> audio;  // stereo samples from the asked start on
};

// Opens a clip and decodes it on a thread of its own into two bounded queues.
// The owner (the loop thread) asks for seeks and takes what is due.
class Decoder {
public:
    // Reads the clip from `fd` alone, and closes it (also when the open fails).
    static std::unique_ptr<Decoder> open(int fd, const std::string& name, bool want_audio, int audio_rate,
                                         int16_t& status);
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
    // Sets the resampler up for sound of this kind (replacing the one there
    // was); false, and none, when it cannot convert it.
    bool set_up_resampler(const AVChannelLayout& layout, int format, int rate);
    bool wait_for_room(bool video, std::unique_lock<std::mutex>& lock);
    bool resolved(int64_t frame, int64_t audio_until) const;
    bool stuck() const;
    static int interrupt(void* self);
    static int read_file(void* self, uint8_t* buf, int size);
    static int64_t seek_file(void* self, int64_t offset, int whence);

    // Set up by open(), then used by the decoding thread only.
    int fd_ = -1;                // the clip, read through pb_ and nothing else
    AVIOContext* pb_ = nullptr;  // FFmpeg's reader over fd_
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* vdec_ = nullptr;
    AVCodecContext* adec_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    // The sound the resampler was last set up for: a stream may change its
    // channels, sample format or rate from one frame to the next.
    AVChannelLayout swr_layout_{};
    int swr_format_ = -1;
    int swr_rate_ = 0;
    AVFrame* frame_ = nullptr;
    AVPacket* pkt_ = nullptr;
    int vidx_ = -1, aidx_ = -1;
    AVRational vtb_{1, 1};
    int64_t origin_pts_ = 0;  // video stream's first time stamp
    double origin_sec_ = 0;
    int64_t skip_before_ = 0;  // pictures before this frame are decoded but dropped (after a seek)
    int64_t last_seen_ = -1;   // last frame number given to a picture since the seek
    int64_t audio_next_ = -1;  // sample that continues the sound, -1 after a seek
    // A seek by time stamp may land after the key picture that the frame
    // needs (files without an index): it is tried again from further back.
    double seek_back_ = 0;  // seconds before the frame that the last seek aimed at
    int seek_stage_ = 0;
    bool reseek_ = false;
    uint64_t my_gen_ = 0;
    size_t frame_cap_ = 8;
    int audio_rate_ = 44100;
    int64_t audio_cap_ = 0;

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

int Decoder::read_file(void* p, uint8_t* buf, int size) {
    const int fd = static_cast<Decoder*>(p)->fd_;
    ssize_t n;
    do {
        n = ::read(fd, buf, size_t(std::max(size, 0)));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    return n == 0 ? AVERROR_EOF : int(n);
}

int64_t Decoder::seek_file(void* p, int64_t offset, int whence) {
    const int fd = static_cast<Decoder*>(p)->fd_;
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, off_t(offset), whence);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

std::unique_ptr<Decoder> Decoder::open(int fd, const std::string& name, bool want_audio, int audio_rate,
                                       int16_t& status) {
    std::unique_ptr<Decoder> d(new Decoder());
    d->fd_ = fd;
    d->audio_rate_ = std::clamp(audio_rate, 8000, 192000);
    d->audio_cap_ = int64_t(kAudioQueueSeconds * d->audio_rate_);
    status = GUIDA_VIDEO_NOT_A_CLIP;
    // The clip is read from the descriptor its owner opened and checked: no
    // name is opened again, so nothing can take its place in between.
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::lseek(fd, 0, SEEK_SET) != 0) return nullptr;
    constexpr int kReadBuffer = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBuffer));
    if (!buffer) return nullptr;
    d->pb_ = avio_alloc_context(buffer, kReadBuffer, 0, d.get(), &Decoder::read_file, nullptr, &Decoder::seek_file);
    if (!d->pb_) {
        av_free(buffer);
        return nullptr;
    }
    d->fmt_ = avformat_alloc_context();
    if (!d->fmt_) return nullptr;
    d->fmt_->pb = d->pb_;
    d->fmt_->interrupt_callback.callback = &Decoder::interrupt;
    d->fmt_->interrupt_callback.opaque = d.get();
    d->open_deadline_ = real_now() + kOpenTimeout;
    // A clip is one local file in a container of clips: no playlist or
    // concatenation format that would open further files or addresses.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kClipFormats, 0);
    // The name only helps to tell the container.
    const int opened = avformat_open_input(&d->fmt_, name.c_str(), nullptr, &options);  // frees fmt_ on failure
    av_dict_free(&options);
    if (opened < 0) return nullptr;
    if (avformat_find_stream_info(d->fmt_, nullptr) < 0) return nullptr;
    d->open_deadline_ = 0;

    status = GUIDA_VIDEO_NO_VIDEO;
    d->vidx_ = av_find_best_stream(d->fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d->vidx_ < 0) return nullptr;
    AVStream* vst = d->fmt_->streams[d->vidx_];
    const AVCodecParameters* vp = vst->codecpar;
    status = GUIDA_VIDEO_TOO_LARGE;
    if (vp->width <= 0 || vp->height <= 0 || vp->width > GUIDA_VIDEO_MAX_SIDE || vp->height > GUIDA_VIDEO_MAX_SIDE ||
        int64_t(vp->width) * vp->height > GUIDA_VIDEO_MAX_PIXELS)
        return nullptr;
    status = GUIDA_VIDEO_NOT_A_CLIP;
    if (vst->time_base.num <= 0 || vst->time_base.den <= 0) return nullptr;
    d->vtb_ = vst->time_base;
    d->width = vp->width;
    d->height = vp->height;

    status = GUIDA_VIDEO_NO_DECODER;
    const AVCodec* vc = avcodec_find_decoder(vp->codec_id);
    if (!vc) return nullptr;
    d->vdec_ = avcodec_alloc_context3(vc);
    if (!d->vdec_ || avcodec_parameters_to_context(d->vdec_, vp) < 0) return nullptr;
    d->vdec_->thread_count = 1;
    d->vdec_->max_pixels = GUIDA_VIDEO_MAX_PIXELS;  // also bounds size changes inside the stream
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
    if (d->claimed_frames < 0 || d->claimed_frames >= kUnknownLength) d->claimed_frames = 0;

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
            ok = ok && d->set_up_resampler(d->adec_->ch_layout, d->adec_->sample_fmt, d->adec_->sample_rate);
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
    status = GUIDA_VIDEO_OK;
    return d;
}

bool Decoder::set_up_resampler(const AVChannelLayout& layout, int format, int rate) {
    swr_free(&swr_);
    // Remembered as asked, so that a kind that cannot be converted is tried once.
    av_channel_layout_uninit(&swr_layout_);
    swr_format_ = format;
    swr_rate_ = rate;
    if (av_channel_layout_copy(&swr_layout_, &layout) < 0) {
        swr_format_ = -1;
        return false;
    }
    const int channels = layout.nb_channels;
    if (channels <= 0 || channels > 64 || rate <= 0 || rate > 384000 || format < 0 || format >= AV_SAMPLE_FMT_NB)
        return false;
    AVChannelLayout in_layout{};
    bool ok = true;
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in_layout, channels);
    else
        ok = av_channel_layout_copy(&in_layout, &layout) >= 0;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    ok = ok && swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, audio_rate_, &in_layout, AVSampleFormat(format),
                                   rate, 0, nullptr) >= 0;
    ok = ok && swr_init(swr_) >= 0;
    av_channel_layout_uninit(&in_layout);
    if (!ok) swr_free(&swr_);
    return ok;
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
    av_channel_layout_uninit(&swr_layout_);
    avcodec_free_context(&vdec_);
    avcodec_free_context(&adec_);
    avformat_close_input(&fmt_);
    if (pb_) av_freep(&pb_->buffer);
    avio_context_free(&pb_);
    if (fd_ >= 0) ::close(fd_);
}

void Decoder::start() {
    thread_ = std::thread([this] { run(); });
}

void Decoder::seek(int64_t frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seek_pending_ = true;
        seek_target_ = frame;
        ++gen_;
        frames_.clear();
        audio_.clear();
        audio_queued_ = 0;
        audio_end_ = int64_t(std::llround(double(frame) / fps * audio_rate_));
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

void Decoder::fetch(int64_t frame, int64_t audio_from, int64_t audio_until, bool wait, bool take_first, Fetched& out) {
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
    if (f->width <= 0 || f->height <= 0 || f->width > GUIDA_VIDEO_MAX_SIDE || f->height > GUIDA_VIDEO_MAX_SIDE) return;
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
            int64_t by_time = int64_t(std::llround(seconds * audio_rate_));
            // Follow the time stamps only across a real jump; small jitter keeps the sound whole.
            if (start < 0 || std::llabs(by_time - start) > audio_rate_ / 10) start = by_time;
        }
    }
    if (start < 0) start = 0;
    if ((f->format != swr_format_ || f->sample_rate != swr_rate_ ||
         av_channel_layout_compare(&f->ch_layout, &swr_layout_) != 0) &&
        !set_up_resampler(f->ch_layout, f->format, f->sample_rate))
        return;
    if (!swr_) return;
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
        if (swr_) {
            swr_close(swr_);
            if (swr_init(swr_) < 0) swr_free(&swr_);
        }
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
                    audio_end_ = int64_t(std::llround(double(skip_before_) / fps * audio_rate_));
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

// ---- the C interface ----

struct GuidaVideoDecoder {
    std::unique_ptr<Decoder> dec;
    std::vector<int16_t> audio;  // what the last fetch gave
};

namespace {

GuidaVideoDecoder* api_open(int fd, const char* name, int want_audio, int audio_rate, int16_t* status,
                            GuidaVideoInfo* info) {
    // Files from the title are untrusted: FFmpeg's notes on damaged streams
    // are not errors of the program.
    static const bool quiet = [] {
        if (av_log_get_level() > AV_LOG_FATAL) av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
    int16_t st = GUIDA_VIDEO_NOT_A_CLIP;
    std::unique_ptr<Decoder> d = Decoder::open(fd, name ? name : "", want_audio != 0, audio_rate, st);
    if (status) *status = d ? int16_t(GUIDA_VIDEO_OK) : (st ? st : int16_t(GUIDA_VIDEO_NOT_A_CLIP));
    if (!d) return nullptr;
    if (info) {
        info->width = d->width;
        info->height = d->height;
        info->fps = d->fps;
        info->claimed_frames = d->claimed_frames;
        info->has_audio = d->has_audio() ? 1 : 0;
    }
    auto* h = new GuidaVideoDecoder;
    h->dec = std::move(d);
    return h;
}

void api_start(GuidaVideoDecoder* h) { h->dec->start(); }

void api_seek(GuidaVideoDecoder* h, int64_t frame) { h->dec->seek(frame); }

void api_fetch(GuidaVideoDecoder* h, int64_t frame, int64_t audio_from, int64_t audio_until, int wait, int take_first,
               GuidaVideoFetch* out) {
    Fetched got;
    h->dec->fetch(frame, audio_from, audio_until, wait != 0, take_first != 0, got);
    h->audio = std::move(got.audio);
    out->surface = got.surface.release();
    out->index = got.index;
    out->video_done = got.video_done ? 1 : 0;
    out->last_index = got.last_index;
    out->audio = h->audio.data();
    out->audio_frames = h->audio.size() / 2;
}

void api_close(GuidaVideoDecoder* h) { delete h; }

const GuidaVideoApi kApi = {GUIDA_VIDEO_API_VERSION, api_open, api_start, api_seek, api_fetch, api_close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const GuidaVideoApi* guida_video_decoder_api(void) { return &kApi; }
