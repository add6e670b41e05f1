/*
 * Generates the demo's test clips with FFmpeg. Each video frame is painted with cairo, converted
 * by swscale to the encoder's pixel format, encoded and interleaved into an AVI or MPEG program
 * stream. An optional stereo MP2 sine tone is encoded after each frame, up to that frame's end
 * time. Every frame carries a 12-square binary counter of its number, which read_frame_counter
 * reads back from pixels using the same layout. demo_clips holds the named clip descriptions, and
 * write_demo_video and write_demo_videos write one or all of them into media/video through
 * write_demo_clip.
 */
#include "demo_video.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "demo_pictures.h"
#include "demo_video_screens.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace demo {

namespace {

// Both the MP2 sample rate and the audio time base, so an audio pts counts samples.
constexpr int kAudioRate = 44100;
// Bits in the frame counter, most significant first, so the counter shows the frame number modulo
// 4096.
constexpr int kCounterBits = 12;

// Turns an FFmpeg error code into the text av_strerror gives for it.
std::string av_message(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// h counts turns, so 1.0 is the full circle and fmod wraps it. Each of the six sectors picks which
// channel is v, p, q or t. Example with s = v = 0.55, as draw_frame uses: h = 0.6 gives 3.6, which
// is sector 3 with f = 0.6, so r = p = 0.2475, g = q ≈ 0.3685 and b = 0.55.
void hsv(double h, double s, double v, double& r, double& g, double& b) {
    h = std::fmod(h, 1.0) * 6.0;
    int i = int(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
}

// Size and place of the counter's blocks in a picture of w x h pixels.
struct CounterLayout {
    // block is the side of one counter square, and x0, y0 are the top-left corner of the first
    // square.
    int block = 0, x0 = 0, y0 = 0;
    bool fits = false;
};
// Shared by draw_frame and read_frame_counter, so both use the same squares for a given size.
// Example for 320 x 240: block is 20, the squares run from x 40 to 280 at y 200..220, and it fits
// because 240 ≥ 80. Below 32 pixels of width, or when the height is under four blocks, no counter
// is drawn.
CounterLayout counter_layout(int w, int h) {
    CounterLayout l;
    l.block = w / 16;
    l.x0 = 2 * l.block;
    l.y0 = h - 2 * l.block;
    l.fits = l.block >= 2 && h >= 4 * l.block;
    return l;
}

// Paints each frame from scratch, so nothing of the previous frame survives. The layers are a
// vertical gradient from the clip's hue down to 40 % of it, the ball, the chapter number when
// chapter_frames is set, the frame label and the counter.
void draw_frame(cairo_t* cr, int w, int h, const DemoClipSpec& spec, int frame) {
    double r, g, b;
    hsv(spec.hue, 0.55, 0.55, r, g, b);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(bg, 0, r, g, b);
    cairo_pattern_add_color_stop_rgb(bg, 1, r * 0.4, g * 0.4, b * 0.4);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);

    // A ball that crosses the picture once a second: motion to look at.
    double phase = double(frame % spec.fps) / spec.fps;
    // Example at 25 fps: frame 30 gives phase 0.2, which puts the ball's centre at 26 % of the
    // width. At frame 50 it is back at 10 %.
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.2);
    cairo_arc(cr, w * (0.1 + 0.8 * phase), h * 0.22, std::max(1.0, h * 0.05), 0, 2 * M_PI);
    cairo_fill(cr);

    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    char text[64];
    // Chapters are counted from 1, so with chapter_frames 100, frame 250 shows 3. The number is
    // centred by its ink width and bearing rather than by its advance.
    if (spec.chapter_frames > 0) {
        std::snprintf(text, sizeof text, "%d", frame / spec.chapter_frames + 1);
        cairo_set_font_size(cr, h * 0.45);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, (w - e.width) / 2 - e.x_bearing, h * 0.62);
        cairo_show_text(cr, text);
    }
    std::snprintf(text, sizeof text, "frame %d", frame);
    // Its size from the height, and smaller in a narrow clip: the widest label of the clip
    // ("frame 888...") ends 8 % short of the right edge, as it starts 8 % in.
    double size = std::max(1.0, h * (spec.chapter_frames > 0 ? 0.07 : 0.14));
    {
        // The label size is worked out from the longest possible text, with every digit written as
        // 8. With frames 75 the last frame is 74, which gives "frame 88". If that text's advance
        // exceeds 84 % of w, the size is scaled down to fit exactly.
        const std::string widest = "frame " + std::string(std::to_string(std::max(spec.frames - 1, 0)).size(), '8');
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, widest.c_str(), &e);
        if (e.x_advance > w * 0.84) size = std::max(1.0, size * w * 0.84 / e.x_advance);
    }
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, w * 0.08, spec.chapter_frames > 0 ? h * 0.76 : h * 0.55);
    cairo_show_text(cr, text);

    // Drawn last so nothing covers it. A grey band reaches half a block beyond the squares on
    // every side, with one black or white square per bit on top.
    CounterLayout l = counter_layout(w, h);
    if (!l.fits) return;
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_rectangle(cr, l.x0 - l.block / 2, l.y0 - l.block / 2, (kCounterBits + 1) * l.block, 2 * l.block);
    cairo_fill(cr);
    for (int i = 0; i < kCounterBits; ++i) {
        // Example: frame 5 is 000000000101, so only squares 9 and 11 (counting from 0) are white.
        bool one = (frame >> (kCounterBits - 1 - i)) & 1;
        cairo_set_source_rgb(cr, one ? 1 : 0, one ? 1 : 0, one ? 1 : 0);
        cairo_rectangle(cr, l.x0 + i * l.block, l.y0, l.block, l.block);
        cairo_fill(cr);
    }
}

// One output file with its encoders; frees everything it holds.
struct Writer {
    // Owns every FFmpeg object of one clip. Members stay null until write_demo_clip sets them, and
    // the destructor releases whatever was set, so every early return also cleans up.
    AVFormatContext* fmt = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vst = nullptr;
    AVStream* ast = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    AVPacket* pkt = nullptr;
    // Tone samples already encoded, which is also the pts of the next audio frame.
    int64_t audio_samples = 0;

    ~Writer() {
        // pb, the open output file, is closed first, because avformat_free_context does not close
        // it.
        if (fmt && fmt->pb) avio_closep(&fmt->pb);
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        sws_freeContext(sws);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&pkt);
        avformat_free_context(fmt);
    }

    // Sends a frame (null flushes) and writes what the encoder gives back.
    bool encode(AVCodecContext* enc, AVStream* st, AVFrame* frame, std::string& error) {
        // A null frame puts the encoder into flush mode. receive then hands back the remaining
        // packets and ends with AVERROR_EOF, which also counts as success.
        int rc = avcodec_send_frame(enc, frame);
        if (rc < 0) {
            error = "encoding failed: " + av_message(rc);
            return false;
        }
        for (;;) {
            rc = avcodec_receive_packet(enc, pkt);
            // EAGAIN means the encoder needs more input before it can give a packet, so it is not
            // an error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                error = "encoding failed: " + av_message(rc);
                return false;
            }
            // Packet times come in the encoder's time base, and the stream's may differ after the
            // header is written, so they are rescaled before muxing.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            // av_interleaved_write_frame takes over the packet's data and leaves pkt blank for the
            // next receive.
            rc = av_interleaved_write_frame(fmt, pkt);
            if (rc < 0) {
                error = "writing failed: " + av_message(rc);
                return false;
            }
        }
    }

    // Encodes the tone up to sample `until`.
    bool audio_until(int64_t until, double hz, std::string& error) {
        // Only whole encoder frames are made; the loop stops when the next frame would end after
        // `until`. With MP2's 1152-sample frames at 25 fps, video frame 0 gives until = 1764. One
        // audio frame, ending at 1152, is encoded, and the next one waits for the following video
        // frame. Samples past the last whole frame are never encoded.
        while (audio_samples + aenc->frame_size <= until) {
            // The encoder may still hold the previous frame's buffer. This call gives a writable
            // buffer before the samples are filled in.
            if (av_frame_make_writable(aframe) < 0) {
                error = "out of memory";
                return false;
            }
            auto* s = reinterpret_cast<int16_t*>(aframe->data[0]);
            for (int i = 0; i < aenc->frame_size; ++i) {
                double t = double(audio_samples + i) / kAudioRate;
                // The amplitude is 9000 out of 32767. Computing t from the absolute sample count
                // keeps the sine continuous across frames.
                auto v = int16_t(std::lround(std::sin(2 * M_PI * hz * t) * 9000.0));
                // Packed S16 stereo, with left and right interleaved and both set to the same
                // value.
                s[2 * i] = s[2 * i + 1] = v;
            }
            aframe->pts = audio_samples;
            audio_samples += aenc->frame_size;
            if (!encode(aenc, ast, aframe, error)) return false;
        }
        return true;
    }
};

}  // namespace

// FFmpeg needs a fixed order here. Streams and encoders are set up first, then avio_open and the
// header, then each frame is encoded, then both encoders are flushed and the trailer is written.
// On failure it returns false with a message, and the Writer frees what was made; a partly written
// file may remain.
bool write_demo_clip(const std::string& path, const DemoClipSpec& spec, std::string& error) {
    // A clip needs at least one of video or audio. Width and height are checked even for an
    // audio-only clip.
    if (spec.fps <= 0 || spec.frames <= 0 || (!spec.video && !spec.audio) || spec.width <= 0 || spec.height <= 0) {
        error = "bad clip description for " + path;
        return false;
    }
    // The encoders' and multiplexer's chatter (clipped coefficients, buffer
    // notes) tells nothing that matters for these clips.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    // Only a name ending in exactly ".mpg" picks the MPEG program stream. Any other name,
    // including ".MPG", is written as AVI.
    const bool mpg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".mpg") == 0;
    Writer w;
    int rc = avformat_alloc_output_context2(&w.fmt, nullptr, mpg ? "mpeg" : "avi", path.c_str());
    if (rc < 0 || !w.fmt) {
        error = "cannot make " + path + ": " + av_message(rc);
        return false;
    }
    w.pkt = av_packet_alloc();
    if (!w.pkt) {
        error = "out of memory";
        return false;
    }

    if (spec.video) {
        // An explicit video_codec wins. Otherwise the choice is mpeg1video for .mpg and mpeg4 for
        // AVI.
        std::string name = !spec.video_codec.empty() ? spec.video_codec : mpg ? "mpeg1video" : "mpeg4";
        const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
        if (!codec) {
            error = "no " + name + " encoder in this FFmpeg";
            return false;
        }
        w.vst = avformat_new_stream(w.fmt, nullptr);
        w.venc = avcodec_alloc_context3(codec);
        if (!w.vst || !w.venc) {
            error = "out of memory";
            return false;
        }
        w.venc->width = spec.width;
        w.venc->height = spec.height;
        w.venc->time_base = AVRational{1, spec.fps};
        w.venc->framerate = AVRational{spec.fps, 1};
        // Uses the encoder's first listed pixel format, and swscale converts cairo's pixels into
        // it.
        w.venc->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_BGR24;
        w.venc->gop_size = 12;
        // With no B-frames, coding order equals display order, so frames go out in the order they
        // are given.
        w.venc->max_b_frames = 0;
        // A fixed quantizer of 3 is used instead of a bit rate. FF_QP2LAMBDA converts it to the
        // lambda scale that global_quality uses.
        w.venc->flags |= AV_CODEC_FLAG_QSCALE;
        w.venc->global_quality = FF_QP2LAMBDA * 3;
        w.venc->thread_count = 1;
        // A nominal rate for the program stream's multiplexer; the quality stays fixed.
        w.venc->bit_rate = 4000000;
        // Containers that ask for it get the codec setup in the stream header rather than in the
        // bitstream.
        if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The pictures move little: no motion search keeps the generator fast.
        AVDictionary* venc_options = nullptr;
        av_dict_set(&venc_options, "motion_est", "zero", 0);
        rc = avcodec_open2(w.venc, codec, &venc_options);
        av_dict_free(&venc_options);
        if (rc < 0) {
            error = "cannot open the " + name + " encoder: " + av_message(rc);
            return false;
        }
        // The stream copies the encoder's parameters and time base. avformat_write_header may
        // still change the stream's time base, and encode handles that by rescaling.
        avcodec_parameters_from_context(w.vst->codecpar, w.venc);
        w.vst->time_base = w.venc->time_base;
        w.vst->avg_frame_rate = w.venc->framerate;
        w.vframe = av_frame_alloc();
        if (!w.vframe) {
            error = "out of memory";
            return false;
        }
        w.vframe->format = w.venc->pix_fmt;
        w.vframe->width = spec.width;
        w.vframe->height = spec.height;
        if (av_frame_get_buffer(w.vframe, 0) < 0) {
            error = "out of memory";
            return false;
        }
        // Input and output have the same size, so SWS_POINT only changes the pixel format. On
        // little-endian hosts, cairo's ARGB32 lies in memory as BGRA.
        w.sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGRA, spec.width, spec.height, w.venc->pix_fmt,
                               SWS_POINT, nullptr, nullptr, nullptr);
        if (!w.sws) {
            error = "cannot convert pictures for " + path;
            return false;
        }
    }
    if (spec.audio) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        if (!codec) {
            error = "no MP2 encoder in this FFmpeg";
            return false;
        }
        w.ast = avformat_new_stream(w.fmt, nullptr);
        w.aenc = avcodec_alloc_context3(codec);
        if (!w.ast || !w.aenc) {
            error = "out of memory";
            return false;
        }
        w.aenc->sample_fmt = AV_SAMPLE_FMT_S16;
        w.aenc->sample_rate = kAudioRate;
        w.aenc->bit_rate = 128000;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&w.aenc->ch_layout, &stereo);
        w.aenc->time_base = AVRational{1, kAudioRate};
        if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = avcodec_open2(w.aenc, codec, nullptr)) < 0) {
            error = "cannot open the MP2 encoder: " + av_message(rc);
            return false;
        }
        avcodec_parameters_from_context(w.ast->codecpar, w.aenc);
        w.ast->time_base = w.aenc->time_base;
        w.aframe = av_frame_alloc();
        if (!w.aframe) {
            error = "out of memory";
            return false;
        }
        w.aframe->format = w.aenc->sample_fmt;
        av_channel_layout_copy(&w.aframe->ch_layout, &w.aenc->ch_layout);
        w.aframe->sample_rate = kAudioRate;
        // Each audio frame holds exactly the encoder's frame_size samples, which audio_until
        // relies on.
        w.aframe->nb_samples = w.aenc->frame_size;
        if (av_frame_get_buffer(w.aframe, 0) < 0) {
            error = "out of memory";
            return false;
        }
    }

    // The file is opened only after every stream exists and the encoders are open, so nothing is
    // on disk before this point.
    if ((rc = avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + path + ": " + av_message(rc);
        return false;
    }
    AVDictionary* options = nullptr;
    // The program stream's multiplexer paces its packs by this rate: high
    // enough for the largest key picture.
    if (mpg) av_dict_set(&options, "muxrate", "20000000", 0);
    // options is freed right after the call, and muxrate is set only for the program stream.
    rc = avformat_write_header(w.fmt, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot write " + path + ": " + av_message(rc);
        return false;
    }

    // Audio-only clips have no surface or context, and the loop skips all drawing for them.
    cairo_surface_t* surface =
        spec.video ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, spec.width, spec.height) : nullptr;
    cairo_t* cr = surface ? cairo_create(surface) : nullptr;
    bool ok = true;
    for (int i = 0; ok && i < spec.frames; ++i) {
        // spec.pts, when given, supplies frame times in units of 1/fps; frames past its end fall
        // back to their index. Example at 25 fps: a pts of 50 shows that frame at 2 s.
        int64_t pts = i < int(spec.pts.size()) ? spec.pts[size_t(i)] : i;
        if (spec.video) {
            draw_frame(cr, spec.width, spec.height, spec, i);
            // The overlay draws over draw_frame's picture. save and restore keep its transforms
            // and source from carrying into the next frame.
            if (spec.overlay) {
                cairo_save(cr);
                spec.overlay(cr, spec.width, spec.height);
                cairo_restore(cr);
            }
            // Cairo has to flush pending drawing before the raw pixels are read.
            cairo_surface_flush(surface);
            const uint8_t* src[1] = {cairo_image_surface_get_data(surface)};
            int src_stride[1] = {cairo_image_surface_get_stride(surface)};
            if (av_frame_make_writable(w.vframe) < 0) {
                error = "out of memory";
                ok = false;
                break;
            }
            sws_scale(w.sws, src, src_stride, 0, spec.height, w.vframe->data, w.vframe->linesize);
            w.vframe->pts = pts;
            ok = w.encode(w.venc, w.vst, w.vframe, error);
        }
        // After each video frame the tone is filled up to that frame's end time. Example: pts 49
        // at 25 fps gives 50 x 44100 / 25 = 88200 samples.
        if (ok && spec.audio) ok = w.audio_until((pts + 1) * kAudioRate / spec.fps, spec.tone_hz, error);
    }
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    // Video is flushed before audio, and the trailer is written only if everything before it
    // succeeded.
    if (ok && spec.video) ok = w.encode(w.venc, w.vst, nullptr, error);
    if (ok && spec.audio) ok = w.encode(w.aenc, w.ast, nullptr, error);
    if (ok && (rc = av_write_trailer(w.fmt)) < 0) {
        error = "cannot finish " + path + ": " + av_message(rc);
        ok = false;
    }
    return ok;
}

// Reads back the counter that draw_frame paints, from an image at the clip's own size with 4 bytes
// per pixel. Each square is sampled at its centre and counts as 1 when its three colour bytes add
// up to more than 384, so slightly shifted colours still read right. Returns -1 for null pixels or
// a picture too small for the counter; otherwise the result is at most 4095.
int read_frame_counter(const unsigned char* pixels, int stride, int width, int height) {
    CounterLayout l = counter_layout(width, height);
    if (!pixels || !l.fits) return -1;
    int n = 0;
    for (int i = 0; i < kCounterBits; ++i) {
        int x = l.x0 + i * l.block + l.block / 2, y = l.y0 + l.block / 2;
        uint32_t p;
        std::memcpy(&p, pixels + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
        // The top byte is left out and the other three bytes are summed, so their order within the
        // pixel does not matter.
        int lum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
        n = n * 2 + (lum > 3 * 128 ? 1 : 0);
    }
    return n;
}

namespace {

// A file name under media/video, paired with the description of how its clip is drawn.
struct NamedClip {
    std::string name;
    DemoClipSpec spec;
};

const std::vector<NamedClip>& demo_clips() {
    // Built once on first use and kept for the program's lifetime, so pointers returned by
    // demo_clip_spec stay valid.
    static const std::vector<NamedClip> clips = [] {
        std::vector<NamedClip> c;
        // Fields not set here keep DemoClipSpec's defaults.
        auto add = [&](std::string name, int frames, double hz, double hue) {
            DemoClipSpec s;
            s.frames = frames;
            s.tone_hz = hz;
            s.hue = hue;
            c.push_back({std::move(name), s});
        };
        add(kDemoPublisherClip, 50, 330.0, 0.05);
        add(kDemoOpeningClip, 75, 440.0, 0.60);
        add(kDemoFallbackClip, 50, 550.0, 0.30);
        // Each lead-in and card clip gets its own hue, 0.1 apart. The first lead-in has 0.22, the
        // next 0.32, and the card clips continue the series, with hsv wrapping values past 1.
        double hue = 0.12;
        for (const char* p : kDemoLeadInPrefixes) add(std::string(p) + ".avi", 50, 392.0, hue += 0.1);
        for (const char* p : kDemoCardClipPrefixes) add(std::string(p) + ".avi", 50, 494.0, hue += 0.1);
        // The icon card plays its clip at the card video place (65, 167), inside the
        // picture frame of its menu's page, as large as the window show's slides there.
        for (NamedClip& n : c)
            if (n.name == "clip_c.avi") n.spec.width = kIconsClipW, n.spec.height = kIconsClipH;
        for (NamedClip& n : c)
            if (n.name == "clip_b.avi") n.spec.width = kButtonsClipW, n.spec.height = kButtonsClipH;
        // The clips on a menu's page and beside a text stay clear of the menu's items and of the text.
        for (NamedClip& n : c)
            if (n.name == "tevere.avi" || n.name == "ponte.avi")
                n.spec.width = n.name == "ponte.avi" ? kParentTextClipW : kSmallClipW,
                n.spec.height = n.name == "ponte.avi" ? kParentTextClipH : kSmallClipH;
        // The interactive clip has kDemoInteractiveFrames frames and shows a chapter number every
        // kDemoInteractiveChapterFrames[1] frames. It is named .mpg, so write_demo_clip writes it
        // as a program stream.
        DemoClipSpec nilo;
        nilo.frames = kDemoInteractiveFrames;
        nilo.chapter_frames = kDemoInteractiveChapterFrames[1];
        nilo.tone_hz = 262.0;
        nilo.hue = 0.75;
        // The clip covers the stage: the bar of the menu it is opened from is drawn at its foot,
        // at the stage's size, so that the labels that answer over the clip can be read there.
        nilo.width = 640, nilo.height = 480;
        nilo.overlay = [](cairo_t* cr, int w, int h) {
            // The band is drawn in 640 x 480 coordinates and scaled to the clip; at the size set
            // here the scale is 1.
            cairo_scale(cr, w / 640.0, h / 480.0);
            command_band(cr, BarScreen::Menu, false);
        };
        c.push_back({std::string(kDemoInteractivePrefix) + ".mpg", nilo});
        return c;
    }();
    return clips;
}

// dir is set even when creation fails, and a folder that already exists counts as success.
bool make_video_folder(const std::string& media, std::filesystem::path& dir, std::string& error) {
    dir = std::filesystem::path(media) / "video";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) error = "cannot create " + dir.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

// Searches by exact name and returns the first match, or null when no clip has that name. The
// pointer refers into the static table.
const DemoClipSpec* demo_clip_spec(const std::string& name) {
    for (const NamedClip& c : demo_clips())
        if (c.name == name) return &c.spec;
    return nullptr;
}

// Writes one clip by name, creating media/video when needed.
bool write_demo_video(const std::string& media, const std::string& name, std::string& error) {
    const DemoClipSpec* spec = demo_clip_spec(name);
    if (!spec) {
        error = "no demo clip " + name;
        return false;
    }
    std::filesystem::path dir;
    return make_video_folder(media, dir, error) && write_demo_clip((dir / name).string(), *spec, error);
}

// Writes every clip in table order and stops at the first failure; clips already written stay on
// disk.
bool write_demo_videos(const std::string& media, std::string& error) {
    std::filesystem::path dir;
    if (!make_video_folder(media, dir, error)) return false;
    for (const NamedClip& c : demo_clips())
        if (!write_demo_clip((dir / c.name).string(), c.spec, error)) return false;
    return true;
}

}  // namespace demo
