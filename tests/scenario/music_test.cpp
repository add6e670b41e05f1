#include <gtest/gtest.h>

#include "engine/sound.h"
#include "harness/scenario.h"

// The demo title's background music on the main menu: the playlist plays
// track after track, and the sound services bring it back after a narration.
TEST(MusicScenario, MainMenuMusicFollowsThePlaylist) {
    harness::Scenario s;
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    platform::SoundPlayer& sp = g.main.SoundPlayer1;
    ASSERT_EQ(sp.FileName, background_track(g));
    ASSERT_TRUE(sp.is_playing()) << sp.FileName;
    ASSERT_GE(g.playlist_length, 2);

    // The first track ends; after the fade of the ended track the second plays.
    s.advance((sp.Length() - sp.Position()) / 1000.0 + 0.6);
    EXPECT_EQ(g.playlist_position, 2);
    EXPECT_EQ(g.current_track, g.playlist[2]);
    EXPECT_EQ(sp.FileName, background_track(g));
    EXPECT_TRUE(sp.is_playing());
    EXPECT_LT(sp.Position(), 1000);

    // A narration interrupts it; the music comes back where it was.
    s.advance(1.0);
    int32_t at = sp.Position();
    play_sound(g, g.media_root + "audio\\" + std::to_string(g.playlist[3]) + ".wav");
    EXPECT_EQ(g.music_position, at);
    play_background_music(g);
    EXPECT_EQ(sp.FileName, background_track(g));
    EXPECT_GE(sp.Position(), at);
    EXPECT_LT(sp.Position(), at + 1000);
}
