#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Sample rate of every sound the generator makes (16-bit mono).
constexpr int kDemoAudioRate = 22050;
// Tracks of the background music: "audio\1.wav" .. "audio\8.wav" (table musica, codice 1..8).
constexpr int kDemoTrackCount = 8;

// Writes 16-bit mono samples as a PCM .wav file.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate, std::string& error);

// A steady sine tone with short ramps at both ends; amplitude 0..1.
std::vector<int16_t> synth_tone(double frequency, double seconds, int rate, double amplitude);

// Music track n (1..8): a short melody of a few seconds, its own tune and timbre.
std::vector<int16_t> synth_track(int n, int rate);

// Speaks `text` in Italian into a .wav with espeak-ng (started with an
// argument vector, no shell). When espeak-ng is missing or fails, a short
// two-tone chime takes the narration's place.
bool write_narration(const std::string& wav_path, const std::string& text, std::string& error);

// Writes the title's sounds under `media_root_dir` (the folder the INI key
// pictures names, with its "audio" and "slide" folders):
//   audio/1.wav .. audio/8.wav   the music tracks
//   slide/velk/velk.wav          the maker's logo jingle
//   audio/<prefisso>.wav         a spoken narration of every screen row whose
//                                layout key contains "audio", read from the
//                                title's database (../data/*.mdb) when it exists
// False with a message on failure.
bool write_demo_audio(const std::string& media_root_dir, std::string& error);

}  // namespace demo
