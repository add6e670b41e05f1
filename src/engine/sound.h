#pragma once
#include <cstdint>
#include <string>

struct Guide;

// The background track: media_root & "audio\" & current_track & ".wav".
std::string background_track(const Guide& g);

// The narration of the screen on show: media_root & "audio\" & prefisso of
// the current screen row & ".wav" (no prefisso off the table).
std::string narration_track(const Guide& g);

// Plays the .wav file at path on SoundPlayer1: fades out what the control
// holds (0.05-s steps of 3000), stops and closes it, then either resumes the
// background track at music_position with a fade-in from 5000, or plays path
// from its start. Nothing at all when audio_mode is -1.
// Reads: audio_mode, win_mode, media_root, current_track, music_volume,
// the hooks of screen_kind, playlist_state. Writes: music_position (only when the
// background track is interrupted by another sound), playlist_state := 0.
// Stops timer_slide, and starts it again after a sound that is not the
// background track on the kinds whose hooks mark them as slide shows.
// A later call (or fade_out_music) made by a handler that runs during one of
// the waits supersedes this one: this one then returns at once.
void play_sound(Guide& g, const std::string& path);

// Plays the background track through play_sound when the control holds
// another file; otherwise nothing.
void play_background_music(Guide& g);

// Fade-out steps shared by play_sound and fade_out_music: lowers the control's
// volume by 3000 every 0.05 s while at least 3000 is left. False when another
// change of sound superseded this one during a wait. While it runs,
// sound_fading_out is above 0.
bool fade_sound_out(Guide& g, uint64_t generation);
