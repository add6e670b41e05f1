#pragma once
#include <functional>

struct Guide;

namespace main_form {
// Notification of SoundPlayer1: continues the start-up chain after the logo
// show, moves the playlist on at the end of the background track, and brings
// the music back after the narration of some screens. While a fade-out of a
// change of sound is under way only the logo show's end is acted on.
void SoundPlayer1_Notify(Guide& g);
}  // namespace main_form

// Starts the playlist's next position (after the last, the first) from its
// beginning. An empty playlist starts nothing.
// Reads playlist, playlist_length; writes playlist_position, current_track,
// playlist_state (2 during the start, then 0).
void play_next_track(Guide& g);

// The main menu's music: the first run (current_track kNoTrackYet) starts playlist
// position 1 from its beginning at level 30000 without a fade; later runs
// call play_background_music. The first start plays also when audio_mode is
// -1, which silences only the sound services.
void play_main_menu_music(Guide& g);

// What the callers of fade_out_music change in its steps.
struct FadeOutMusicOptions {
    // false: music_position keeps its value (the opening video, whose fade
    // ends the logo show's sound rather than the music).
    bool keep_position = true;
    // Runs right after the volume steps (the video card loads its hot spots there).
    std::function<void()> after_fade;
};

// Fades SoundPlayer1 out in 0.05-s steps of 3000, keeps the background
// track's position in music_position, stops and closes the control, empties
// its FileName and sets its volume back to music_volume. The video screens
// call it before they start a clip; the next play_background_music resumes
// the music where it was left.
void fade_out_music(Guide& g, const FadeOutMusicOptions& options = {});
