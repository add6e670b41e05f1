#include <gtest/gtest.h>

#include "engine/sound.h"
#include "harness/scenario.h"
#include "media/music_choice.h"

namespace {

class MusicChoiceScenario : public ::testing::Test {
protected:
    harness::Scenario s;
    Guide& g() { return s.g(); }
    platform::CaptionLabel& label(int i) { return g().main.labelmusica[i]; }
    static constexpr int kClear = 9, kRemoveLast = 10;

    int stage_x(const platform::Control& c) { return (c.Left - g().stage_left) / 15; }
    int stage_y(const platform::Control& c) { return (c.Top - g().stage_top) / 15; }
    void click(const platform::Control& c) {
        s.click(stage_x(c) + c.Width / 30, stage_y(c) + c.Height / 30);
        // Clicks of their own: the next one on the same label is no double click.
        s.advance(platform::kDoubleClickSeconds);
    }
    void hover(const platform::Control& c) { s.move(stage_x(c) + c.Width / 30, stage_y(c) + c.Height / 30); }

    void open_music_choice() {
        s.start();
        s.advance(2.0);
        ASSERT_EQ(g().screen_kind, "mainmenu");
        const platform::Label& l = g().main.lbl_sceltamusica;
        s.rt().click((l.Left + l.Width / 2) / 15.0, (l.Top + l.Height / 2) / 15.0);
        s.advance(1.0);
        ASSERT_EQ(g().screen_kind, "scelta_musica");
        ASSERT_EQ(g().input_ready, 1);
    }
};

TEST_F(MusicChoiceScenario, ComposeThePlaylistSetTheVolumeAndLeave) {
    open_music_choice();
    Guide& G = g();
    platform::SoundPlayer& sp = G.main.SoundPlayer1;

    // On arrival every track carries its start-up position and counts as chosen.
    for (int k = 1; k <= 8; ++k) {
        ASSERT_TRUE(label(k).Visible) << k;
        EXPECT_EQ(label(k).Caption, numbered_track_caption(int16_t(k), G.music_titles[k])) << k;
        EXPECT_EQ(G.music_label_chosen[k], 1);
    }
    EXPECT_EQ(label(kClear).Caption, G.caption_reset);
    EXPECT_EQ(label(kRemoveLast).Caption, G.caption_clear);
    EXPECT_GT(stage_x(label(kRemoveLast)), 150);
    // The knob for level 30000 and its bar.
    EXPECT_EQ(stage_x(G.main.icona_app[0]), 456);
    EXPECT_EQ(G.main.fx_roll2.Width / 15, 125);
    EXPECT_TRUE(G.main.icona_app[0].Visible && G.main.fx_roll2.Visible);

    // A chosen track neither highlights nor takes clicks.
    hover(label(2));
    EXPECT_EQ(label(2).EffectOn, 0);
    click(label(2));
    EXPECT_EQ(G.playlist_length, 8);

    // Clear: silence and plain titles.
    click(label(kClear));
    EXPECT_EQ(G.playlist_length, 0);
    EXPECT_EQ(G.current_track, 0);
    EXPECT_FALSE(sp.is_playing());
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(label(k).Caption, G.music_titles[k]);

    // Hover moves the highlight and the marker from label to label.
    hover(label(3));
    EXPECT_EQ(label(3).EffectOn, 1);
    EXPECT_TRUE(G.main.fx_roll1.Visible);
    EXPECT_EQ(stage_x(G.main.fx_roll1), G.music_label_x[3]);
    EXPECT_EQ(G.main.fx_roll1.SourceY, 2 * 24);
    hover(label(5));
    EXPECT_EQ(label(5).EffectOn, 1);
    EXPECT_EQ(label(3).EffectOn, 0);

    // Three choices: numbered in click order; the first plays at once.
    click(label(3));
    s.advance(1.0);
    EXPECT_EQ(G.current_track, G.music_label_tracks[3]);
    EXPECT_EQ(sp.FileName, background_track(G));
    EXPECT_TRUE(sp.is_playing());
    click(label(1));
    click(label(5));
    EXPECT_EQ(G.playlist_length, 3);
    EXPECT_EQ(G.playlist[1], G.music_label_tracks[3]);
    EXPECT_EQ(G.playlist[2], G.music_label_tracks[1]);
    EXPECT_EQ(G.playlist[3], G.music_label_tracks[5]);
    EXPECT_EQ(label(3).Caption, numbered_track_caption(1, G.music_titles[3]));
    EXPECT_EQ(label(1).Caption, numbered_track_caption(2, G.music_titles[1]));
    EXPECT_EQ(label(5).Caption, numbered_track_caption(3, G.music_titles[5]));
    hover(label(1));
    EXPECT_EQ(label(1).EffectOn, 0);

    // Remove-last frees the last label only; the music goes on.
    click(label(kRemoveLast));
    EXPECT_EQ(G.playlist_length, 2);
    EXPECT_EQ(G.playlist[3], 0);
    EXPECT_EQ(label(5).Caption, G.music_titles[5]);
    EXPECT_EQ(G.music_label_chosen[5], 0);
    EXPECT_TRUE(sp.is_playing());
    s.screenshot("music_choice");

    // Drag the knob 100 pixels to the left and release it.
    const platform::ImageBox& knob = G.main.icona_app[0];
    const double sx = G.stage_left / 15.0, sy = G.stage_top / 15.0;
    const double cx = sx + stage_x(knob) + knob.Width / 30.0, cy = sy + stage_y(knob) + knob.Height / 30.0;
    // While input is blocked the knob gives no hand; then it does.
    G.input_ready = 0;
    G.cursor_kind = 0;
    s.rt().pointer_move(cx, cy);
    s.rt().loop().do_events();
    EXPECT_EQ(G.cursor_kind, 0);
    G.input_ready = 1;
    s.rt().pointer_move(cx + 1, cy);
    s.rt().loop().do_events();
    EXPECT_EQ(G.cursor_kind, 1);
    s.rt().pointer_move(cx, cy);
    s.rt().pointer_down(cx, cy);
    s.rt().pointer_move(cx - 100, cy);
    s.rt().pointer_up(cx - 100, cy);
    s.advance(0.2);
    EXPECT_EQ(stage_x(knob), 356);
    EXPECT_EQ(G.main.fx_roll2.Width / 15, 356 - 331);
    EXPECT_EQ(G.music_volume, volume_for_knob_x(356));
    EXPECT_EQ(sp.Volume(), G.music_volume);
    EXPECT_EQ(G.thumb_dragging[0], 0);

    // Back to the main menu: the screen's controls are gone, the music goes on.
    click(G.main.lbl_mainmenu);
    s.advance(1.5);
    EXPECT_EQ(G.screen_kind, "mainmenu");
    EXPECT_FALSE(G.main.labelmusica.exists(1));
    EXPECT_FALSE(G.main.icona_app[0].Visible);
    EXPECT_FALSE(G.main.fx_roll2.Visible);
    EXPECT_EQ(G.playlist_length, 2);
    EXPECT_TRUE(sp.is_playing());
}

TEST_F(MusicChoiceScenario, ASlowDragReachesEachEndOfTheTrack) {
    open_music_choice();
    Guide& G = g();
    const platform::ImageBox& knob = G.main.icona_app[0];
    const int knob_w = knob.Width / 15;
    // A drag of one pixel at a time, well past the end, then the release.
    auto slow_drag = [&](int step) {
        const double sx = G.stage_left / 15.0, sy = G.stage_top / 15.0;
        const double cx = sx + stage_x(knob) + knob_w / 2.0, cy = sy + stage_y(knob) + knob.Height / 30.0;
        s.rt().pointer_move(cx, cy);
        s.rt().pointer_down(cx, cy);
        for (int i = 1; i <= 300; ++i) s.rt().pointer_move(cx + step * i, cy);
        s.rt().pointer_up(cx + step * 300, cy);
        s.advance(0.2);
    };
    slow_drag(-1);
    EXPECT_EQ(stage_x(knob), 331);
    EXPECT_EQ(G.main.fx_roll2.Width, 0);
    EXPECT_EQ(G.music_volume, 5000);
    EXPECT_EQ(G.main.SoundPlayer1.Volume(), 5000);
    slow_drag(+1);
    EXPECT_EQ(stage_x(knob) + knob_w, 600);
    EXPECT_EQ(G.main.fx_roll2.Width / 15, 600 - knob_w - 331);
    EXPECT_EQ(G.music_volume, volume_for_knob_x(int16_t(600 - knob_w)));
}

TEST_F(MusicChoiceScenario, FullPlaylistThenRemoveDownToEmpty) {
    open_music_choice();
    Guide& G = g();
    click(label(kClear));
    for (int k = 8; k >= 1; --k) click(label(k));
    ASSERT_EQ(G.playlist_length, 8);
    EXPECT_EQ(label(1).Caption, numbered_track_caption(8, G.music_titles[1]));
    // Full: clicking a track changes nothing; remove-last still works.
    click(label(4));
    EXPECT_EQ(G.playlist_length, 8);
    for (int left = 7; left >= 1; --left) {
        click(label(kRemoveLast));
        EXPECT_EQ(G.playlist_length, left);
        EXPECT_TRUE(G.main.SoundPlayer1.is_playing()) << left;
    }
    // The last one removed stops the music; with none left it does nothing.
    click(label(kRemoveLast));
    EXPECT_EQ(G.playlist_length, 0);
    EXPECT_EQ(G.current_track, 0);
    EXPECT_FALSE(G.main.SoundPlayer1.is_playing());
    click(label(kRemoveLast));
    EXPECT_EQ(G.playlist_length, 0);
    // The pointer over the window with an empty playlist hides the marker.
    hover(label(2));
    EXPECT_TRUE(G.main.fx_roll1.Visible);
    s.move(600, 300);
    EXPECT_FALSE(G.main.fx_roll1.Visible);
}

TEST_F(MusicChoiceScenario, RemovingThePlayingTrackLetsItFinishThenWraps) {
    open_music_choice();
    Guide& G = g();
    platform::SoundPlayer& sp = G.main.SoundPlayer1;
    click(label(kClear));
    click(label(1));
    click(label(2));
    s.advance(0.5);
    s.advance((sp.Length() - sp.Position()) / 1000.0 + 0.6);
    ASSERT_EQ(G.current_track, G.music_label_tracks[2]);
    click(label(kRemoveLast));
    EXPECT_EQ(G.playlist_length, 1);
    EXPECT_TRUE(sp.is_playing());
    EXPECT_EQ(G.current_track, G.music_label_tracks[2]);
    s.advance((sp.Length() - sp.Position()) / 1000.0 + 0.6);
    EXPECT_EQ(G.playlist_position, 1);
    EXPECT_EQ(G.current_track, G.music_label_tracks[1]);
    EXPECT_TRUE(sp.is_playing());
}

}  // namespace
