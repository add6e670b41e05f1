// Sound and video screens of the demo where things must stand and start: the
// music choice's remove-last label, a menu's lead-in clip, and the music
// going on after the panorama's own narration.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/scenario.h"
#include "platform/labels.h"

// The remove-last label stands right of the clear label, 100 px beyond the
// width of the clear label's text as the window measures it in its own font.
TEST(MediaGuard, TheRemoveLastLabelStandsBesideTheClearLabelsText) {
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "reset", "Ripristina la scelta iniziale");
    harness::Scenario s(dir);
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    s.click(harness::label_point(g, g.main.lbl_sceltamusica));
    s.advance(1.0);
    ASSERT_EQ(g.screen_kind, "scelta_musica");
    const int n = g.music_track_count;
    const platform::CaptionLabel &clear = g.main.labelmusica[n + 1], &remove = g.main.labelmusica[n + 2],
                                 &empty = g.main.labelmusica[n + 3];
    ASSERT_EQ(clear.Caption, "Ripristina la scelta iniziale");
    ASSERT_NE(clear.FontSize, g.main.FontSize) << "the labels' font differs from the window's";
    double w = 0, h = 0;
    platform::measure_text(clear.Caption, g.main.FontName, g.main.FontSize, g.main.FontBold, false, 0, w, h);
    struct Case {
        const char* what;
        const platform::CaptionLabel* label;
        int x, y;
    } cases[] = {
        {"clear", &clear, 50, 440},
        {"remove last", &remove, 50 + static_cast<int>(std::lround(w)) + 100, 440},
        {"empty", &empty, 290, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.label->Visible);
        EXPECT_EQ(c.label->Left, g.stage_left + c.x * g.twips_per_pixel_x);
        EXPECT_EQ(c.label->Top, g.stage_top + c.y * g.twips_per_pixel_y);
    }
}

// A menu's lead-in clip: "video+menuroll" at the stage's corner whatever the
// INI says, "Videoaudio+menurighe" at the INI's lead-in place.
TEST(MediaGuard, AMenuRollLeadInPlaysAtTheStagesCorner) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "update struttura set tipo='video+menuroll' where codice=970"), "");
    // Its clip and the background it plays over, copied from the demo's own.
    for (auto [from, to] : {std::pair{"video/tevere.avi", "video/filmati.avi"},
                            std::pair{"sfondi/filmati_sfd.bmp", "sfondi/filmati_sf0.bmp"}}) {
        std::ifstream in(dir + "/media/" + from, std::ios::binary);
        harness::replace_file(dir + "/media/" + to, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    harness::Scenario s(dir);
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    struct Case {
        const char* key;
        int code;
        int x, y;
    } cases[] = {{"video+menuroll", 970, 0, 0}, {"Videoaudio+menurighe", 975, g.intro_video_x, g.intro_video_y}};
    ASSERT_NE(g.intro_video_x, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(s.open_code(c.code, 0.3));
        ASSERT_EQ(g.screen_kind, "sigla_video");
        ASSERT_TRUE(s.advance_until([&] { return g.main.video.Visible; }, 3.0));
        EXPECT_EQ(g.main.video.Left, g.stage_left + c.x * g.twips_per_pixel_x);
        EXPECT_EQ(g.main.video.Top, g.stage_top + c.y * g.twips_per_pixel_y);
        ASSERT_TRUE(s.open_code(100, 1.0));
    }
}

// On the panorama screen the end of the screen's own narration does nothing,
// even when that narration is the background track itself; elsewhere the end
// of the background track moves the playlist on.
TEST(MediaGuard, ThePanoramasOwnNarrationEndingMovesNoMusicOn) {
    struct Case {
        const char* what;
        int code;
        const char* kind;
        bool moves_on;
    } cases[] = {{"panorama", 701, "panorama", false}, {"menu", 100, "menu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(c.code, 1.0));
        Guide& g = s.g();
        ASSERT_EQ(g.screen_kind, c.kind);
        ASSERT_GT(g.playlist_length, 1);
        platform::SoundPlayer& player = g.main.SoundPlayer1;
        const int16_t track = g.current_track;
        ASSERT_NE(player.FileName.find("audio"), std::string::npos);
        ASSERT_EQ(player.FileName.substr(player.FileName.find_last_of("/\\") + 1), std::to_string(track) + ".wav");
        // The screen's narration file is the track on show.
        g.screen_table[g.current_row].prefisso = std::to_string(track);
        // The track played out to its end.
        player.StartPosition = player.Length() - 100.0;
        player.set_Command(14);
        player.set_Command(16);
        s.advance(1.0);
        EXPECT_EQ(g.current_track != track, c.moves_on) << "track " << track << " then " << g.current_track;
    }
}
