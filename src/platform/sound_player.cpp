/*
 * Keeps a play position by the loop's clock rather than by the audio: base_ms_ plus the elapsed
 * loop time while playing_, clamped to the length. play_from() schedules ended() for when the
 * remaining length has run, and halt() freezes the position and cancels that event. A mixer voice
 * plays the decoded samples only when the loop is not virtual. Notify calls are posted through a
 * weak pointer to self_, so a call that runs after destruction does nothing.
 */
#include "platform/sound_player.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

namespace platform {

SoundPlayer::SoundPlayer(Control* owner, std::string name)
    : Name(std::move(name)), owner_(owner), self_(std::make_shared<SoundPlayer*>(this)) {}

SoundPlayer::~SoundPlayer() {
    // Cancels the pending end event so that ended() never runs on a destroyed player.
    if (EventLoop* l = loop(); l && end_id_) l->cancel(end_id_);
    if (mixer_ && voice_) mixer_->remove_voice(voice_);
}

EventLoop* SoundPlayer::loop() const {
    Runtime* rt = owner_ ? owner_->runtime() : nullptr;
    return rt ? &rt->loop() : nullptr;
}

double SoundPlayer::now() const {
    EventLoop* l = loop();
    return l ? l->now() : 0.0;
}

AudioMixer* SoundPlayer::mixer() {
    // The choice is made once. A virtual loop gets no mixer, so open() reads the file without
    // decoding samples.
    if (!mixer_chosen_) {
        mixer_chosen_ = true;
        EventLoop* l = loop();
        if (l && !l->is_virtual()) use_mixer(&AudioMixer::shared());
    }
    return mixer_;
}

void SoundPlayer::use_mixer(AudioMixer* m) {
    mixer_chosen_ = true;
    if (mixer_ && voice_) mixer_->remove_voice(voice_);
    voice_ = 0;
    mixer_ = m;
    if (mixer_) {
        voice_ = mixer_->add_voice();
        // The gain is the volume clamped to 0..kMaxVolume, divided by kNormalVolume, so
        // kNormalVolume gives a gain of 1.
        mixer_->set_gain(voice_, float(std::clamp(volume_, 0, kMaxVolume)) / float(kNormalVolume));
    }
}

void SoundPlayer::set_Volume(int32_t v) {
    volume_ = v;
    if (on_volume) on_volume(v);
    if (mixer_ && voice_) mixer_->set_gain(voice_, float(std::clamp(v, 0, kMaxVolume)) / float(kNormalVolume));
}

int32_t SoundPlayer::Length() const {
    if (!open_) return 0;
    // An open sound is at least 1 ms long, so that only its end reads as the end.
    return std::max<int32_t>(1, int32_t(std::llround(length_ms_)));
}

double SoundPlayer::clock_position() const {
    double p = base_ms_;
    // For example, with base 500 ms, started at 10.0 s and now 10.25 s, the position is 750 ms.
    if (playing_) p += (now() - base_time_) * 1000.0;
    return std::clamp(p, 0.0, length_ms_);
}

int32_t SoundPlayer::Position() const {
    if (!open_) return 0;
    int32_t len = Length();
    if (at_end_) return len;
    // Before ended() runs, the clock may already read the full length; this caps it at len - 1
    // (for example, 999 of 1000).
    return std::min(int32_t(std::llround(clock_position())), len - 1);
}

void SoundPlayer::set_Command(int code) {
    if (on_command) on_command(code);
    switch (code) {
        case sound_command::close:
            close();
            break;
        case sound_command::open:
            open();
            break;
        case sound_command::play:
            play_from(0);
            break;
        case sound_command::stop:
            halt();
            break;
        case sound_command::seek:
            if (!open_) break;
            halt();
            at_end_ = false;
            // A seek stops playback and moves the base to StartPosition, clamped to the sound.
            base_ms_ = std::clamp(StartPosition, 0.0, length_ms_);
            break;
        case sound_command::play_on:
            // Resumes from the base; at the end, it resumes from the length, which schedules an
            // immediate end.
            if (open_ && !playing_) play_from(at_end_ ? length_ms_ : base_ms_);
            break;
        default:
            break;
    }
}

void SoundPlayer::open() {
    // Closes first, so a file that fails to read leaves the player closed.
    close();
    WavInfo info;
    std::string error;
    auto pcm = std::make_shared<PcmBuffer>();
    AudioMixer* m = mixer();
    // Without a mixer, no buffer is passed and only the header is read.
    if (!read_wav(FileName, info, m ? pcm.get() : nullptr, error)) return;
    open_ = true;
    open_path_ = FileName;
    length_ms_ = info.length_ms();
    base_ms_ = 0;
    at_end_ = false;
    if (m) pcm_ = std::move(pcm);
}

void SoundPlayer::close() {
    halt();
    open_ = false;
    at_end_ = false;
    open_path_.clear();
    length_ms_ = 0;
    base_ms_ = 0;
    pcm_.reset();
    if (mixer_ && voice_) mixer_->stop(voice_);
}

void SoundPlayer::play_from(double ms) {
    if (!open_) return;
    EventLoop* l = loop();
    if (l && end_id_) l->cancel(end_id_);
    end_id_ = 0;
    bool was_playing = playing_;
    base_ms_ = std::clamp(ms, 0.0, length_ms_);
    base_time_ = now();
    playing_ = true;
    at_end_ = false;
    if (mixer_ && voice_ && pcm_) {
        // Converts the start to a sample frame: 1500 ms at 44100 Hz gives frame 66150.
        size_t frame = size_t(base_ms_ * pcm_->rate / 1000.0);
        mixer_->play(voice_, pcm_, frame);
    }
    if (l) end_id_ = l->schedule_at(base_time_ + (length_ms_ - base_ms_) / 1000.0, [this] { ended(); });
    // Notifies only on the change from stopped to playing; a replay while playing stays silent.
    if (!was_playing) post_notify();
}

void SoundPlayer::halt() {
    if (!playing_) return;
    // Must come before playing_ is cleared, because clock_position() adds elapsed time only while
    // playing_ is true.
    base_ms_ = clock_position();
    playing_ = false;
    if (EventLoop* l = loop(); l && end_id_) l->cancel(end_id_);
    end_id_ = 0;
    if (mixer_ && voice_) mixer_->stop(voice_);
    post_notify();
}

void SoundPlayer::ended() {
    end_id_ = 0;
    // Calls Notify directly, not through post_notify().
    playing_ = false;
    at_end_ = true;
    base_ms_ = length_ms_;
    // The voice drains what is left in the mixer by itself.
    if (Notify) Notify();
}

void SoundPlayer::post_notify() {
    EventLoop* l = loop();
    if (!l) return;
    std::weak_ptr<SoundPlayer*> weak = self_;
    l->post([weak] {
        auto alive = weak.lock();
        if (!alive) return;
        SoundPlayer* p = *alive;
        // Only the true end reads as the end (see the class comment).
        if (p->Position() == p->Length()) return;
        if (p->Notify) p->Notify();
    });
}

}  // namespace platform
