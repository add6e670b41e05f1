/*
 * Makes every sound of the demo title without an audio library. Music tracks and a logo jingle are
 * built as floating-point mixes of enveloped notes, scaled to 16-bit samples by to_pcm and wrapped
 * in a hand-built WAV header by write_wav. Narrations come from the espeak-ng program, started as
 * a child process; when it yields no usable file, a two-tone chime made with synth_tone is written
 * instead. write_demo_audio drives it all: it creates the folders, writes the eight tracks and the
 * jingle, then reads the databases in the sibling data folder for the rows that ask for a
 * narration.
 */
#include "demo_audio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

// Environment of this process, passed unchanged to the espeak-ng child by posix_spawnp.
extern char** environ;

namespace demo {

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Little-endian, as WAV requires: 44100 (0x0000AC44) is written as the bytes 44 AC 00 00.
void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies exactly four characters and no terminator, so every tag must be four long, which is why
// "fmt " keeps its space.
void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Triangle wave with period 1 in phase: +1 at whole numbers and -1 at halves; phase 1.25 gives
// 4*0.25-1 = 0.
double triangle(double phase) {
    double x = phase - std::floor(phase);
    return 4.0 * std::abs(x - 0.5) - 1.0;
}

// Frequency of a note given in semitones from A4.
double note_hz(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

// Adds one note with a soft attack and an exponential decay.
void add_note(std::vector<double>& mix, int rate, double start_s, double length_s, double hz, double amp,
              bool use_triangle) {
    // A note that runs past the end of mix is cut there by the loop condition, and a start beyond
    // the end adds nothing.
    size_t start = size_t(start_s * rate);
    size_t n = size_t(length_s * rate);
    for (size_t i = 0; i < n && start + i < mix.size(); ++i) {
        double t = double(i) / rate;
        // A linear 10 ms attack times a decay that reaches e^-3, about 5 %, at the note's end.
        double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / length_s);
        double release = std::min(1.0, double(n - i) / (0.02 * rate));  // no click at the cut
        double phase = hz * t;
        double w = use_triangle ? triangle(phase) : std::sin(2.0 * kPi * phase);
        mix[start + i] += amp * env * release * w;
    }
}

// Scales down only when the peak passes 0.9, so the loudest sample lands near 0.9*32767 ≈ 29490
// and no value wraps in int16; quieter mixes are never amplified.
std::vector<int16_t> to_pcm(const std::vector<double>& mix) {
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    double scale = peak > 0.9 ? 0.9 / peak : 1.0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::lround(mix[i] * scale * 32767.0));
    return out;
}

// The text reaches espeak-ng as a single argument, whatever characters it holds, because no shell
// parses it; its standard streams go to /dev/null.
bool run_espeak(const std::string& wav_path, const std::string& text) {
    std::vector<std::string> args = {"espeak-ng", "-v", "it", "-s", "150", "-w", wav_path, text};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // Retries only when a signal interrupts the wait; any other waitpid error counts as failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::error_code ec;
    // A WAV header alone is 44 bytes, so a file no larger holds no speech. On error file_size
    // returns -1 converted to the largest value, which would pass the size test, so ec is checked
    // too.
    return fs::file_size(wav_path, ec) > 44 && !ec;
}

// Rows of struttura whose layout key asks for a narration: (prefisso, testo).
std::vector<std::pair<std::string, std::string>> narrated_rows(const fs::path& media_root) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::error_code ec;
    // The databases sit in a data folder beside the media root: for "/t/pictures" that is
    // "/t/data".
    fs::path data = media_root.parent_path() / "data";
    // With a trailing separator, "/t/pictures/" has an empty filename and its parent_path is
    // "/t/pictures" itself, so one more step up is needed.
    if (media_root.filename().empty()) data = media_root.parent_path().parent_path() / "data";
    // A missing or unreadable folder sets ec and yields no rows. Rows keep rowid order within a
    // database, and a prefix found twice later overwrites the same .wav.
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".mdb") continue;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(it->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT prefisso, testo, tipo FROM struttura ORDER BY rowid", -1, &st,
                                   nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    auto col = [&](int i) {
                        const unsigned char* t = sqlite3_column_text(st, i);
                        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
                    };
                    std::string prefisso = col(0), testo = col(1), tipo = col(2);
                    if (prefisso.empty() || tipo.find("audio") == std::string::npos) continue;
                    // A prefix is a plain file stem: nothing that leaves the audio folder.
                    if (prefisso.find_first_of("/\\") != std::string::npos || prefisso == "." || prefisso == "..")
                        continue;
                    rows.emplace_back(prefisso, testo);
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    return rows;
}

}  // namespace

// Writes the 44-byte header, then the samples: one second at 22050 Hz gives data_bytes 44100 and a
// RIFF size of 44136.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int rate, std::string& error) {
    std::vector<uint8_t> b;
    uint32_t data_bytes = uint32_t(samples.size() * 2);
    put_tag(b, "RIFF");
    put_u32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put_u32(b, 16);
    put_u16(b, 1);  // PCM
    put_u16(b, 1);  // mono
    put_u32(b, uint32_t(rate));
    // Byte rate and block align for one channel of two-byte samples.
    put_u32(b, uint32_t(rate) * 2);
    put_u16(b, 2);
    put_u16(b, 16);
    put_tag(b, "data");
    put_u32(b, data_bytes);
    // The cast to uint16_t keeps the two's-complement bits, so negative samples are stored
    // correctly.
    for (int16_t s : samples) put_u16(b, uint16_t(s));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose flushes the buffer and can fail as well, so its result also decides success.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = "cannot write " + path;
    return ok;
}

std::vector<int16_t> synth_tone(double frequency, double seconds, int rate, double amplitude) {
    size_t n = size_t(seconds * rate);
    std::vector<int16_t> out(n);
    // 5 ms ramps are 110 samples at 22050 Hz. The ramp is at least 1, so the division below never
    // divides by zero.
    size_t ramp = std::max<size_t>(1, size_t(0.005 * rate));
    for (size_t i = 0; i < n; ++i) {
        // The envelope climbs over the first ramp samples and falls over the last ones, so a tone
        // shorter than two ramps never reaches full amplitude.
        double env = std::min({1.0, double(i) / ramp, double(n - i) / ramp});
        out[i] = int16_t(std::lround(amplitude * env * 32767.0 * std::sin(2.0 * kPi * frequency * i / rate)));
    }
    return out;
}

std::vector<int16_t> synth_track(int n, int rate) {
    // Eight tunes on a major pentatonic scale (semitones above the root).
    static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    static const int kTunes[8][8] = {
        {0, 2, 4, 5, 4, 2, 3, 0}, {4, 3, 2, 0, 1, 2, 4, 7}, {0, 4, 3, 5, 4, 2, 1, 0}, {7, 5, 4, 2, 4, 5, 6, 7},
        {2, 0, 2, 4, 3, 1, 2, 0}, {0, 1, 2, 3, 4, 3, 2, 0}, {5, 4, 5, 3, 2, 3, 1, 0}, {0, 3, 1, 4, 2, 5, 4, 0},
    };
    static const int kRoots[8] = {-9, -7, -5, -4, -2, -12, -10, -3};  // C, D, E, F, G below A4...
    // Maps any n, zero and negatives included, to 0..7: n = 9 gives 0 like track 1, and n = 0
    // gives 7.
    int k = ((n - 1) % 8 + 8) % 8;
    // Beats are 0.30, 0.34 or 0.38 s by k % 3, and odd k uses triangle waves. Track 1 (k 0) has
    // 0.30 s beats and lasts 2*8*0.30+0.8 = 5.6 s.
    double beat = 0.30 + 0.04 * (k % 3);
    bool tri = k % 2 == 1;
    double seconds = 2 * 8 * beat + 0.8;  // the tune twice, then a short tail
    std::vector<double> mix(size_t(seconds * rate), 0.0);
    for (int rep = 0; rep < 2; ++rep) {
        for (int i = 0; i < 8; ++i) {
            double start = (rep * 8 + i) * beat;
            // Tune values index kScale, so they must stay in 0..7. Track 1's first note is root -9
            // plus 0, about 261.6 Hz.
            int degree = kTunes[k][i];
            add_note(mix, rate, start, beat * 1.6, note_hz(kRoots[k] + kScale[degree]), 0.45, tri);
            // The bass is an octave below the root, a fifth (7 semitones) higher on beat 4, and
            // rings for four beats while each melody note lasts 1.6 beats and overlaps the next.
            if (i % 4 == 0)  // a bass note every four beats
                add_note(mix, rate, start, beat * 4, note_hz(kRoots[k] - 12 + (i == 4 ? 7 : 0)), 0.25, false);
        }
    }
    return to_pcm(mix);
}

bool write_narration(const std::string& wav_path, const std::string& text, std::string& error) {
    if (run_espeak(wav_path, text)) return true;
    // No speech: a chime of two tones stands for the narration.
    std::vector<int16_t> a = synth_tone(660.0, 0.6, kDemoAudioRate, 0.4);
    std::vector<int16_t> b = synth_tone(880.0, 0.9, kDemoAudioRate, 0.4);
    a.insert(a.end(), b.begin(), b.end());
    return write_wav(wav_path, a, kDemoAudioRate, error);
}

bool write_demo_audio(const std::string& media_root_dir, std::string& error) {
    const fs::path root(media_root_dir);
    std::error_code ec;
    fs::create_directories(root / "audio", ec);
    // The second folder is created only if the first succeeded, so ec reports the first failure.
    if (!ec) fs::create_directories(root / "slide" / "velk", ec);
    if (ec) {
        error = "cannot create the sound folders under " + media_root_dir + ": " + ec.message();
        return false;
    }
    // The first failure stops everything, and the files written before it stay.
    for (int n = 1; n <= kDemoTrackCount; ++n) {
        std::string path = (root / "audio" / (std::to_string(n) + ".wav")).string();
        if (!write_wav(path, synth_track(n, kDemoAudioRate), kDemoAudioRate, error)) return false;
    }
    // The logo jingle: three rising arpeggios over nine seconds, as long as the
    // logo show's four pictures (2.5, 5 and 7.5 s).
    {
        std::vector<double> mix(size_t(9.5 * kDemoAudioRate), 0.0);
        const int notes[] = {-9, -5, -2, 3, 7, 10, 15};
        for (int rep = 0; rep < 3; ++rep) {
            for (int i = 0; i < 7; ++i)
                add_note(mix, kDemoAudioRate, rep * 2.6 + i * 0.35, 1.6, note_hz(notes[i] + 2 * rep), 0.35, i % 2);
            // Bass notes fall at 2.6, 5.2 and 7.8 s; the last ends at 9.4 s, inside the 9.5 s
            // buffer.
            add_note(mix, kDemoAudioRate, rep * 2.6 + 2.6, 1.6, note_hz(-21 + 2 * rep), 0.4, false);
        }
        if (!write_wav((root / "slide" / "velk" / "velk.wav").string(), to_pcm(mix), kDemoAudioRate, error))
            return false;
    }
    for (const auto& [prefisso, testo] : narrated_rows(root)) {
        // A row with empty text is read as a fixed greeting in place of its own text.
        std::string text = testo.empty() ? "Benvenuti nella guida." : testo + ". Benvenuti in questa scheda.";
        if (!write_narration((root / "audio" / (prefisso + ".wav")).string(), text, error)) return false;
    }
    return true;
}

}  // namespace demo
