#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio_mixer.h"
#include "platform/control.h"
#include "platform/event_loop.h"

namespace platform {

// The codes of SoundPlayer::set_Command (what each does: below).
namespace sound_command {
inline constexpr int close = 1, open = 3, play = 7, stop = 11, seek = 14, play_on = 16;
}

// The sound control: plays one .wav file through a voice of the mixer.
// It has no visible part.
//
// Commands (set_Command, codes of sound_command):
//   open      open the file named by FileName (a file already open is closed first)
//   play      play from the start
//   stop      stop (the position stays where it was)
//   close     close (Position and Length become 0)
//   seek      seek to StartPosition (stops a sound that plays)
//   play_on   play from the current position
// Other codes, and play commands on a control without an open file, do nothing.
//
// Position and Length are milliseconds. The position follows the event loop's
// clock from the moment a play command starts, and the end of the sound is a
// callback scheduled on the loop at start + remaining length; the mixer only
// makes it heard. So the control behaves the same with a real clock, with the
// virtual clock of tests, and without any audio device (then it is silent).
//
// Notify is raised through the event loop, never inside a command, whenever
// playback starts, stops or reaches the end. At the end Position equals
// Length. Any other notification that would read Position equal to Length
// when it is delivered (a closed control, a file that failed to open) is not
// raised, so only the true end of a sound ever reads as the end.
//
// Volume is in the control's units: 30000 plays the file at its recorded
// level; the amplitude is Volume / 30000, from 0 (silent) up to 65535.
class SoundPlayer {
public:
    static constexpr int32_t kNormalVolume = 30000;
    static constexpr int32_t kMaxVolume = 65535;

    // Runs on the loop of its owner's runtime (the form that holds it).
    SoundPlayer(Control* owner, std::string name);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    std::string Name;
    // Path of the .wav file for the next open; read back to know which file
    // the control holds. Windows-style paths are resolved like every media path.
    std::string FileName;
    // Milliseconds from which the pair 14, 16 plays.
    double StartPosition = 0;
    std::function<void()> Notify;

    void set_Command(int code);
    int32_t Position() const;
    int32_t Length() const;
    int32_t Volume() const { return volume_; }
    void set_Volume(int32_t v);

    bool is_open() const { return open_; }
    bool is_playing() const { return playing_; }
    // The path that the last successful open read (empty when none is open).
    const std::string& open_path() const { return open_path_; }

    // The mixer that makes the sound heard. By default: the process's mixer,
    // except under a virtual clock (tests), where the control is silent
    // unless a mixer is given here. nullptr makes it silent. The mixer must
    // outlive the control (or be replaced first).
    void use_mixer(AudioMixer* mixer);

    // Observers for tests and diagnostics: every command and volume setting.
    std::function<void(int code)> on_command;
    std::function<void(int32_t volume)> on_volume;

private:
    EventLoop* loop() const;
    double now() const;
    AudioMixer* mixer();
    void open();
    void close();
    void play_from(double ms);
    void halt();  // stops playback, keeps the position
    void ended();
    void post_notify();
    double clock_position() const;

    bool open_ = false;
    bool playing_ = false;
    bool at_end_ = false;
    std::string open_path_;
    double length_ms_ = 0;
    double base_ms_ = 0;    // position when playback started or stopped
    double base_time_ = 0;  // loop clock when playback started
    int32_t volume_ = kNormalVolume;
    EventLoop::Id end_id_ = 0;

    bool mixer_chosen_ = false;
    AudioMixer* mixer_ = nullptr;
    AudioMixer::VoiceId voice_ = 0;
    std::shared_ptr<const PcmBuffer> pcm_;

    // Lets posted notifications find out that the control is gone.
    Control* owner_;
    std::shared_ptr<SoundPlayer*> self_;
};

}  // namespace platform
