// play_sound and play_background_music: fades, resume, the INI switches,
// the slide timer, and calls made from handlers that run during a fade.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sound.h"
#include "media/music.h"
#include "sound_fixture.h"

namespace {

using sound_test::SoundTest;

class SoundServices : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        tone("1", 10.0);  // the background track
        tone("narr", 3.0);
        tone("narr2", 3.0);
        g->current_track = 1;
        g->playlist_position = 1;
        g->screen_kind = "scheda_testoimg";
    }
    // Starts the music as the main menu's first build does, and lets it play `seconds`.
    void music_for(double seconds) {
        g->current_track = -100;
        g->playlist[1] = 1;
        g->playlist_length = 1;
        play_main_menu_music(*g);
        wait(seconds);
        clear_logs();
    }
    // The volume settings made before the first stop (command 11).
    std::vector<int32_t> fade_out_steps() const { return volumes_before_stop; }
    void record_fade() {
        sp().on_volume = [this](int32_t v) {
            volumes.push_back(v);
            if (std::find(commands.begin(), commands.end(), 11) == commands.end()) volumes_before_stop.push_back(v);
        };
    }
    int count(int code) const { return int(std::count(commands.begin(), commands.end(), code)); }
    std::vector<int32_t> volumes_before_stop;
};

TEST_F(SoundServices, FadeOutStepsDownBy3000EveryTwentiethOfASecond) {
    struct Case {
        int32_t start;
        std::vector<int32_t> steps;
    };
    const std::vector<Case> cases = {
        {30000, {27000, 24000, 21000, 18000, 15000, 12000, 9000, 6000, 3000, 0}},
        {7500, {4500, 1500}},  // fades to the remainder, not to 0
        {3000, {0}},
        {2999, {}},
    };
    record_fade();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        sp().set_Volume(c.start);
        clear_logs();
        volumes_before_stop.clear();
        double t0 = loop().now();
        play_sound(*g, audio("narr"));
        EXPECT_EQ(fade_out_steps(), c.steps);
        EXPECT_NEAR(loop().now() - t0, 0.05 * double(c.steps.size()), 1e-9);
        EXPECT_EQ(sp().Volume(), g->music_volume) << "set back before the new sound";
        EXPECT_EQ(commands, (std::vector<int>{11, 1, 3, 7}));
        EXPECT_TRUE(sp().is_playing());
    }
}

TEST_F(SoundServices, MusicResumesWhereTheNarrationInterruptedItWithAFadeIn) {
    music_for(1.2);
    play_sound(*g, audio("narr"));
    EXPECT_EQ(g->music_position, 1200);
    EXPECT_EQ(sp().FileName, audio("narr"));
    wait(1.0);

    clear_logs();
    play_background_music(*g);
    EXPECT_EQ(sp().FileName, audio("1"));
    // Fade-out of the narration, then the resume with 3, 14, 16 and the fade-in.
    EXPECT_EQ(commands, (std::vector<int>{11, 1, 3, 14, 16}));
    std::vector<int32_t> fade_in(volumes.end() - 9, volumes.end());
    EXPECT_EQ(fade_in, (std::vector<int32_t>{5000, 9000, 13000, 17000, 21000, 25000, 29000, 30000, 30000}))
        << "seven steps from 5000, the last one held at music_volume";
    EXPECT_EQ(sp().StartPosition, 0);
    // 0.35 s of fade-in have passed since the resume at 1200.
    EXPECT_EQ(sp().Position(), 1200 + 350);
}

TEST_F(SoundServices, FadeInNeverPassesALowMusicVolume) {
    g->music_volume = 14000;
    music_for(1.0);
    play_sound(*g, audio("narr"));
    clear_logs();
    play_background_music(*g);
    for (int32_t v : volumes) EXPECT_LE(v, 14000);
    EXPECT_EQ(volumes.back(), 14000);
}

TEST_F(SoundServices, TwoNarrationsInARowKeepTheMusicPosition) {
    music_for(2.0);
    play_sound(*g, audio("narr"));
    wait(0.7);
    play_sound(*g, audio("narr2"));
    EXPECT_EQ(g->music_position, 2000) << "the first narration's place means nothing to the music";
    play_background_music(*g);
    EXPECT_EQ(sp().FileName, audio("1"));
    EXPECT_GE(sp().Position(), 2000);
    EXPECT_LT(sp().Position(), 3000);
}

// The main menu's first start is not a sound service: it plays whatever the switch says.
TEST_F(SoundServices, AudioSwitchMinusOneKeepsEveryCommandAwayFromTheControl) {
    g->audio_mode = -1;
    g->main.timer_slide.set_Enabled(true);
    g->playlist[1] = 1;
    g->playlist_length = 1;
    g->playlist_state = 2;
    play_sound(*g, audio("narr"));
    EXPECT_EQ(g->playlist_state, 2) << "not even the reset of playlist_state";
    play_background_music(*g);
    play_next_track(*g);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(volumes.empty());
    EXPECT_TRUE(g->main.timer_slide.Enabled()) << "left as it was";
    EXPECT_FALSE(sp().is_open());
}

TEST_F(SoundServices, WinSwitch31ResumesAtOnceAtMusicVolume) {
    g->win_mode = 31;
    music_for(1.5);
    play_sound(*g, audio("narr"));
    clear_logs();
    double t0 = loop().now();
    play_background_music(*g);
    // 0.5 s of fade-out of the narration, no fade-in at all.
    EXPECT_NEAR(loop().now() - t0, 0.5, 1e-9);
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), 5000), 0);
    EXPECT_EQ(volumes.back(), 30000);
    EXPECT_EQ(sp().StartPosition, 1500) << "keeps the resumed position";
    EXPECT_EQ(sp().Position(), 1500);
}

TEST_F(SoundServices, BackgroundMusicAlreadyLoadedDoesNothing) {
    music_for(0.5);
    play_background_music(*g);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(volumes.empty());
}

TEST_F(SoundServices, MusicChoiceAndPlaylistStartsPlayTheTrackFromItsBeginning) {
    for (const char* kind : {"scelta_musica", ""}) {
        SCOPED_TRACE(kind);
        music_for(1.0);
        play_sound(*g, audio("narr"));
        g->screen_kind = kind;
        if (std::string(kind).empty()) g->playlist_state = 2;
        clear_logs();
        play_background_music(*g);
        EXPECT_EQ(commands, (std::vector<int>{11, 1, 3, 7}));
        EXPECT_EQ(g->playlist_state, 0);
        g->screen_kind = "scheda_testoimg";
    }
}

TEST_F(SoundServices, SlideTimerRestartsAfterANarrationOnSlideShowsOnly) {
    struct Case {
        const char* kind;
        bool narration;
        bool timer_after;
    };
    // On the menus the timer steps their sprite, which a sound leaves running.
    const std::vector<Case> cases = {
        {"slide_audio", true, true},   {"slide_noaudio", true, true},        {"slide_velk", true, true},
        {"slide_audio", false, false}, {"scheda_testoimg", true, false},     {"mainmenu", true, false},
        {"menu", true, true},          {"menunoroll_menuroll", false, true},
    };
    tone("1", 10.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.narration ? " narration" : " music"));
        g->screen_kind = c.kind;
        g->main.timer_slide.set_Enabled(true);
        sp().FileName.clear();
        play_sound(*g, c.narration ? audio("narr") : audio("1"));
        EXPECT_EQ(g->main.timer_slide.Enabled(), c.timer_after);
    }
}

// A handler that runs during a fade and changes the sound takes over: the
// outer call stops touching the control and nothing is started twice.
TEST_F(SoundServices, ASoundChangedDuringAFadeSupersedesTheFade) {
    music_for(1.0);
    std::vector<std::string> opened;
    sp().on_command = [&](int c) {
        commands.push_back(c);
        if (c == 3) opened.push_back(sp().FileName);
    };
    // During the narration's fade-out a click asks for the second narration.
    loop().schedule_in(0.12, [&] { play_sound(*g, audio("narr2")); });
    play_sound(*g, audio("narr"));
    EXPECT_EQ(opened, (std::vector<std::string>{audio("narr2")}));
    EXPECT_EQ(sp().FileName, audio("narr2"));
    EXPECT_TRUE(sp().is_playing());
    EXPECT_EQ(sp().Volume(), 30000);
    EXPECT_EQ(g->music_position, 1120) << "the music played on during the outer fade";

    // During the music's fade-in a click starts a narration again.
    opened.clear();
    loop().schedule_in(0.5 + 0.12, [&] { play_sound(*g, audio("narr")); });
    play_background_music(*g);
    EXPECT_EQ(opened, (std::vector<std::string>{audio("1"), audio("narr")}));
    wait(0.5);
    EXPECT_EQ(sp().FileName, audio("narr"));
    EXPECT_EQ(sp().Volume(), 30000) << "the interrupted fade-in does not set the level afterwards";
    EXPECT_TRUE(sp().is_playing());
}

}  // namespace
