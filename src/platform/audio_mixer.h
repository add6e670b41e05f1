#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Decoded sound, 16-bit samples interleaved by channel (1 or 2 channels), at
// any rate.
struct PcmBuffer {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// What a .wav file holds, as read by read_wav().
struct WavInfo {
    int rate = 0;
    int channels = 0;
    uint64_t frames = 0;
    double length_ms() const { return rate > 0 ? double(frames) * 1000.0 / rate : 0.0; }
};

// Reads a .wav file (PCM 8/16/32-bit, float, the ADPCM kinds, A-law and
// mu-law) and, when `out` is given, converts it to 16-bit samples at the
// file's own rate with one or two channels (more channels are mixed down to
// two): the mixer plays a buffer at any rate, so a sound takes no more memory
// than its samples need. False with a message when the file is missing,
// corrupt or empty, and when its header claims more than a sound may be (1..8
// channels, 1 to 384 kHz, data that the file really holds, 256 MB once
// decoded): such a file is refused before anything is allocated from it.
bool read_wav(const std::string& path, WavInfo& info, PcmBuffer* out, std::string& error);
// The same from bytes in memory.
bool read_wav_bytes(const void* bytes, size_t size, WavInfo& info, PcmBuffer* out, std::string& error);

// The program's own mixer: a few voices summed into one stereo float stream.
// One voice plays a whole decoded buffer from a given frame, converting it
// from its rate to the mixer's as it plays (the sound control); another kind
// is fed piece by piece at the mixer's rate (the sound of a video).
//
// mix() runs on SDL's audio thread when a device is open, or is called
// directly (tests). The mixer never calls into the rest of the program: the
// owners of voices keep their own notion of time and post their own events.
class AudioMixer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    AudioMixer();  // no device: mix() is called by the owner
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The process's mixer, playing through the default audio device. The
    // device is opened on the first call; when that fails the mixer still
    // takes voices but nothing is heard.
    static AudioMixer& shared();
    // Stops the shared mixer's device, when it was opened (end of the program).
    static void close_shared();

    bool open_device();
    // Stops the device and its thread; the mixer keeps its voices, unheard.
    void close_device();
    bool device_open() const { return device_ != 0; }
    int rate() const { return kRate; }

    using VoiceId = int;
    VoiceId add_voice();
    void remove_voice(VoiceId v);

    // Plays `pcm` from its frame `from_frame`; replaces what the voice played.
    void play(VoiceId v, std::shared_ptr<const PcmBuffer> pcm, size_t from_frame);
    // Appends interleaved stereo frames to a streamed voice and lets it play.
    void queue(VoiceId v, const int16_t* stereo, size_t frames);
    // Silences the voice and drops its buffer or queue.
    void stop(VoiceId v);
    // Linear amplitude: 1 plays the samples as they are.
    void set_gain(VoiceId v, float gain);

    bool playing(VoiceId v) const;
    // Frames of the voice mixed since its last play() or stop().
    uint64_t frames_played(VoiceId v) const;
    size_t frames_queued(VoiceId v) const;

    // Writes `frames` interleaved stereo frames (floats in -1..1) into `out`.
    void mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const PcmBuffer> pcm;
        uint64_t pos = 0;           // next frame of pcm, in 1/2^32 frames (kept at pcm's rate)
        std::vector<int16_t> fifo;  // streamed stereo frames
        size_t fifo_pos = 0;        // next frame of fifo
        bool active = false;
        float gain = 1.0f;    // gain reached
        float target = 1.0f;  // gain asked for; approached over one mix block
        uint64_t played = 0;
    };
    static void device_callback(void* self, uint8_t* stream, int len);

    mutable std::mutex mutex_;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_id_ = 1;
    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool tried_device_ = false;
};

}  // namespace platform
