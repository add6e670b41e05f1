// The demo title's sounds: every file the engine asks for opens and has a sensible length.
#include <gtest/gtest.h>

#include "make-demo-title/demo_audio.h"
#include "platform/audio_mixer.h"
#include "sound_fixture.h"

namespace {

double length_ms(const std::filesystem::path& p) {
    platform::WavInfo info;
    std::string error;
    EXPECT_TRUE(platform::read_wav(p.string(), info, nullptr, error)) << p << ": " << error;
    return info.length_ms();
}

TEST(SoundDemoAudio, WritesTheTracksTheLogoJingleAndANarration) {
    auto media = sound_test::scratch_dir("demo-audio");
    std::string error;
    ASSERT_TRUE(demo::write_demo_audio(media.string(), error)) << error;
    for (int n = 1; n <= demo::kDemoTrackCount; ++n) {
        SCOPED_TRACE(n);
        double ms = length_ms(media / "audio" / (std::to_string(n) + ".wav"));
        EXPECT_GT(ms, 3000);
        EXPECT_LT(ms, 15000);
    }
    EXPECT_GT(length_ms(media / "slide" / "velk" / "velk.wav"), 2000);

    // Spoken when espeak-ng is there, a chime otherwise: a sound either way.
    ASSERT_TRUE(demo::write_narration((media / "audio" / "roma.wav").string(), "Roma, la città eterna.", error))
        << error;
    EXPECT_GT(length_ms(media / "audio" / "roma.wav"), 500);
    std::filesystem::remove_all(media);
}

}  // namespace
