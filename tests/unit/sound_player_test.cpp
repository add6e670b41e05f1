// The sound control and the mixer: commands, positions and ends on the
// virtual clock, notifications, bad files, and the mixer's output.
#include "platform/sound_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/audio_mixer.h"
#include "sound_fixture.h"

namespace {

using platform::AudioMixer;
using platform::SoundPlayer;
using sound_test::write_tone;

// Fixture: a scratch folder named after the test, a headless runtime, a form "main" attached to
// it, and a SoundPlayer on that form; TearDown destroys the player before the runtime it was built
// on.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sound_test::scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        rt = std::make_unique<platform::Runtime>(sound_test::headless());
        form.attach(*rt);
        sp = std::make_unique<SoundPlayer>(&form, "SoundPlayer1");
        // Every notification, with what the control reads when it arrives.
        sp->Notify = [this] { seen.push_back({sp->Position(), sp->Length(), rt->loop().now()}); };
    }
    void TearDown() override {
        sp.reset();
        rt.reset();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name) { return (dir / name).string(); }
    void wait(double s) { rt->loop().wait_seconds(s); }
    // Counts the notifications that read Position equal to Length, the tests' sign of a sound
    // playing to its end.
    int ends() const {
        int n = 0;
        for (auto& s : seen) n += s.position == s.length;
        return n;
    }

    struct Seen {
        int32_t position, length;
        double at;
    };
    std::filesystem::path dir;
    std::unique_ptr<platform::Runtime> rt;
    platform::Form form{"main"};
    std::unique_ptr<SoundPlayer> sp;
    std::vector<Seen> seen;
};

// A 1 s tone opened with command 3 has length 1000 and raises nothing; after play (7), the start
// is reported by the loop after the command returns.
TEST_F(SoundPlayerTest, PositionFollowsTheClockAndTheEndIsOneNotificationAtTheLength) {
    write_tone(dir / "one.wav", 1.0);
    sp->FileName = file("one.wav");
    sp->set_Command(3);
    EXPECT_EQ(sp->Length(), 1000);
    EXPECT_EQ(sp->Position(), 0);
    EXPECT_TRUE(seen.empty()) << "opening is not a change of playback";

    sp->set_Command(7);
    EXPECT_TRUE(seen.empty()) << "never raised inside a command";
    wait(0.4);
    EXPECT_EQ(sp->Position(), 400);
    ASSERT_EQ(seen.size(), 1u);  // the start
    EXPECT_NE(seen[0].position, seen[0].length);

    // By clock 1.4 the end has come exactly at 1.0 s, with Position held at Length and playback
    // stopped.
    wait(1.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].position, 1000);
    EXPECT_EQ(seen[1].length, 1000);
    EXPECT_DOUBLE_EQ(seen[1].at, 1.0);
    EXPECT_FALSE(sp->is_playing());
    EXPECT_EQ(sp->Position(), 1000);
}

// Seek (14) then play (16) start at 600; a stop at 700 freezes the place for the idle second, and
// play resumes there.
TEST_F(SoundPlayerTest, SeekThenPlayStartsAtStartPositionAndStopKeepsThePlace) {
    write_tone(dir / "one.wav", 1.0);
    sp->FileName = file("one.wav");
    sp->set_Command(3);
    sp->StartPosition = 600;
    sp->set_Command(14);
    sp->set_Command(16);
    EXPECT_EQ(sp->Position(), 600);
    wait(0.1);
    sp->set_Command(11);
    wait(1.0);
    EXPECT_EQ(sp->Position(), 700);
    EXPECT_EQ(ends(), 0);
    sp->set_Command(16);  // goes on from where it stopped
    wait(0.2);
    EXPECT_EQ(sp->Position(), 900);
    // The clock is 0.1 + 1.0 + 0.2 = 1.3 s when 900 is reached, so the remaining 100 ms end at
    // 1.4.
    wait(1.0);
    EXPECT_EQ(ends(), 1);
    EXPECT_DOUBLE_EQ(seen.back().at, 1.4);
}

// Whatever the program does to the control, only a sound that plays to its
// end gives a notification with Position equal to Length.
TEST_F(SoundPlayerTest, OwnStopCloseAndBadFilesNeverReadAsTheEnd) {
    // The bad inputs are a truncated header, a zero-byte file and a valid file with no samples,
    // beside a 0.2 s tone.
    write_tone(dir / "short.wav", 0.2);
    {
        std::ofstream(dir / "corrupt.wav") << "RIFF....WAVEfmt garbage";
        std::ofstream(dir / "empty.wav");
        std::string error;
        ASSERT_TRUE(demo::write_wav(file("nosamples.wav"), {}, 22050, error));
    }
    struct Case {
        const char* name;
        std::vector<int> commands;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"stop at once", {3, 7, 11}, "short.wav"},       {"stop then close", {3, 7, 11, 1}, "short.wav"},
        {"close while playing", {3, 7, 1}, "short.wav"}, {"seek past the end, no play", {3, 14}, "short.wav"},
        {"missing file", {3, 7}, "missing.wav"},         {"corrupt file", {3, 7}, "corrupt.wav"},
        {"empty file", {3, 14, 16}, "empty.wav"},        {"no samples", {3, 7}, "nosamples.wav"},
        {"empty control", {7, 16, 11, 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        sp->FileName = c.file.empty() ? "" : file(c.file);
        // 5000 ms is past the 200 ms tone, so every seek in these cases aims beyond the end.
        sp->StartPosition = 5000;
        for (int code : c.commands) sp->set_Command(code);
        wait(1.0);
        EXPECT_EQ(ends(), 0);
        // Close and let the loop run, so notifications left from this case arrive before the next
        // one clears seen.
        sp->set_Command(1);
        wait(0.1);
    }
}

// A missing or unreadable file leaves the control closed, silent, with length 0 and no
// notification, but FileName keeps the requested path.
TEST_F(SoundPlayerTest, BadFilesLeaveTheControlSilentAndNotOpen) {
    std::ofstream(dir / "corrupt.wav") << "not a sound at all";
    for (const char* name : {"missing.wav", "corrupt.wav"}) {
        SCOPED_TRACE(name);
        sp->FileName = file(name);
        sp->set_Command(3);
        sp->set_Command(7);
        EXPECT_FALSE(sp->is_open());
        EXPECT_FALSE(sp->is_playing());
        EXPECT_EQ(sp->Length(), 0);
        EXPECT_EQ(sp->FileName, file(name)) << "the name stays: the engine compares it";
        wait(1.0);
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(SoundPlayerTest, ReadsTheCommonWaveKindsAtTheirLength) {
    // 8-bit stereo at 11025 Hz, 16-bit stereo at 48000 Hz, written by hand.
    auto write = [&](const std::string& name, int rate, int channels, int bits, double seconds) {
        // a.wav is 5512 frames (11025 times 0.5, truncated), 11024 bytes, about 499.95 ms; b.wav
        // is 60000 frames and 240000 bytes, exactly 1250 ms.
        uint32_t frames = uint32_t(rate * seconds);
        uint32_t bytes = frames * uint32_t(channels * bits / 8);
        std::ofstream f(dir / name, std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // A 44-byte PCM header: RIFF size 36 plus data, a 16-byte fmt chunk of format 1 with
        // channels, rate, byte rate, block align and bits, then the data chunk.
        f << "RIFF";
        u32(36 + bytes);
        f << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(uint16_t(channels));
        u32(uint32_t(rate));
        u32(uint32_t(rate * channels * bits / 8));
        u16(uint16_t(channels * bits / 8));
        u16(uint16_t(bits));
        f << "data";
        u32(bytes);
        // 8-bit samples sit near 128, their unsigned middle; the sample values do not affect the
        // length read.
        for (uint32_t i = 0; i < bytes; ++i) f.put(bits == 8 ? char(128 + (i % 7)) : char(i % 5));
    };
    write("a.wav", 11025, 2, 8, 0.5);
    write("b.wav", 48000, 2, 16, 1.25);
    // Kept at the file's rate, 16 bits a sample: a long 8-bit narration takes
    // twice its file in memory, not eleven times once resampled for the mixer.
    struct Case {
        const char* name;
        int length_ms;
        int channels;
        int rate;
    };
    for (const Case& c : {Case{"a.wav", 500, 2, 11025}, Case{"b.wav", 1250, 2, 48000}}) {
        SCOPED_TRACE(c.name);
        platform::WavInfo info;
        platform::PcmBuffer pcm;
        std::string error;
        ASSERT_TRUE(platform::read_wav(file(c.name), info, &pcm, error)) << error;
        EXPECT_NEAR(info.length_ms(), c.length_ms, 0.5);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.rate, c.rate);
        EXPECT_EQ(pcm.frames(), info.frames);
    }
}

// RMS of one channel of interleaved stereo floats.
double rms(const std::vector<float>& out, int channel) {
    double sum = 0;
    // n is the number of frames; every other float belongs to the chosen channel.
    size_t n = out.size() / 2;
    for (size_t i = 0; i < n; ++i) sum += double(out[i * 2 + channel]) * out[i * 2 + channel];
    return std::sqrt(sum / double(n));
}

int zero_crossings(const std::vector<float>& out) {
    int n = 0;
    // Counts sign changes between consecutive left-channel samples only.
    for (size_t i = 2; i < out.size(); i += 2) n += (out[i - 2] < 0) != (out[i] < 0);
    return n;
}

TEST_F(SoundPlayerTest, MixerCarriesTheToneAtTheVolumeLevelAndIsSilentAfterStop) {
    // The mixer has no device, so each mix call pulls one block of 4410 frames, 0.1 s, by hand.
    write_tone(dir / "tone.wav", 2.0, 0.5, 441.0);
    AudioMixer mixer;  // no device: we pull the samples ourselves
    sp->use_mixer(&mixer);
    sp->FileName = file("tone.wav");
    sp->set_Command(3);
    sp->set_Command(7);

    std::vector<float> out(4410 * 2);  // 0.1 s
    mixer.mix(out.data(), 4410);
    const double full = 0.5 / std::sqrt(2.0);  // a sine of amplitude 0.5
    EXPECT_NEAR(rms(out, 0), full, 0.01);
    EXPECT_NEAR(rms(out, 1), full, 0.01) << "mono plays on both sides";
    // 0.1 s at 441 Hz is 44.1 periods, about 88 crossings.
    EXPECT_NEAR(zero_crossings(out), 88, 2) << "441 Hz: two crossings a period";

    // 15000 is half of 30000, so the RMS halves once the glide over the first block is over.
    sp->set_Volume(15000);
    mixer.mix(out.data(), 4410);  // the level glides over one block
    mixer.mix(out.data(), 4410);
    EXPECT_NEAR(rms(out, 0), full / 2, 0.01);

    sp->set_Volume(0);
    mixer.mix(out.data(), 4410);
    mixer.mix(out.data(), 4410);
    EXPECT_NEAR(rms(out, 0), 0.0, 1e-6);

    sp->set_Volume(30000);
    mixer.mix(out.data(), 4410);
    // After a stop, the very next block is exactly zero on both sides, with no glide.
    sp->set_Command(11);
    mixer.mix(out.data(), 4410);
    EXPECT_EQ(rms(out, 0), 0.0);
    EXPECT_EQ(rms(out, 1), 0.0);
    sp->use_mixer(nullptr);  // the mixer goes before the control
}

// Right carries only the 0.25 sine, RMS 0.25/√2; left adds a DC level of 8192/32768 = 0.25, so the
// RMS is sqrt(0.0625 + 0.03125), about 0.306.
TEST_F(SoundPlayerTest, MixerSumsTheControlWithAStreamedVoice) {
    write_tone(dir / "tone.wav", 1.0, 0.25, 441.0);
    AudioMixer mixer;
    sp->use_mixer(&mixer);
    sp->FileName = file("tone.wav");
    sp->set_Command(3);
    sp->StartPosition = 500;
    sp->set_Command(14);
    sp->set_Command(16);
    // A second voice (a video's sound): a steady level on the left only.
    AudioMixer::VoiceId video = mixer.add_voice();
    std::vector<int16_t> left(2205 * 2, 0);
    for (size_t i = 0; i < left.size(); i += 2) left[i] = 8192;  // 0.25
    mixer.queue(video, left.data(), 2205);

    std::vector<float> out(2205 * 2);
    mixer.mix(out.data(), 2205);
    EXPECT_NEAR(rms(out, 1), 0.25 / std::sqrt(2.0), 0.01);
    double left_expected = std::sqrt(0.25 * 0.25 + 0.25 * 0.25 / 2);  // DC plus a sine
    EXPECT_NEAR(rms(out, 0), left_expected, 0.01);
    // All 2205 queued frames of the video voice were consumed by the one block.
    EXPECT_EQ(mixer.frames_played(video), 2205u);
    EXPECT_EQ(mixer.frames_queued(video), 0u);
    // The control's voice started half-way: 0.5 s are left, 0.05 s were mixed.
    EXPECT_EQ(mixer.frames_played(1), 2205u);
    mixer.remove_voice(video);
    sp->use_mixer(nullptr);
}

}  // namespace
