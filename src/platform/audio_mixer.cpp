#include "platform/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/title_file.h"

namespace platform {

namespace {

// What a sound file may claim. A header beyond these is refused before
// anything is allocated from it.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 8;
constexpr int kMaxBits = 64;
// Decoded samples (as SDL decodes them, and as kept for the mixer), about 25
// minutes of 16-bit stereo at 44.1 kHz each.
constexpr double kMaxDecodedBytes = 256.0 * 1024 * 1024;
// Frames converted at a time: the conversion holds no more than this beside
// the decoded file and the result.
constexpr Uint32 kConvertFrames = 64 * 1024;

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Walks the RIFF chunks of a .wav and checks what its "fmt " and "data"
// chunks claim against the bounds above and against the bytes the file
// really holds. Leaves the stream where it found it.
bool wav_header_sane(SDL_RWops* rw, std::string& error) {
    error = "unreadable sound";
    Sint64 start = SDL_RWtell(rw);
    Sint64 size = SDL_RWsize(rw);
    if (start < 0 || size < 0) return false;
    Sint64 end = size;
    unsigned char h[12];
    bool ok = false;
    bool have_fmt = false;
    uint16_t tag = 0, channels = 0, block_align = 0, bits = 0;
    uint32_t rate = 0;
    if (SDL_RWread(rw, h, 1, 12) == 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0) {
        Sint64 pos = start + 12;
        // A file holds at most a few dozen chunks; a long run of tiny ones is damage.
        for (int n = 0; n < 4096 && pos + 8 <= end; ++n) {
            unsigned char c[8];
            if (SDL_RWseek(rw, pos, RW_SEEK_SET) < 0 || SDL_RWread(rw, c, 1, 8) != 8) break;
            uint32_t len = le32(c + 4);
            Sint64 body = pos + 8;
            if (std::memcmp(c, "fmt ", 4) == 0) {
                unsigned char f[26] = {};
                // A second format is damage: the decoder would not read the one checked here.
                if (have_fmt || len < 16 || Sint64(len) > end - body) break;
                size_t want = std::min<size_t>(len, sizeof f);
                if (SDL_RWread(rw, f, 1, want) != want) break;
                tag = le16(f);
                channels = le16(f + 2);
                rate = le32(f + 4);
                block_align = le16(f + 12);
                bits = le16(f + 14);
                if (tag == 0xFFFE && len >= 26) tag = le16(f + 24);  // the extensible form names its kind inside
                have_fmt = true;
            } else if (std::memcmp(c, "data", 4) == 0) {
                if (!have_fmt) break;
                if (channels < 1 || channels > kMaxChannels || rate < uint32_t(kMinRate) || rate > uint32_t(kMaxRate) ||
                    bits > kMaxBits || block_align == 0) {
                    error = "sound format out of range";
                    break;
                }
                if (Sint64(len) > end - body) {
                    error = "sound data runs past the end of the file";
                    break;
                }
                // Frames the data can decode to: ADPCM packs about two samples
                // in a byte; every other kind has whole blocks of frames.
                double frames = (tag == 2 || tag == 0x11) ? (double(len) + block_align) * 2.0 / channels
                                                          : double(len) / block_align;
                double source_bytes = frames * channels * 4;
                double out_bytes = frames * std::min<int>(channels, 2) * 2;
                if (source_bytes > kMaxDecodedBytes || out_bytes > kMaxDecodedBytes) {
                    error = "sound too long";
                    break;
                }
                ok = true;
                break;
            }
            pos = body + Sint64(len) + (len & 1);
        }
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return ok;
}

bool read_wav_rw(SDL_RWops* rw, WavInfo& info, PcmBuffer* out, std::string& error) {
    if (!wav_header_sane(rw, error)) {
        SDL_RWclose(rw);
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &len)) {
        error = SDL_GetError();
        return false;
    }
    int bytes_per_frame = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (bytes_per_frame <= 0 || spec.freq <= 0 || len < Uint32(bytes_per_frame)) {
        SDL_FreeWAV(data);
        error = "empty or unreadable sound";
        return false;
    }
    info.rate = spec.freq;
    info.channels = spec.channels;
    info.frames = len / Uint32(bytes_per_frame);
    bool ok = true;
    if (out) {
        // To 16 bits and at most two channels, at the file's rate: the
        // samples map one to one, so the result is sized once and filled a
        // piece at a time.
        const int out_channels = spec.channels >= 2 ? 2 : 1;
        SDL_AudioStream* stream =
            SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(out_channels), spec.freq);
        out->rate = spec.freq;
        out->channels = out_channels;
        out->samples.assign(size_t(info.frames) * size_t(out_channels), 0);
        const int out_frame_bytes = int(sizeof(int16_t)) * out_channels;
        size_t filled = 0;  // frames
        ok = stream != nullptr;
        for (Uint32 at = 0; ok && filled < info.frames;) {
            const Uint32 n = std::min<Uint32>(kConvertFrames, Uint32(info.frames) - at);
            if (n > 0) {
                ok = SDL_AudioStreamPut(stream, data + size_t(at) * size_t(bytes_per_frame),
                                        int(n) * bytes_per_frame) == 0;
                at += n;
            } else {
                ok = SDL_AudioStreamFlush(stream) == 0;
            }
            const int room = int(info.frames - filled) * out_frame_bytes;
            const int got = ok ? SDL_AudioStreamGet(stream, out->samples.data() + filled * size_t(out_channels),
                                                    std::min(room, SDL_AudioStreamAvailable(stream)))
                               : -1;
            if (got < 0) {
                ok = false;
            } else {
                filled += size_t(got / out_frame_bytes);
                if (n == 0 && got == 0) break;  // flushed and drained
            }
        }
        if (!ok) error = SDL_GetError();
        out->samples.resize(filled * size_t(out_channels));
        if (stream) SDL_FreeAudioStream(stream);
    }
    SDL_FreeWAV(data);
    return ok;
}

}  // namespace

bool read_wav(const std::string& path, WavInfo& info, PcmBuffer* out, std::string& error) {
    info = WavInfo{};
    if (path.empty()) {
        error = "no file";
        return false;
    }
    SDL_RWops* rw = open_title_rw(path);
    if (!rw) {
        error = "cannot open " + path;
        return false;
    }
    return read_wav_rw(rw, info, out, error);
}

bool read_wav_bytes(const void* bytes, size_t size, WavInfo& info, PcmBuffer* out, std::string& error) {
    info = WavInfo{};
    SDL_RWops* rw = size <= size_t(INT32_MAX) ? SDL_RWFromConstMem(bytes, int(size)) : nullptr;
    if (!rw) {
        error = "no sound";
        return false;
    }
    return read_wav_rw(rw, info, out, error);
}

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer() {
    if (device_) SDL_CloseAudioDevice(device_);
}

namespace {
AudioMixer* g_shared = nullptr;
}

AudioMixer& AudioMixer::shared() {
    // Never destroyed: close_shared() stops its device at the end of a run.
    if (!g_shared) {
        g_shared = new AudioMixer();
        g_shared->open_device();
    }
    return *g_shared;
}

void AudioMixer::close_shared() {
    if (g_shared) g_shared->close_device();
}

bool AudioMixer::open_device() {
    if (device_) return true;
    if (tried_device_) return false;
    tried_device_ = true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(log::Channel::media, "no sound: %s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioMixer::device_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our stream to whatever the device wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        log::warn(log::Channel::media, "no sound: %s", SDL_GetError());
        return false;
    }
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioMixer::close_device() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // returns when the audio thread has stopped
    device_ = 0;
}

void AudioMixer::device_callback(void* self, uint8_t* stream, int len) {
    static_cast<AudioMixer*>(self)->mix(reinterpret_cast<float*>(stream), len / int(sizeof(float) * kChannels));
}

AudioMixer::VoiceId AudioMixer::add_voice() {
    std::lock_guard<std::mutex> lock(mutex_);
    VoiceId id = next_id_++;
    voices_[id];
    return id;
}

void AudioMixer::remove_voice(VoiceId v) {
    std::shared_ptr<const PcmBuffer> drop;  // freed outside the lock
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    drop = std::move(it->second.pcm);
    voices_.erase(it);
}

void AudioMixer::play(VoiceId v, std::shared_ptr<const PcmBuffer> pcm, size_t from_frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    Voice& voice = it->second;
    voice.pcm.swap(pcm);
    voice.fifo.clear();
    voice.fifo_pos = 0;
    voice.pos = uint64_t(from_frame) << 32;
    voice.played = 0;
    voice.active = voice.pcm && voice.pcm->channels > 0 && voice.pcm->rate > 0 && from_frame < voice.pcm->frames();
    voice.gain = voice.target;  // a new sound starts at its level, without a ramp
}

void AudioMixer::queue(VoiceId v, const int16_t* stereo, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    if (it == voices_.end() || frames == 0) return;
    Voice& voice = it->second;
    if (voice.pcm) {
        voice.pcm.reset();
        voice.played = 0;
    }
    if (voice.fifo_pos > 0 && voice.fifo_pos * 2 >= voice.fifo.size() / 2) {
        voice.fifo.erase(voice.fifo.begin(), voice.fifo.begin() + std::ptrdiff_t(voice.fifo_pos * 2));
        voice.fifo_pos = 0;
    }
    voice.fifo.insert(voice.fifo.end(), stereo, stereo + frames * 2);
    if (!voice.active) voice.gain = voice.target;
    voice.active = true;
}

void AudioMixer::stop(VoiceId v) {
    std::shared_ptr<const PcmBuffer> drop;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    Voice& voice = it->second;
    drop = std::move(voice.pcm);
    voice.fifo.clear();
    voice.fifo_pos = 0;
    voice.pos = 0;
    voice.played = 0;
    voice.active = false;
}

void AudioMixer::set_gain(VoiceId v, float gain) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    if (it == voices_.end()) return;
    it->second.target = std::max(0.0f, gain);
    if (!it->second.active) it->second.gain = it->second.target;
}

bool AudioMixer::playing(VoiceId v) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    return it != voices_.end() && it->second.active;
}

uint64_t AudioMixer::frames_played(VoiceId v) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    return it == voices_.end() ? 0 : it->second.played;
}

size_t AudioMixer::frames_queued(VoiceId v) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = voices_.find(v);
    if (it == voices_.end()) return 0;
    return it->second.fifo.size() / 2 - it->second.fifo_pos;
}

void AudioMixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + size_t(frames) * kChannels, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    constexpr float kScale = 1.0f / 32768.0f;
    for (auto& [id, voice] : voices_) {
        if (!voice.active) continue;
        // The level moves from the reached gain to the asked one across the
        // block, so that fades in steps do not click.
        float g0 = voice.gain, g1 = voice.target;
        float step_gain = (g1 - g0) / float(frames);
        int i = 0;
        if (voice.pcm) {
            // The buffer at its own rate: each frame mixed lies between two
            // of its frames, and takes from both by its distance to each.
            const PcmBuffer& p = *voice.pcm;
            const uint64_t total = p.frames();
            const uint64_t step = (uint64_t(p.rate) << 32) / kRate;
            const int16_t* s = p.samples.data();
            const size_t ch = size_t(p.channels);
            for (; i < frames && (voice.pos >> 32) < total; ++i, voice.pos += step) {
                const size_t a = size_t(voice.pos >> 32);
                const size_t b = std::min<size_t>(a + 1, size_t(total) - 1);
                const float t = float(voice.pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                float g = (g0 + step_gain * float(i + 1)) * kScale;
                const float l = float(s[a * ch]) + float(s[b * ch] - s[a * ch]) * t;
                const float r = ch == 1 ? l : float(s[a * 2 + 1]) + float(s[b * 2 + 1] - s[a * 2 + 1]) * t;
                out[i * 2] += l * g;
                out[i * 2 + 1] += r * g;
            }
            if ((voice.pos >> 32) >= total) voice.active = false;
        } else {
            size_t total = voice.fifo.size() / 2;
            for (; i < frames && voice.fifo_pos < total; ++i, ++voice.fifo_pos) {
                float g = (g0 + step_gain * float(i + 1)) * kScale;
                out[i * 2] += voice.fifo[voice.fifo_pos * 2] * g;
                out[i * 2 + 1] += voice.fifo[voice.fifo_pos * 2 + 1] * g;
            }
            // A streamed voice that runs dry waits for more frames.
        }
        voice.played += uint64_t(i);
        voice.gain = g1;
    }
    for (int k = 0; k < frames * kChannels; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

}  // namespace platform
