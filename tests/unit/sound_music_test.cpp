// The background music: the end-of-sound rules of SoundPlayer1_Notify, the
// playlist, fade_out_music, and missing tracks.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sound.h"
#include "media/music.h"
#include "sound_fixture.h"

namespace {

using sound_test::SoundTest;

// Fixture for the music tests: three 10 s tracks named 1 to 3, two 0.3 s sounds "narr" and
// "other", and a playlist 1, 2, 3 with track 2 current at position 2, so the next track is 3.
class Music : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        for (int n = 1; n <= 3; ++n) tone(std::to_string(n), 10.0);
        tone("narr", 0.3);
        tone("other", 0.3);
        // The playlist is emptied before slots 1 to 3 are filled; slot 0 is never set, so the
        // tests read positions counting from 1.
        g->playlist = {};
        g->playlist[1] = 1;
        g->playlist[2] = 2;
        g->playlist[3] = 3;
        g->playlist_length = 3;
        g->music_track_count = 3;
        g->current_track = 2;
        g->playlist_position = 2;
        g->screen_table[0].codice = 5;
        g->screen_table[0].prefisso = "narr";
        g->current_row = 0;
    }
    // Files the control opened, in order.
    void record_opens() {
        // This replaces the fixture's on_command hook, so it must keep logging commands itself; at
        // command 3 (open) FileName is the file being opened.
        sp().on_command = [this](int c) {
            commands.push_back(c);
            if (c == 3) opened.push_back(sp().FileName);
        };
    }
    std::vector<std::string> opened;
};

// Each case gives the screen kind, the tipo of row 0, the file played, whether it ends by itself
// or is stopped with command 11, and what the end handler must then do; the fixture's row 0 has
// prefisso "narr", and the cases treat "narr" and "other" differently on several screens.
TEST_F(Music, EndOfSoundRules) {
    enum Event { kEnd, kStop };
    enum Action { kNothing, kNextTrack, kMusicBack, kOpeningVideo };
    struct Case {
        const char* kind;
        const char* tipo;
        const char* file;  // "bg" = the background track, else a name in audio
        Event event;
        Action action;
    };
    const std::vector<Case> cases = {
        {"slide_velk", "", "other", kEnd, kOpeningVideo},  // 1
        {"slide_velk", "", "other", kStop, kNothing},
        {"slide_velk", "", "bg", kEnd, kOpeningVideo},
        {"panorama", "", "narr", kEnd, kNothing},  // 2
        {"panorama", "", "bg", kEnd, kNextTrack},  // 3
        {"mainmenu", "", "bg", kEnd, kNextTrack},
        {"mainmenu", "", "bg", kStop, kNothing},
        {"scheda_audiotestoimg", "", "other", kEnd, kMusicBack},  // 4
        {"scheda_testoimgcitazioni", "", "narr", kEnd, kMusicBack},
        {"scheda_audiotestoimg", "", "narr", kStop, kNothing},
        {"scheda_testoimg", "audioicona+testo+img", "other", kEnd, kMusicBack},  // 5
        {"scheda_testoimg", "testo+img", "narr", kEnd, kNothing},
        {"menunoroll", "", "narr", kEnd, kMusicBack},  // 6
        {"menunoroll", "", "other", kEnd, kNothing},
        {"mainmenu", "", "narr", kEnd, kNothing},  // 7
    };
    // Every case starts from track 2 at position 2 with the slide timer on, so each expected
    // action is judged against the same state.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.tipo + " " + c.file + (c.event == kEnd ? " end" : " stop"));
        g->current_track = 2;
        g->playlist_position = 2;
        g->screen_kind = c.kind;
        g->screen_table[0].tipo = c.tipo;
        g->main.timer_slide.set_Enabled(true);
        const bool bg = std::string(c.file) == "bg";
        const std::string file = bg ? audio("2") : audio(c.file);
        // The background track is played to its last 0.3 s, other sounds from the start.
        load_and_play(file, bg ? 9700 : 0);
        // The stop comes at 0.1 s, before the 0.3 s sound or the last 0.3 s of the track can end,
        // so the notification handled is the stop's and not an end.
        if (c.event == kStop) {
            wait(0.1);
            sp().set_Command(11);
        }
        wait(0.5);  // the end, or the stop's notification, has come and been handled
        // kNothing leaves the file, the track and the timer alone; kNextTrack loads and plays
        // track 3 and resets playlist_state to 0; kMusicBack reloads track 2; kOpeningVideo turns
        // the slide timer off.
        switch (c.action) {
            case kNothing:
                EXPECT_EQ(sp().FileName, file);
                EXPECT_EQ(g->current_track, 2);
                EXPECT_TRUE(g->main.timer_slide.Enabled());
                break;
            case kNextTrack:
                EXPECT_EQ(g->current_track, 3);
                EXPECT_EQ(g->playlist_position, 3);
                EXPECT_EQ(sp().FileName, audio("3"));
                EXPECT_TRUE(sp().is_playing());
                EXPECT_EQ(g->playlist_state, 0);
                break;
            case kMusicBack:
                EXPECT_EQ(g->current_track, 2);
                EXPECT_EQ(sp().FileName, audio("2"));
                EXPECT_TRUE(sp().is_playing());
                break;
            case kOpeningVideo:
                EXPECT_FALSE(g->main.timer_slide.Enabled());
                EXPECT_EQ(g->current_track, 2) << "whatever the playlist holds";
                break;
        }
        // Stop, close and clear the name, then let the stop's notification be handled, so it
        // cannot act on the next case's state.
        sp().set_Command(11);
        sp().set_Command(1);
        sp().FileName.clear();
        wait(0.1);
    }
}

// Started at slot 1, track 3 plays at volume 30000; each track then takes 1.5 s, so opens fall at
// 0, 1.5, 3.0, 4.5 and 6.0 s, which is five before 6.2 s: 3, 1, 2, wrapping to 3, then 1 at slot
// 2.
TEST_F(Music, PlaylistFollowsItsOrderAndWrapsToTheFirstPosition) {
    // Three short tracks in the playlist order 3, 1, 2.
    for (int n = 1; n <= 3; ++n) tone(std::to_string(n), 1.0);
    g->playlist[1] = 3;
    g->playlist[2] = 1;
    g->playlist[3] = 2;
    g->current_track = -100;
    g->screen_kind = "mainmenu";
    record_opens();
    play_main_menu_music(*g);
    EXPECT_EQ(g->current_track, 3);
    EXPECT_EQ(sp().Volume(), 30000);
    // Each track: 1 s of sound, then the 0.5 s fade of the ended track.
    wait(6.2);
    EXPECT_EQ(opened, (std::vector<std::string>{audio("3"), audio("1"), audio("2"), audio("3"), audio("1")}));
    EXPECT_EQ(g->playlist_position, 2);
    // Consecutive opens never name the same file, because the three playlist slots hold different
    // tracks.
    for (size_t i = 0; i + 1 < opened.size(); ++i) EXPECT_NE(opened[i], opened[i + 1]);
}

// With playlist_length 1, the 1 s track ends and slot 1 is opened again within 1.2 s.
TEST_F(Music, OneTrackPlaylistStartsTheSameTrackAgainFromItsBeginning) {
    tone("1", 1.0);
    g->playlist_length = 1;
    g->current_track = -100;
    record_opens();
    play_main_menu_music(*g);
    wait(1.2);
    EXPECT_EQ(opened, (std::vector<std::string>{audio("1"), audio("1")}));
    // Command 7 plays from the start, where 14 then 16 would seek to StartPosition first.
    EXPECT_EQ(commands.back(), 7) << "from its beginning, not from a kept position";
    EXPECT_EQ(g->playlist_position, 1);
}

// Track 1 lasts 0.5 s and 2.wav is deleted, so the playlist reaches a track that cannot be opened.
TEST_F(Music, MissingOrEmptyTracksNeverMoveThePlaylistOn) {
    tone("1", 0.5);
    std::filesystem::remove(dir / "audio" / "2.wav");
    record_opens();
    g->current_track = -100;
    play_main_menu_music(*g);
    // Track 1 ends, track 2 is missing: the music stops there for good.
    wait(60.0);
    EXPECT_EQ(opened, (std::vector<std::string>{audio("1"), audio("2")}));
    EXPECT_EQ(g->current_track, 2);
    EXPECT_EQ(g->playlist_position, 2);
    // The virtual clock must not run far past the 60 s that were asked for.
    EXPECT_LT(loop().now(), 60.5) << "no busy loop of ends";

    // The music comes back to the same missing track without retrying it.
    opened.clear();
    // current_track is still the missing 2, so the music comes back to it without another open.
    play_background_music(*g);
    EXPECT_TRUE(opened.empty());

    // An emptied playlist starts nothing.
    g->playlist_length = 0;
    g->current_track = 0;
    play_next_track(*g);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(g->playlist_state, 0);
}

// The background track may end while a fade-out is taking it away: the change
// under way goes through, and the playlist moves on when the music comes back.
TEST_F(Music, TrackEndingDuringAFadeOutLeavesTheChangeUnderWayToFinish) {
    // In both passes track 2 has 0.2 s left when its fade begins, so it ends while being taken
    // away; current_track must stay 2 through that end.
    record_opens();
    for (const char* caller : {"narration on a slide show", "video fade"}) {
        SCOPED_TRACE(caller);
        const bool narration = std::string(caller) != "video fade";
        g->current_track = 2;
        g->playlist_position = 2;
        g->screen_kind = narration ? "slide_audio" : "scheda_video";
        load_and_play(audio("2"), 9800);  // 0.2 s left, the fade takes 0.5 s
        opened.clear();
        if (narration) {
            play_sound(*g, audio("other"));
            EXPECT_EQ(sp().FileName, audio("other"));
            EXPECT_TRUE(sp().is_playing());
            EXPECT_TRUE(g->main.timer_slide.Enabled()) << "the slide show goes on with its narration";
            EXPECT_EQ(opened, (std::vector<std::string>{audio("other")}));
        } else {
            fade_out_music(*g);
            EXPECT_FALSE(sp().is_open()) << "no music under the clip";
            EXPECT_EQ(sp().FileName, "");
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_EQ(g->current_track, 2);
        wait(1.0);
        EXPECT_EQ(g->current_track, 2);

        // The music comes back at the end of the track and the playlist goes on.
        g->screen_kind = "menu";
        play_background_music(*g);
        wait(1.5);
        EXPECT_EQ(g->current_track, 3);
        EXPECT_EQ(sp().FileName, audio("3"));
        EXPECT_TRUE(sp().is_playing());
        // Stop and close so the next pass starts from a closed control.
        sp().set_Command(11);
        sp().set_Command(1);
    }
}

// Each case gives keep_position, what is loaded, the starting volume, the number of fade steps and
// the music_position expected afterwards.
TEST_F(Music, FadeOutMusicKeepsTheTrackPositionAndEmptiesTheControl) {
    struct Case {
        const char* name;
        bool keep_position;
        const char* loaded;  // what the control holds when the fade starts
        int32_t volume;
        int steps;
        double expected_position;
    };
    const std::vector<Case> cases = {
        {"music", true, "bg", 30000, 10, 1500},
        {"opening video", false, "bg", 30000, 10, 777},
        {"narration playing", true, "narr", 30000, 10, 777},
        {"empty control", true, "", 30000, 10, 777},
        {"quiet start", true, "bg", 2500, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 777 marks an untouched music_position: only a background track faded with keep_position
        // stores a new one.
        g->music_position = 777;
        sp().FileName.clear();
        sp().set_Command(1);
        if (std::string(c.loaded) == "bg")
            load_and_play(audio("2"), 0);
        else if (*c.loaded)
            load_and_play(audio(c.loaded), 0);
        // For "music", 1 s of play and ten 0.05 s steps give 1500; for "quiet start", 2500 is
        // below one 3000 step, so there are no steps and 1000 is stored.
        wait(1.0);
        sp().set_Volume(c.volume);
        clear_logs();
        bool hook_ran = false;
        // after_fade runs once the volume steps are done and before the stop and close, which is
        // why the command log is still empty inside it.
        fade_out_music(*g, {.keep_position = c.keep_position, .after_fade = [&] {
                                hook_ran = true;
                                EXPECT_TRUE(commands.empty()) << "between the steps and the stop";
                            }});
        EXPECT_TRUE(hook_ran);
        // The steps, then one more setting that puts the volume back to music_volume for the next
        // sound.
        EXPECT_EQ(int(volumes.size()), c.steps + 1);  // the steps, then music_volume
        EXPECT_EQ(volumes.back(), g->music_volume);
        EXPECT_EQ(commands, (std::vector<int>{11, 1}));
        EXPECT_EQ(sp().FileName, "");
        EXPECT_FALSE(sp().is_open());
        EXPECT_DOUBLE_EQ(g->music_position, c.expected_position);
    }
}

// Two seconds of play and ten fade steps of 0.05 s keep 2500; the resume then adds seven fade-in
// steps of 0.05 s, giving 2850.
TEST_F(Music, MusicResumesAfterAVideoFadeAtTheKeptPosition) {
    g->screen_kind = "scheda_video";
    load_and_play(audio("2"), 0);
    wait(2.0);
    fade_out_music(*g);
    EXPECT_EQ(g->music_position, 2500);
    g->screen_kind = "menu";
    play_background_music(*g);
    EXPECT_EQ(sp().FileName, audio("2"));
    EXPECT_EQ(sp().Position(), 2500 + 350);  // resumed, then seven fade-in steps
}

}  // namespace
