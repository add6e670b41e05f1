/*
 * Scenario tests of the main menu on the demo title: each starts a harness scenario, advances half
 * a second so the main menu is on show, then checks the guide's state. They cover the playlist and
 * volume on the first visit and on reopening, the audio switch turned off in a copied INI, what
 * the menu's close routine hides and resets, and a removed background picture. Tests that change
 * files work on a copy of the demo title.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/screen_kinds.h"
#include "harness/scenario.h"

namespace fs = std::filesystem;

TEST(MainMenuScenario, TheFirstVisitStartsThePlaylistAndLaterVisitsKeepTheMusic) {
    harness::Scenario s;
    s.start();
    s.advance(0.5);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    // The playlist is read from index 1: the first visit plays that entry and leaves the position
    // at 1.
    int16_t first = g.playlist[1];
    EXPECT_EQ(g.current_track, first);
    EXPECT_EQ(g.playlist_position, 1);
    EXPECT_EQ(g.main.SoundPlayer1.Volume(), 30000);
    double played = g.main.SoundPlayer1.Position();
    EXPECT_GT(played, 0);

    // Opening the main menu again builds at once on the same picture and does not restart the track.
    g.hovered_target = 55;
    // The hovered target was set to 55 just above, so the reopen's reset to -1 can be seen.
    open_kind(g, "mainmenu");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.current_track, first);
    EXPECT_GE(g.main.SoundPlayer1.Position(), played);
    EXPECT_EQ(g.hovered_target, -1);
    // Only the main menu's own spots, in stage pixels.
    ASSERT_GE(g.hot_spot_count, 1);
    // Spots run from index 1 to hot_spot_count, and each must belong to menu code 0.
    for (int i = 1; i <= g.hot_spot_count; ++i) EXPECT_EQ(g.hot_spot_table[i].codice_menu, 0);
}

// The switch audio = -1 silences the sound services, not the main menu's
// own start of the first track.
TEST(MainMenuScenario, WithAudioOffTheFirstVisitStillStartsTheFirstTrack) {
    std::string dir = harness::copy_of_demo_title();
    {
        std::ifstream in(dir + "/miravo.ini");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Only a line beginning with audio= after a newline is replaced, and its line end is kept.
        text = std::regex_replace(text, std::regex("\\naudio=[^\\r\\n]*"), "\naudio=-1");
        std::ofstream(dir + "/miravo.ini") << text;
    }
    harness::Scenario s(dir);
    s.start();
    s.advance(0.5);
    Guide& g = s.g();
    ASSERT_EQ(g.audio_mode, -1);
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.current_track, g.playlist[1]);
    EXPECT_TRUE(g.main.SoundPlayer1.is_playing());
    EXPECT_GT(g.main.SoundPlayer1.Position(), 0);
    EXPECT_EQ(g.main.SoundPlayer1.Volume(), 30000);
}

TEST(MainMenuScenario, ClosingTheMainMenuHidesItsRollOverAndTextPane) {
    harness::Scenario s;
    s.start();
    s.advance(0.5);
    Guide& g = s.g();
    g.main.fx_roll1.Visible = true;
    g.main.fx_roll1.SourceX = 40;
    g.main.testo[0].Visible = true;
    g.main.didascalia.Visible = true;
    {
        const ScreenKind* r = find_screen_kind(g, "mainmenu");
        ASSERT_NE(r, nullptr);
        // The close routine is called directly, with no other screen opened, so only its own
        // effects are checked.
        r->close(g);
    }
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.main.fx_roll1.DrawMode, 1);
    EXPECT_EQ(g.main.fx_roll1.SourceX, 0);
    EXPECT_EQ(g.main.fx_roll1.PictureWidth(), 0);
    EXPECT_FALSE(g.main.testo[0].Visible);
    EXPECT_FALSE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.FontName, "ARIAL");
}

TEST(MainMenuScenario, AMissingMainMenuBackgroundLeavesABlackStageThatStillAnswers) {
    std::string dir = harness::copy_of_demo_title();
    // With the background gone, the start should show exactly one message naming the file, and
    // still leave input ready without quitting.
    fs::remove(dir + "/media/sfondi/men_sfd.bmp");
    harness::Scenario s(dir);
    s.start();
    s.advance(0.5);
    Guide& g = s.g();
    ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
    EXPECT_NE(s.desktop().messages_shown[0].find("men_sfd.bmp mancante"), std::string::npos);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_FALSE(s.rt().loop().quit_requested());
}
