#pragma once
// Helpers of the sound tests: a headless runtime (virtual clock) with a Guide,
// a scratch media folder, and tone files of known length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/wired_guide.h"
#include "make-demo-title/demo_audio.h"
#include "platform/runtime.h"

namespace sound_test {

inline std::filesystem::path scratch_dir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("guida-sound-" + name + "-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "audio");
    return dir;
}

// A 440 Hz tone of `seconds` at 22050 Hz, 16-bit mono.
inline void write_tone(const std::filesystem::path& path, double seconds, double amplitude = 0.5,
                       double frequency = 440.0) {
    std::string error;
    ASSERT_TRUE(demo::write_wav(path.string(), demo::synth_tone(frequency, seconds, 22050, amplitude), 22050, error))
        << error;
}

inline platform::RuntimeOptions headless() {
    platform::RuntimeOptions o;
    o.headless = true;
    return o;
}

// A Guide on a headless runtime with media_root at a scratch folder that has
// an "audio" folder. Paths are given the way the engine builds them.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = scratch_dir(name);
        rt = std::make_unique<platform::Runtime>(headless());
        g = std::make_unique<WiredGuide>(*rt);
        g->media_root = dir.string() + "/";
        // The tests read whether the slide timer is on; its ticks (slide steps) stay out of them.
        g->main.timer_slide.set_Interval(0);
        g->main.SoundPlayer1.on_command = [this](int c) { commands.push_back(c); };
        g->main.SoundPlayer1.on_volume = [this](int32_t v) { volumes.push_back(v); };
    }
    void TearDown() override {
        g.reset();
        rt.reset();
        std::filesystem::remove_all(dir);
    }

    // media_root & "audio\" & name & ".wav", as the engine names it.
    std::string audio(const std::string& name) const { return g->media_root + "audio\\" + name + ".wav"; }
    void tone(const std::string& name, double seconds) { write_tone(dir / "audio" / (name + ".wav"), seconds); }
    platform::SoundPlayer& sp() { return g->main.SoundPlayer1; }
    platform::EventLoop& loop() { return rt->loop(); }
    void wait(double s) { loop().wait_seconds(s); }
    void clear_logs() {
        commands.clear();
        volumes.clear();
    }
    // Loads a file on the control directly and plays it from `from_ms`.
    void load_and_play(const std::string& path, double from_ms = 0) {
        sp().FileName = path;
        sp().set_Command(3);
        sp().StartPosition = from_ms;
        sp().set_Command(14);
        sp().set_Command(16);
        sp().StartPosition = 0;
    }

    std::filesystem::path dir;
    std::unique_ptr<platform::Runtime> rt;
    std::unique_ptr<WiredGuide> g;
    std::vector<int> commands;
    std::vector<int32_t> volumes;
};

}  // namespace sound_test
