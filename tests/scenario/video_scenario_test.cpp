// The video screens driven as a user drives them: from the main menu through
// "Altri menu" and "Video" to each kind of video screen, the clip left to run
// to its end under the virtual clock or clicked, and the chapters of the
// interactive video menu.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/toolbar.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_pictures.h"
#include "make-demo-title/demo_video.h"
#include "make-demo-title/demo_video_screens.h"
#include "media/video_screens.h"
#include "platform/labels.h"
#include "platform/sound_player.h"
#include "text/text_links.h"

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Rect {
    int x = 0, y = 0, l = 0, a = 0;
    int cx() const { return x + l / 2; }
    int cy() const { return y + a / 2; }
};

// The item of menu `menu` that leads to `salto`, from the title's table menu.
std::optional<Rect> menu_item(const std::string& title_dir, int menu, int salto) {
    sqlite3* db = nullptr;
    std::optional<Rect> r;
    if (sqlite3_open((title_dir + "/data/guida.mdb").c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select x, y, l, a from menu where codice_menu=" + std::to_string(menu) +
                                " and salto=" + std::to_string(salto);
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = Rect{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                     sqlite3_column_int(st, 3)};
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}

// The frame number drawn into the picture the video control shows; -1 when none.
int frame_on_show(const Guide& g) {
    cairo_surface_t* s = g.main.video.frame_surface();
    if (!s) return -1;
    cairo_surface_flush(s);
    return demo::read_frame_counter(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                                    cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
}

class VideoScreens : public ::testing::Test {
protected:
    void SetUp() override { s.start(); }

    Guide& g() { return s.g(); }

    bool advance_until(const std::function<bool()>& pred, double limit) {
        for (double t = 0; t < limit; t += 0.02) {
            if (pred()) return true;
            s.advance(0.02);
        }
        return pred();
    }

    // Waits until the screen of `kind` has been built and takes input.
    void wait_for(const char* kind, double limit = 5.0) {
        ASSERT_TRUE(advance_until([&] { return g().screen_kind == kind && g().input_ready == 1; }, limit))
            << "on " << g().screen_kind << " (input " << g().input_ready << "), waiting for " << kind;
    }

    // Clicks the item of menu `menu` that leads to `salto`.
    void click_item(int menu, int salto) {
        auto r = menu_item(harness::demo_title_dir(), menu, salto);
        ASSERT_TRUE(r) << "no item " << salto << " in menu " << menu;
        s.move(r->cx(), r->cy());
        s.click(r->cx(), r->cy());
    }

    // From the main menu to the "Video" menu.
    void open_video_menu() {
        wait_for("mainmenu");
        s.advance(1.0);  // the main menu's items come in one by one
        click_item(0, 900);
        wait_for("menu");
        click_item(900, demo::kVideoMenuCode);
        wait_for("menu");
        ASSERT_EQ(g().current_code, demo::kVideoMenuCode);
    }
    // The interactive video, opened from its menu at chapter `chapter` (0..3).
    void open_nilo_chapter(int chapter) {
        ASSERT_NO_FATAL_FAILURE(open_video_menu());
        click_item(demo::kVideoMenuCode, demo::kNiloMenuCode);
        wait_for("menu");
        click_item(demo::kNiloMenuCode, demo::kNiloChapterCodes[chapter]);
        wait_for("scheda_videomenu", 8.0);
    }

    // From the "Video" menu to "Altri video".
    void open_more_video_menu() {
        open_video_menu();
        click_item(demo::kVideoMenuCode, demo::kMoreVideoCode);
        wait_for("menu");
        ASSERT_EQ(g().current_code, demo::kMoreVideoCode);
    }

    // The pointer on the icon `target` of icon menu `menu`, then a click there.
    void click_icon(int menu, int target) {
        const harness::Point p = s.spot_rect(harness::HotSpots::menu_icone, menu, target).centre();
        s.move(p.x, p.y);
        s.click(p.x, p.y);
    }

    // The clip's top-left corner at the INI place of the card clips.
    void expect_clip_at_card_place() {
        EXPECT_EQ(g().main.video.Left, demo::kVideoX * g().twips_per_pixel_x + g().stage_left);
        EXPECT_EQ(g().main.video.Top, demo::kVideoY * g().twips_per_pixel_y + g().stage_top);
    }

    // A point on the clip, in stage pixels.
    std::pair<int, int> on_clip() {
        const Guide& gg = s.g();
        const auto& v = gg.main.video;
        const int x = (v.Left - gg.stage_left) / gg.twips_per_pixel_x + 40;
        const int y = (v.Top - gg.stage_top) / gg.twips_per_pixel_y + 40;
        return {x, y};
    }

    harness::Scenario s;
};

TEST(VideoOpening, PublisherClipLogoShowAndOpeningVideoPlayInTurnToTheMainMenu) {
    harness::Scenario s;
    s.start_with_opening_shows();
    Guide& g = s.g();
    // The demo's INI switch quib is 1: the publisher's clip comes first, at (160, 120).
    ASSERT_EQ(g.screen_kind, "quibavi");
    EXPECT_TRUE(ends_with(g.main.video.FileName(), "quib.avi"));
    EXPECT_TRUE(g.main.video.is_playing());
    EXPECT_EQ(g.main.video.Left, 160 * g.twips_per_pixel_x + g.stage_left);
    // Its end, and no earlier notification, leads to the logo show.
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "quibavi");
    for (int i = 0; i < 300 && g.screen_kind == "quibavi"; ++i) s.advance(0.02);
    ASSERT_EQ(g.screen_kind, "slide_velk");
    EXPECT_FALSE(g.main.video.Visible);
    EXPECT_FALSE(g.main.video.is_open());
    // A click on the logo show skips to the opening video.
    s.advance(0.5);
    g.pointer_x = 320, g.pointer_y = 240;
    s.click(320, 240);
    for (int i = 0; i < 200 && !(g.screen_kind == "sigla_cd_video" && g.input_ready == 1); ++i) s.advance(0.02);
    ASSERT_EQ(g.screen_kind, "sigla_cd_video");
    EXPECT_TRUE(ends_with(g.main.video.FileName(), "sigla.avi"));
    EXPECT_TRUE(g.main.video.Visible);
    EXPECT_EQ(g.main.video.Left, 160 * g.twips_per_pixel_x + g.stage_left);
    EXPECT_EQ(g.main.video.Top, 120 * g.twips_per_pixel_y + g.stage_top);
    // The clip plays frame by frame on the clock, and its end opens the main menu.
    s.advance(1.0);
    const int frame = frame_on_show(g);
    EXPECT_GE(frame, 20);
    EXPECT_LE(frame, 27);
    for (int i = 0; i < 300 && g.screen_kind == "sigla_cd_video"; ++i) s.advance(0.02);
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_FALSE(g.main.video.Visible);
}

TEST(VideoOpening, AnOpeningVideoThatCannotPlayFallsBackToCatThenWaitsOnItsBackgroundForAClick) {
    const std::string dir = harness::copy_of_demo_title();
    std::filesystem::remove(std::filesystem::path(dir) / "media/video/sigla.avi");
    harness::Scenario s(dir);
    s.start_with_opening_shows();
    Guide& g = s.g();
    ASSERT_TRUE(open_kind(g, "sigla_cd_video"));
    for (int i = 0; i < 200 && g.input_ready != 1; ++i) s.advance(0.02);
    EXPECT_TRUE(ends_with(g.main.video.FileName(), "cat.avi"));
    EXPECT_TRUE(g.main.video.is_playing());

    // Neither clip: the opening video's background stays on show, and a click moves on.
    std::filesystem::remove(std::filesystem::path(dir) / "media/video/cat.avi");
    ASSERT_TRUE(open_kind(g, "sigla_cd_video"));
    for (int i = 0; i < 200 && g.input_ready != 1; ++i) s.advance(0.02);
    s.advance(5.0);
    EXPECT_EQ(g.screen_kind, "sigla_cd_video");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(ends_with(g.background_path, "sig_sfd.bmp"));
    EXPECT_FALSE(g.main.video.is_playing());
    g.pointer_x = 600, g.pointer_y = 20;
    s.click(600, 20);
    for (int i = 0; i < 200 && !(g.screen_kind == "mainmenu" && g.input_ready == 1); ++i) s.advance(0.02);
    EXPECT_EQ(g.screen_kind, "mainmenu");
}

TEST_F(VideoScreens, VideoCardEndsIntoItsParentAndAClickLeavesEarly) {
    open_video_menu();
    const int16_t history_before = g().history_count;
    click_item(demo::kVideoMenuCode, demo::kVideoCardCode);
    wait_for("scheda_video");
    EXPECT_EQ(g().current_code, demo::kVideoCardCode);
    EXPECT_TRUE(ends_with(g().main.video.FileName(), "clip_a.avi"));
    EXPECT_TRUE(g().main.video.Visible);
    expect_clip_at_card_place();
    EXPECT_TRUE(ends_with(g().background_path, "filmati_vid.bmp"));  // the parent's picture
    EXPECT_EQ(g().main.didascalia.Caption, "Il Colosseo in video");
    EXPECT_TRUE(g().main.didascalia.Visible);
    // The music is silenced while the clip plays.
    EXPECT_TRUE(g().main.SoundPlayer1.FileName.empty());
    EXPECT_EQ(g().history_count, history_before + 1);

    // Left to run: at its end the parent on top of the history comes back, and leaves it.
    s.advance(1.0);  // the clip lasts 2 s
    EXPECT_EQ(g().screen_kind, "scheda_video");
    ASSERT_TRUE(advance_until([&] { return g().screen_kind == "menu"; }, 3.0));
    EXPECT_EQ(g().current_code, demo::kVideoMenuCode);
    EXPECT_EQ(g().history_count, history_before);
    wait_for("menu");
    EXPECT_FALSE(g().main.video.Visible);
    EXPECT_FALSE(g().main.didascalia.Visible && g().main.didascalia.Caption == "Il Colosseo in video");

    // Clicked during its clip: the same way back, at once.
    click_item(demo::kVideoMenuCode, demo::kVideoCardCode);
    wait_for("scheda_video");
    s.advance(0.5);
    auto [x, y] = on_clip();
    s.click(x, y);
    wait_for("menu");
    EXPECT_EQ(g().current_code, demo::kVideoMenuCode);
    EXPECT_EQ(g().history_count, history_before);
}

TEST_F(VideoScreens, LeavingACardWhoseParentIsNotOnTopOpensTheParentAfreshWithoutHistory) {
    open_video_menu();
    // Reached by a jump that pushes nothing: the history's top is not the parent.
    g().history_count = 0;
    ASSERT_TRUE(jump_to_code(g(), demo::kVideoCardCode, {.push = false}));
    wait_for("scheda_video");
    auto [x, y] = on_clip();
    s.click(x, y);
    wait_for("menu");
    EXPECT_EQ(g().current_code, demo::kVideoMenuCode);
    EXPECT_EQ(g().history_count, 0);
    EXPECT_EQ(g().keep_mode, keep::nothing);
}

TEST_F(VideoScreens, CardWithButtonsStaysAtItsEndAndItsButtonsPauseAndResume) {
    open_video_menu();
    click_item(demo::kVideoMenuCode, demo::kVideoButtonsCode);
    wait_for("scheda_video");
    auto& icons = g().main.icona_app;
    ASSERT_TRUE(icons.exists(1) && icons.exists(2) && icons.exists(3));
    EXPECT_TRUE(icons[1].Visible);
    EXPECT_FALSE(icons[2].Visible);
    EXPECT_TRUE(icons[3].Visible);
    EXPECT_EQ(icons[2].Left, icons[3].Left);
    EXPECT_TRUE(ends_with(g().background_path, "clip_b_vid.bmp"));  // its own picture

    // Pause: the position holds and the play button takes the pause button's place.
    s.advance(0.4);
    const int px = (icons[3].Left - g().stage_left) / g().twips_per_pixel_x + 5;
    const int py = (icons[3].Top - g().stage_top) / g().twips_per_pixel_y + 5;
    s.click(px, py);
    EXPECT_FALSE(g().main.video.is_playing());
    EXPECT_TRUE(icons[2].Visible);
    EXPECT_FALSE(icons[3].Visible);
    const int32_t held = g().main.video.Position();
    s.advance(0.5);
    EXPECT_EQ(g().main.video.Position(), held);
    s.click(px, py);  // the play button, now in the same place
    EXPECT_TRUE(g().main.video.is_playing());
    EXPECT_FALSE(icons[2].Visible);
    EXPECT_TRUE(icons[3].Visible);

    // At its end the card stays, with its last frame on show.
    ASSERT_TRUE(advance_until([&] { return !g().main.video.is_playing(); }, 4.0));
    s.advance(1.0);
    EXPECT_EQ(g().screen_kind, "scheda_video");
    EXPECT_EQ(g().main.video.Position(), g().main.video.Length());
    EXPECT_GE(frame_on_show(g()), g().main.video.Length() - 2);
    // The back button plays it again from the start.
    const int bx = (icons[1].Left - g().stage_left) / g().twips_per_pixel_x + 5;
    s.click(bx, py);
    EXPECT_TRUE(g().main.video.is_playing());
    EXPECT_LT(g().main.video.Position(), 5);
    // A click on the clip leaves for the parent; the buttons go with the card.
    auto [x, y] = on_clip();
    s.click(x, y);
    wait_for("menu");
    EXPECT_FALSE(icons.exists(1));
    EXPECT_EQ(g().video_buttons_loaded, 0);
}

TEST_F(VideoScreens, VideoCardWithTextKeepsTheMusicAndEndsOnTheTextCard) {
    // Reached by the second link of the text of "Il Tevere".
    open_more_video_menu();
    click_item(demo::kMoreVideoCode, demo::kRiverTextCode);
    wait_for("scheda_testoimg");
    follow_text_link(g(), demo::kVideoTextCode * 10 + 1);
    wait_for("scheda_videotestoimg");
    EXPECT_TRUE(ends_with(g().main.video.FileName(), "clip_t.avi"));
    // The card video position of the INI: (65, 167).
    EXPECT_EQ(g().main.video.Left, 65 * g().twips_per_pixel_x + g().stage_left);
    EXPECT_EQ(g().main.video.Top, 167 * g().twips_per_pixel_y + g().stage_top);
    EXPECT_TRUE(g().main.testo[0].Visible);
    EXPECT_NE(g().main.SoundPlayer1.FileName.find("audio"), std::string::npos);  // the music goes on
    ASSERT_TRUE(advance_until([&] { return g().screen_kind == "scheda_testoimg"; }, 5.0));
    wait_for("scheda_testoimg");
    EXPECT_EQ(g().current_code, demo::kVideoTextCode);
    EXPECT_EQ(g().picture_index, 1);
    EXPECT_EQ(g().keep_mode, keep::nothing);
    EXPECT_FALSE(g().main.video.Visible);
    EXPECT_FALSE(g().main.video.is_open());
}

TEST_F(VideoScreens, IconCardLightsItsItemAndAClickOnItsClipShowsThePictureCard) {
    open_video_menu();
    click_item(demo::kVideoMenuCode, demo::kVideoIconsCode);
    wait_for("videoaudio_icone");
    auto item = menu_item(harness::demo_title_dir(), demo::kVideoMenuCode, demo::kVideoIconsCode);
    ASSERT_TRUE(item);
    // Its item in the parent's menu is lit, and the hover goes back to it.
    EXPECT_TRUE(g().main.fx_roll2.Visible);
    EXPECT_EQ(g().main.fx_roll2.Left, item->x * g().twips_per_pixel_x + g().stage_left);
    EXPECT_EQ(g().idle_roll.left, g().main.fx_roll2.Left);
    EXPECT_TRUE(g().main.SoundPlayer1.FileName.empty());  // the music is faded out
    s.advance(0.5);
    auto [x, y] = on_clip();
    s.click(x, y);
    ASSERT_TRUE(advance_until([&] { return g().screen_kind == "scheda_menu_img"; }, 3.0));
    EXPECT_EQ(g().current_code, demo::kVideoIconsCode);
    EXPECT_EQ(g().picture_index, 1);
    EXPECT_FALSE(g().main.video.Visible);
}

TEST_F(VideoScreens, LeadInVideoOpensItsMenuAtItsEndOrOnAClick) {
    open_video_menu();
    click_item(demo::kVideoMenuCode, demo::kVideoLeadInCode);
    wait_for("sigla_video");
    EXPECT_TRUE(ends_with(g().main.video.FileName(), "intro_a.avi"));
    EXPECT_EQ(g().main.video.Left, 160 * g().twips_per_pixel_x + g().stage_left);  // INI x_video_intro
    EXPECT_TRUE(ends_with(g().background_path, "intro_a_sf0.bmp"));
    EXPECT_EQ(g().intro_played, 0);
    ASSERT_TRUE(advance_until([&] { return g().screen_kind == "menu"; }, 5.0));
    wait_for("menu");
    EXPECT_EQ(g().current_code, demo::kVideoLeadInCode);
    EXPECT_FALSE(g().main.video.Visible);

    // The menu's item: a full card on the row's own picture; a click on it goes back up.
    click_item(demo::kVideoLeadInCode, demo::kVideoFullCode);
    wait_for("scheda_video");
    EXPECT_TRUE(ends_with(g().background_path, "intro_b_sch.bmp"));
    auto [x, y] = on_clip();
    s.click(x, y);
    wait_for("menu");
    EXPECT_EQ(g().current_code, demo::kVideoLeadInCode);

    // Back in the Video menu the lead-in plays again; a click skips it.
    ASSERT_TRUE(jump_to_code(g(), demo::kVideoMenuCode));
    wait_for("menu");
    click_item(demo::kVideoMenuCode, demo::kVideoLeadInCode);
    wait_for("sigla_video");
    s.advance(0.3);
    std::tie(x, y) = on_clip();
    s.click(x, y);
    wait_for("menu");
    EXPECT_EQ(g().current_code, demo::kVideoLeadInCode);
}

TEST_F(VideoScreens, InteractiveMenuStartsAtItsChapterTracksItAndJumpsToAClickedTitle) {
    ASSERT_NO_FATAL_FAILURE(open_nilo_chapter(1));
    platform::VideoPlayer& v = g().main.video;
    EXPECT_TRUE(ends_with(v.FileName(), "nilo.mpg"));
    EXPECT_EQ(v.SizeMode(), 2);
    EXPECT_EQ(v.Width, 640 * g().twips_per_pixel_x);
    EXPECT_EQ(g().video_chapter_count, 4);
    // Within the section the clip starts at the chapter of the row: frame 50.
    EXPECT_GE(frame_on_show(g()), 50);
    EXPECT_LT(frame_on_show(g()), 50 + 40);

    // The chapter timer follows the position, twice a second.
    s.advance(0.6);
    EXPECT_EQ(g().video_chapter_frame, 50);

    // The pointer at the clip's left edge shows the chapter window, which takes
    // the focus; a title lights under it.
    s.rt().set_focus(nullptr);
    s.move(50, 10 + 300);
    EXPECT_TRUE(g().main.finestrazoom.Visible);
    EXPECT_EQ(s.rt().focus(), &g().main.finestrazoom);
    const int title_y = demo::kNiloTitleTop + 2 * demo::kNiloTitleStep + demo::kNiloTitleH / 2;
    s.move(50, title_y);
    EXPECT_TRUE(g().main.zoom.Visible);
    EXPECT_EQ(g().main.zoom.SourceY, demo::kNiloTitleTop + 2 * demo::kNiloTitleStep);
    EXPECT_EQ(g().hovered_target, demo::kNiloChapterCodes[2]);
    // Resting outside every title, the lit title is the chapter now playing.
    s.move(50, demo::kNiloTitleTop - 20);
    EXPECT_EQ(g().main.zoom.SourceY, demo::kNiloTitleTop + 1 * demo::kNiloTitleStep);
    EXPECT_EQ(g().hovered_target, g().current_code);
    // The lit frame itself takes the pointer with the hand.
    EXPECT_EQ(g().cursor_kind, 0);
    const platform::ImageBox& frame = g().main.zoom;
    s.move(harness::inside(g(), frame, frame.Width / 30, frame.Height / 30));
    EXPECT_EQ(g().cursor_kind, 1);

    // A click on a lit title jumps to its chapter: the frame shown carries its number.
    s.move(50, title_y);
    s.click(50, title_y);
    EXPECT_EQ(g().current_code, demo::kNiloChapterCodes[2]);
    EXPECT_FALSE(g().main.finestrazoom.Visible);
    s.advance(0.1);
    const int after_seek = frame_on_show(g());
    EXPECT_GE(after_seek, 100);
    EXPECT_LE(after_seek, 104);
    s.advance(0.5);
    EXPECT_EQ(g().video_chapter_frame, 100);

    // A click on the clip pauses it, the next resumes it.
    s.click(400, 300);
    EXPECT_EQ(g().video_paused, 1);
    EXPECT_FALSE(v.is_playing());
    const int32_t held = v.Position();
    s.advance(0.5);
    EXPECT_EQ(v.Position(), held);
    s.click(400, 300);
    EXPECT_EQ(g().video_paused, 0);
    EXPECT_TRUE(v.is_playing());
    EXPECT_EQ(g().screen_kind, "scheda_videomenu");

    // Its end opens the main menu; the control is back in its normal state.
    ASSERT_TRUE(advance_until([&] { return g().screen_kind == "mainmenu"; }, 6.0));
    EXPECT_EQ(v.SizeMode(), 1);
    EXPECT_TRUE(v.DeviceType.empty());
    EXPECT_EQ(v.Volume(), 30000);
    EXPECT_FALSE(g().main.timer_mondo.Enabled());
    EXPECT_FALSE(g().main.finestrazoom.Visible);
}

// The first chapter lights too: while the clip plays it, the timer names its start, and the
// pointer on the window outside every title lights its title.
TEST_F(VideoScreens, InteractiveMenuLightsTheFirstChapterWhileItPlays) {
    ASSERT_NO_FATAL_FAILURE(open_nilo_chapter(0));
    Guide& gg = g();
    ASSERT_EQ(gg.video_chapter_count, 4);
    s.advance(0.6);
    ASSERT_LT(gg.main.video.Position(), gg.video_chapter_frames[1]) << "the clip is past the first chapter";
    EXPECT_EQ(gg.video_chapter_frame, gg.video_chapter_frames[0]);
    EXPECT_GE(gg.video_chapter_frame, 1) << "a chapter at frame 0 is never lit";
    s.move(50, 10 + 300);
    ASSERT_TRUE(gg.main.finestrazoom.Visible);
    s.move(50, demo::kNiloTitleTop - 20);
    EXPECT_TRUE(gg.main.zoom.Visible);
    EXPECT_EQ(gg.main.zoom.SourceY, demo::kNiloTitleTop);
    EXPECT_EQ(gg.hovered_target, demo::kNiloChapterCodes[0]);
    s.screenshot("nilo_first_chapter_lit");
}

// The pointer moved once onto the clip's left edge, above the first title, and
// left there: the chapter window shows under it, and as the clip plays on, the
// lit title follows each chapter within the timer's half second of the clip
// passing its start. A click on the lit title then restarts the chapter of the
// row on show, not the one lit.
TEST_F(VideoScreens, InteractiveMenuTheLitTitleFollowsTheChapterUnderAPointerAtRest) {
    ASSERT_NO_FATAL_FAILURE(open_nilo_chapter(0));
    Guide& gg = g();
    ASSERT_EQ(gg.video_chapter_count, 4);
    const harness::Point rest{50, demo::kNiloTitleTop - 20};
    s.move(rest);
    ASSERT_TRUE(gg.main.finestrazoom.Visible);
    ASSERT_EQ(s.control_at(rest), &gg.main.finestrazoom);
    const platform::ImageBox& lit = gg.main.zoom;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("chapter " + std::to_string(i + 1));
        const int32_t start = gg.video_chapter_frames[size_t(i)];
        ASSERT_TRUE(s.advance_until([&] { return gg.main.video.Position() > start; }, 10.0));
        const int title_y = demo::kNiloTitleTop + i * demo::kNiloTitleStep;
        // Half a second of the timer, and the step that runs a tick due at its end.
        EXPECT_TRUE(s.advance_until([&] { return lit.Visible && lit.SourceY == title_y; }, 0.5 + 0.01))
            << "lit: " << (lit.Visible ? lit.SourceY : -1) << " at frame " << gg.main.video.Position();
        EXPECT_EQ(gg.hovered_target, demo::kNiloChapterCodes[0]);
    }
    ASSERT_EQ(gg.screen_kind, "scheda_videomenu");
    s.screenshot("nilo_lit_title_follows_chapter_4");
    const harness::Point on_lit = harness::inside(gg, lit, 10, 10);
    s.click(on_lit);
    EXPECT_EQ(gg.current_code, demo::kNiloChapterCodes[0]);
    EXPECT_FALSE(gg.main.finestrazoom.Visible);
    s.advance(0.1);
    const int after = frame_on_show(gg);
    EXPECT_GE(after, demo::kDemoInteractiveChapterFrames[0]);
    EXPECT_LT(after, demo::kDemoInteractiveChapterFrames[1]) << "the clip restarts at the row's chapter";
}

// Arriving from another section (a curtain item whose screen has another
// parent marks it around the open), the clip starts from its beginning and the
// chapter titles show for four seconds before the screen takes input; from
// within the section the clip starts at the row's chapter and the window stays
// hidden.
TEST_F(VideoScreens, InteractiveMenuShowsItsChaptersForFourSecondsOnArrivalFromAnotherSection) {
    const int chapter = demo::kNiloChapterCodes[1];
    const harness::Rows own = harness::query(harness::demo_title_dir(),
                                             "select frame from video_nilo where salto=" + std::to_string(chapter));
    ASSERT_EQ(own.size(), 1u);
    wait_for("mainmenu");
    Guide& gg = g();
    platform::EventLoop& loop = s.rt().loop();
    for (const bool other_section : {true, false}) {
        SCOPED_TRACE(other_section ? "from another section" : "within the section");
        // The window's time on show while the screen opens, sampled every 50 ms,
        // and whether it had the focus then.
        double shown_for = 0;
        bool focused = false;
        std::function<void()> sample = [&] {
            if (gg.screen_kind == "scheda_videomenu" && gg.input_ready == 1) return;
            if (gg.main.finestrazoom.Visible) shown_for += 0.05;
            if (gg.main.finestrazoom.Visible && s.rt().focus() == &gg.main.finestrazoom) focused = true;
            loop.schedule_at(loop.now() + 0.05, sample);
        };
        s.rt().set_focus(nullptr);
        ASSERT_TRUE(jump_to_code(gg, chapter, {}, [&](Guide& inner) {
            if (other_section) inner.section_changed = 1;
            loop.post(sample);
        }));
        wait_for("scheda_videomenu", 10.0);
        EXPECT_EQ(gg.main.video.SeekFrame, other_section ? 0 : std::stoi(own[0].at("frame")));
        if (other_section) {
            EXPECT_GE(shown_for, 3.9);
            EXPECT_LE(shown_for, 4.1);
            EXPECT_TRUE(focused) << "the chapter window takes the focus while on show";
        } else {
            EXPECT_EQ(shown_for, 0);
        }
        EXPECT_FALSE(gg.main.finestrazoom.Visible);
        EXPECT_EQ(gg.section_changed, 0);
        ASSERT_TRUE(jump_to_code(gg, demo::kNiloMenuCode));
        wait_for("menu");
    }
}

TEST_F(VideoScreens, PointerOverAVideoCardShowsTheHandAndBringsTheTitleBackIntoTheCaption) {
    open_video_menu();
    click_item(demo::kVideoMenuCode, demo::kVideoCardCode);
    wait_for("scheda_video");
    // Another text in the caption: over the clip the card's title comes back.
    g().main.didascalia.set_Caption("altro");
    auto [x, y] = on_clip();
    s.move(x, y);
    EXPECT_EQ(g().main.didascalia.Caption, "Il Colosseo in video");
    EXPECT_TRUE(g().main.didascalia.Visible);
    EXPECT_GE(g().main.didascalia.Top, g().stage_top) << "the title is on the stage";
    EXPECT_EQ(g().cursor_kind, 1);
    // Over the card's background (no ancestor menu on this key): no target, the default cursor.
    g().hovered_target = 123;
    s.move(80, 420);
    EXPECT_EQ(g().hovered_target, -1);
    EXPECT_EQ(g().hovered_icon_order, -1);
    EXPECT_EQ(g().cursor_kind, 0);
}

// Over a "video" card the title comes back into the caption at the x of the
// card's spot in the last hot-spot table its build read (its grandparent's, on
// the demo's card); a title that would run past x 640 is pulled back to end at
// the stage's right edge (640 less its width in the window's font).
TEST(VideoCardCaption, TheTitleStandsAtItsSpotOrEndsAtTheStagesRightEdge) {
    const harness::Rows rows =
        harness::query(harness::demo_title_dir(),
                       "select padre from struttura where codice=(select padre from struttura where codice=" +
                           std::to_string(demo::kVideoCardCode) + ")");
    ASSERT_EQ(rows.size(), 1u);
    const std::string grandparent = rows[0].at("padre");
    for (const int x0 : {100, 600}) {
        SCOPED_TRACE("the spot at x " + std::to_string(x0));
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(dir, "insert into hotspot_menu_nonno (codice_menu, salto, x, y, l, a) values (" +
                                            grandparent + ", " + std::to_string(demo::kVideoCardCode) + ", " +
                                            std::to_string(x0) + ", 440, 20, 10)"),
                  "");
        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on(demo::kVideoCardCode, 0.05));
        Guide& g = s.g();
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_video" && g.input_ready == 1; }, 5.0));
        platform::CaptionLabel& caption = g.main.didascalia;
        caption.set_Caption("altro");
        const platform::VideoPlayer& v = g.main.video;
        s.move((v.Left - g.stage_left) / g.twips_per_pixel_x + 40, (v.Top - g.stage_top) / g.twips_per_pixel_y + 40);
        ASSERT_EQ(caption.Caption, "Il Colosseo in video");
        double w_px = 0, h_px = 0;
        platform::measure_text(caption.Caption, g.main.FontName, g.main.FontSize, g.main.FontBold, false, 0, w_px,
                               h_px);
        const int w = int(std::ceil(w_px));
        const bool past_the_edge = x0 + w > 640;
        EXPECT_EQ(past_the_edge, x0 == 600) << "width " << w;
        EXPECT_EQ(caption.Left, (past_the_edge ? 640 - w : x0) * g.twips_per_pixel_x + g.stage_left);
        EXPECT_EQ(caption.Top, g.caption_top);
        EXPECT_TRUE(caption.Visible);
    }
}

// The clips beside a card's text and of the icon card stand at the INI place
// (x_video_scheda, y_video_scheda); with both keys 0 at (65, 167); with one of
// them 0, at the INI place all the same.
TEST(VideoCardPlace, TheClipStandsAtTheIniPlaceOrWithBothKeysZeroAt65And167) {
    const struct Case {
        const char* x;
        const char* y;
        int code;
        const char* kind;
        int left, top;
    } cases[] = {
        {"0", "0", demo::kVideoTextCode, "scheda_videotestoimg", 65, 167},
        {"", "", demo::kVideoIconsCode, "videoaudio_icone", 65, 167},
        {"0", "50", demo::kVideoTextCode, "scheda_videotestoimg", 0, 50},
        {"30", "0", demo::kVideoIconsCode, "videoaudio_icone", 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("x_video_scheda '") + c.x + "', y_video_scheda '" + c.y + "' on " + c.kind);
        const std::string dir = harness::copy_of_demo_title();
        harness::set_ini(dir, "x_video_scheda", c.x);
        harness::set_ini(dir, "y_video_scheda", c.y);
        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on(c.code, 0.05));
        Guide& g = s.g();
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == c.kind && g.input_ready == 1; }, 5.0));
        EXPECT_TRUE(g.main.video.Visible);
        EXPECT_EQ(g.main.video.Left, c.left * g.twips_per_pixel_x + g.stage_left);
        EXPECT_EQ(g.main.video.Top, c.top * g.twips_per_pixel_y + g.stage_top);
    }
}

TEST_F(VideoScreens, IconMenuLeadInsPlayTheirClipThenTheIconMenu) {
    struct Case {
        int code;
        const char* clip;
        const char* lead_in_page;
        bool click;  // skip the clip with a click, else let it end
        int icon;    // the first icon of the menu that follows
        bool kept;   // the stopped clip stays on show while the icon menu's page comes in
    } cases[] = {
        {demo::kBrundMenuCode, "brund.avi", "brund_sf0.bmp", false, demo::kVideoCardCode, true},
        // "menuvideo": the clip is named by the row of code x 10 + 1, not by the row itself,
        // and goes at once.
        {demo::kMenuVideoCode, "menuvid_a.avi", "menuvid_sf0.bmp", true, demo::kMenuVideoClipCode, false},
    };
    open_more_video_menu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        ASSERT_TRUE(jump_to_code(g(), demo::kMoreVideoCode));
        wait_for("menu");
        click_item(demo::kMoreVideoCode, c.code);
        wait_for("sigla_video");
        EXPECT_EQ(g().current_code, c.code);
        EXPECT_TRUE(ends_with(g().main.video.FileName(), c.clip));
        EXPECT_TRUE(ends_with(g().background_path, c.lead_in_page));
        EXPECT_TRUE(g().main.video.is_playing());
        expect_clip_at_card_place();
        s.advance(0.5);
        EXPECT_EQ(g().screen_kind, "sigla_video");
        if (c.click) {
            auto [x, y] = on_clip();
            s.click(x, y);
        }
        // The icon menu opens; while its page comes in, the lead-in's clip stands stopped or is gone.
        ASSERT_TRUE(advance_until([&] { return g().screen_kind == "menu_icone"; }, 5.0));
        ASSERT_EQ(g().build_pending, 1);
        EXPECT_FALSE(g().main.video.is_playing());
        EXPECT_EQ(g().main.video.Visible, c.kept);
        EXPECT_EQ(ends_with(g().main.video.FileName(), c.clip), c.kept) << g().main.video.FileName();
        ASSERT_TRUE(advance_until([&] { return g().screen_kind == "menu_icone" && g().input_ready == 1; }, 5.0));
        EXPECT_EQ(g().current_code, c.code);
        EXPECT_FALSE(g().main.video.Visible);
        EXPECT_TRUE(g().main.video.FileName().empty());  // the kept clip is closed, not only hidden
        EXPECT_EQ(g().keep_mode, keep::nothing);
        // Its icons answer: the pointer on the first names its screen.
        const harness::Point p = s.spot_rect(harness::HotSpots::menu_icone, c.code, c.icon).centre();
        s.move(p.x, p.y);
        EXPECT_EQ(g().hovered_target, c.icon);
    }
    // The "menuvideo" icon of the clip's own row opens it as a card; a click on
    // the clip goes back up to the icon menu, without its lead-in.
    click_icon(demo::kMenuVideoCode, demo::kMenuVideoClipCode);
    wait_for("scheda_video");
    EXPECT_TRUE(ends_with(g().main.video.FileName(), "menuvid_a.avi"));
    EXPECT_TRUE(ends_with(g().background_path, "menuvid_a_sch.bmp"));
    auto [x, y] = on_clip();
    s.click(x, y);
    wait_for("menu_icone");
    EXPECT_EQ(g().current_code, demo::kMenuVideoCode);
    EXPECT_FALSE(g().main.video.Visible);
}

// The screens that start clips, from the opening shows on.
class ClipStart : public VideoScreens {
protected:
    void SetUp() override { s.start_with_opening_shows(); }
};

// A clip's screen starts its clip after the music has faded, in the screen's
// own order: while the music (or the logo show's sound) fades, and on the
// card that keeps the music until its text stands, nothing of the clip is on
// show; then the clip's place shows the clip's first picture right after the
// fade, and each picture after it in turn, none missed. Each turn of the loop,
// what is drawn where the clip stands is read.
TEST_F(ClipStart, AClipStartsAfterTheFadeFromItsFirstPictureWithNoFrameMissed) {
    Guide& gg = g();
    platform::Runtime& rt = s.rt();
    platform::VideoPlayer& v = gg.main.video;
    platform::SoundPlayer& sound = gg.main.SoundPlayer1;
    constexpr double kFrame = 1.0 / 25;  // the demo clips' frame time
    struct Watch {
        std::string kind, clip;   // the screen kind and the file name of its clip
        bool music_kept = false;  // the card that keeps the music: its text stands before the clip
        std::function<void(Guide&)> own_build;
        double build_at = -1;  // the build began
        double faded_at = -1;  // the sound was closed, the fade's end
        bool opened = false, played = false;
        bool ready_at_open = false;  // the fade had ended (or the text stood) when the clip was opened
        int shown_early = 0;         // turns that drew the clip before its play
        double first_at = -1;        // the clip's place first drawn with the clip
        int first = -2;              // the frame drawn there then; -1: not the clip's picture
        int last = -1, missed = 0;   // the last frame drawn, and the frames skipped after the first
    } w;
    // The frame drawn, where the clip stands: the frame number of the clip's
    // picture when every pixel there is that picture's, else -1.
    auto drawn_in_place = [&]() -> int {
        cairo_surface_t* pic = v.frame_surface();
        if (!pic) return -1;
        cairo_surface_t* frame = rt.render();
        cairo_surface_flush(pic);
        const int x0 = v.Left / gg.twips_per_pixel_x, y0 = v.Top / gg.twips_per_pixel_y;
        const int pw = cairo_image_surface_get_width(pic), ph = cairo_image_surface_get_height(pic);
        if (x0 < 0 || y0 < 0 || x0 + pw > cairo_image_surface_get_width(frame) ||
            y0 + ph > cairo_image_surface_get_height(frame))
            return -1;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                uint32_t a, b;
                std::memcpy(
                    &a,
                    cairo_image_surface_get_data(pic) + size_t(y) * cairo_image_surface_get_stride(pic) + size_t(x) * 4,
                    4);
                std::memcpy(&b,
                            cairo_image_surface_get_data(frame) +
                                size_t(y0 + y) * cairo_image_surface_get_stride(frame) + size_t(x0 + x) * 4,
                            4);
                if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) return -1;
            }
        return frame_on_show(gg);
    };
    auto ours = [&] { return ends_with(v.FileName(), w.clip) && v.is_open(); };
    auto painted = rt.loop().after_events;
    // The hooks go before the watch does, whatever way the test ends.
    struct Restore {
        std::function<void()> fn;
        ~Restore() { fn(); }
    } restore{[&] {
        rt.loop().after_events = painted;
        v.on_command = nullptr;
        sound.on_command = nullptr;
        if (w.own_build) gg.screen_kinds[w.kind].build = w.own_build;
    }};
    rt.loop().after_events = [&] {
        if (painted) painted();
        if (w.build_at < 0 || gg.screen_kind != w.kind || !v.Visible || !ours()) return;
        if (!w.played) {
            ++w.shown_early;
            return;
        }
        if (w.first_at < 0) {
            w.first_at = rt.loop().now();
            w.first = drawn_in_place();
            w.last = frame_on_show(gg);
            return;
        }
        const int f = frame_on_show(gg);
        if (f <= w.last || w.last >= 12) return;
        if (f != w.last + 1) ++w.missed;
        w.last = f;
    };
    sound.on_command = [&](int c) {
        if (c == platform::sound_command::close && w.build_at >= 0 && !w.opened) w.faded_at = rt.loop().now();
    };
    v.on_command = [&](int c) {
        if (w.build_at < 0 || !ends_with(v.FileName(), w.clip)) return;
        if (c == platform::video_command::open && !w.opened) {
            w.opened = true;
            w.ready_at_open = w.music_kept ? gg.main.testo[0].Visible && !sound.FileName.empty()
                                           : w.faded_at >= 0 && sound.FileName.empty();
        }
        if (c == platform::video_command::play) w.played = true;
    };
    // Watches the next build of `kind`, whose clip is `clip`.
    auto watch = [&](const char* kind, const char* clip, bool music_kept = false) {
        if (w.own_build) gg.screen_kinds[w.kind].build = w.own_build;
        w = Watch{};
        w.kind = kind, w.clip = clip, w.music_kept = music_kept;
        auto& build = gg.screen_kinds[kind].build;
        w.own_build = build;
        build = [&w, &rt](Guide& in) {
            w.build_at = rt.loop().now();
            w.own_build(in);
        };
    };
    auto expect_clip_start = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(advance_until([&] { return w.last >= 12; }, 5.0))
            << "the clip did not play on (frame " << w.last << ", first " << w.first << ")";
        EXPECT_TRUE(w.opened);
        EXPECT_EQ(w.shown_early, 0) << "the clip was on show before it was started";
        EXPECT_TRUE(w.ready_at_open) << (w.music_kept ? "the clip opened before the card's text stood"
                                                      : "the clip opened before the fade had ended");
        EXPECT_EQ(w.first, 0) << "the clip's place first showed another picture, or not the clip";
        if (!w.music_kept && w.faded_at >= 0) {
            EXPECT_LT(w.first_at - w.faded_at, kFrame) << "the clip's first picture came late";
        }
        EXPECT_EQ(w.missed, 0) << "frames were skipped after the first";
    };

    // The opening video, when the logo show is clicked away: the fade ends the logo show's sound.
    ASSERT_TRUE(advance_until([&] { return gg.screen_kind == "slide_velk"; }, 10.0));
    s.advance(0.5);
    watch("sigla_cd_video", "sigla.avi");
    s.move(320, 240);
    s.click(320, 240);
    expect_clip_start("opening video");

    // The card whose clip stands among its menu's icons.
    open_video_menu();
    watch("videoaudio_icone", "clip_c.avi");
    click_item(demo::kVideoMenuCode, demo::kVideoIconsCode);
    expect_clip_start("videoaudio+img+icone");

    // The card that keeps the music, reached by a link of the text of "Il Tevere".
    ASSERT_TRUE(jump_to_code(gg, demo::kMoreVideoCode));
    wait_for("menu");
    click_item(demo::kMoreVideoCode, demo::kRiverTextCode);
    wait_for("scheda_testoimg");
    watch("scheda_videotestoimg", "clip_t.avi", true);
    follow_text_link(gg, demo::kVideoTextCode * 10 + 1);
    expect_clip_start("video+testo+img");

    // The lead-ins of the two icon menus, each from "Altri video"; the
    // "menuvideo" lead-in ends on its icon menu, whose icon opens the card of its clip.
    ASSERT_TRUE(jump_to_code(gg, demo::kMoreVideoCode));
    wait_for("menu");
    watch("sigla_video", "brund.avi");
    click_item(demo::kMoreVideoCode, demo::kBrundMenuCode);
    expect_clip_start("Brund+menu");
    ASSERT_TRUE(jump_to_code(gg, demo::kMoreVideoCode));
    wait_for("menu");
    watch("sigla_video", "menuvid_a.avi");
    click_item(demo::kMoreVideoCode, demo::kMenuVideoCode);
    expect_clip_start("menuvideo");
    wait_for("menu_icone", 10.0);
    watch("scheda_video", "menuvid_a.avi");
    click_icon(demo::kMenuVideoCode, demo::kMenuVideoClipCode);
    expect_clip_start("videofull");
}

TEST_F(VideoScreens, CardOnItsGrandparentsMenuLightsItsParentsItemAndTheMenuAnswers) {
    open_more_video_menu();
    click_item(demo::kMoreVideoCode, demo::kRiverMenuCode);
    wait_for("menu");
    click_item(demo::kRiverMenuCode, demo::kAncestorVideoCode);
    wait_for("scheda_video");
    Guide& gg = g();
    EXPECT_TRUE(ends_with(gg.background_path, "altrivid_sfd.jpg"));  // the grandparent's page
    EXPECT_TRUE(ends_with(gg.main.video.FileName(), "tevere.avi"));
    expect_clip_at_card_place();
    // The card's own entry in that menu is lit, its marker beside it: the two pieces.
    const auto own_item = menu_item(harness::demo_title_dir(), demo::kMoreVideoCode, demo::kAncestorVideoCode);
    ASSERT_TRUE(own_item);
    for (const platform::ImageBox* piece : {&gg.main.fx_roll1, &gg.main.fx_roll2}) {
        EXPECT_TRUE(piece->Visible);
        EXPECT_EQ(piece->Top, own_item->y * gg.twips_per_pixel_y + gg.stage_top);
    }
    EXPECT_EQ(gg.main.fx_roll1.Left, own_item->x * gg.twips_per_pixel_x + gg.stage_left);
    EXPECT_LT(gg.main.fx_roll2.Left + gg.main.fx_roll2.Width, gg.main.fx_roll1.Left);
    EXPECT_TRUE(gg.main.SoundPlayer1.FileName.empty());
    // Another item of the menu lights under the pointer and is the target of a click.
    const auto other = menu_item(harness::demo_title_dir(), demo::kMoreVideoCode, demo::kBrundMenuCode);
    ASSERT_TRUE(other);
    s.move(other->cx(), other->cy());
    EXPECT_EQ(gg.hovered_target, demo::kBrundMenuCode);
    EXPECT_EQ(gg.main.fx_roll1.Top, other->y * gg.twips_per_pixel_y + gg.stage_top);
    // Back on the empty page the pieces return to the card's own entry.
    s.move(200, 420);
    EXPECT_EQ(gg.hovered_target, -1);
    EXPECT_EQ(gg.main.fx_roll1.Top, own_item->y * gg.twips_per_pixel_y + gg.stage_top);

    // At its end the parent, on top of the history, comes back; the pieces go.
    ASSERT_TRUE(advance_until([&] { return gg.screen_kind == "menu" && gg.input_ready == 1; }, 5.0));
    EXPECT_EQ(gg.current_code, demo::kRiverMenuCode);
    EXPECT_FALSE(gg.main.video.Visible);
    EXPECT_FALSE(gg.main.fx_roll1.Visible && gg.main.fx_roll1.DrawMode == 0);
}

// An item of the ancestor menu whose roll-over pieces the title leaves out
// (Null fields) is not lit, yet it is the target and a click opens it.
TEST(VideoCard, AnAncestorItemWithoutRollOverPiecesStillOpens) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "update menu set x_roll=null, y2_menu=null where codice_menu=" +
                                        std::to_string(demo::kMoreVideoCode) +
                                        " and salto=" + std::to_string(demo::kBrundMenuCode)),
              "");
    harness::Scenario s(dir);
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, demo::kAncestorVideoCode, {.skip_lead_in = true}));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_video" && g.input_ready == 1; }, 5.0));
    const harness::Point item = s.item_point(demo::kMoreVideoCode, demo::kBrundMenuCode);
    s.move(item);
    EXPECT_EQ(g.hovered_target, demo::kBrundMenuCode);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_FALSE(g.main.fx_roll2.Visible);
    s.click(item);
    EXPECT_TRUE(s.advance_until([&] { return g.current_code == demo::kBrundMenuCode; }, 3.0));
}

TEST_F(VideoScreens, CardWithItsParentsTextGoesUpToTheParentKeepingTheText) {
    open_more_video_menu();
    click_item(demo::kMoreVideoCode, demo::kRiverTextCode);
    wait_for("scheda_testoimg");
    follow_text_link(g(), demo::kParentTextVideoCode * 10 + 1);
    wait_for("scheda_video");
    Guide& gg = g();
    EXPECT_TRUE(ends_with(gg.background_path, "altrivid_sch.bmp"));  // the grandparent's card page
    EXPECT_TRUE(ends_with(gg.main.video.FileName(), "ponte.avi"));
    expect_clip_at_card_place();
    EXPECT_TRUE(gg.main.testo[0].Visible);
    EXPECT_NE(gg.main.testo[0].Text().find("Il fiume attraversa Roma"), std::string::npos);  // the parent's text
    EXPECT_EQ(gg.main.didascalia.Caption, "Il ponte");
    EXPECT_TRUE(gg.main.didascalia.Visible);
    // The clip stands clear of the text beside it.
    EXPECT_GT(gg.main.video.Width, gg.twips_per_pixel_x);  // the clip's own size
    EXPECT_LE(gg.main.video.Left + gg.main.video.Width, gg.main.testo[0].Left);

    // Clicked: the parent text card opens afresh, its text the one on show.
    s.advance(0.5);
    auto [x, y] = on_clip();
    s.click(x, y);
    wait_for("scheda_testoimg");
    EXPECT_EQ(gg.current_code, demo::kRiverTextCode);
    EXPECT_TRUE(gg.main.testo[0].Visible);
    EXPECT_NE(gg.main.testo[0].Text().find("Il fiume attraversa Roma"), std::string::npos);
    // Left with the text kept, the clip stops where it was; the caption goes.
    EXPECT_FALSE(gg.main.video.is_playing());
    EXPECT_FALSE(gg.main.didascalia.Visible && gg.main.didascalia.Caption == "Il ponte");
    EXPECT_EQ(gg.keep_mode, keep::nothing);
}

// The exit question is up while the bridge's clip plays; the clip ends under
// the box and its parent's text card opens there. "Stay", answered while that
// card is still being built, lets no input in: a command clicked then does
// nothing. Once the card is built input comes back and the command opens its
// screen.
TEST_F(VideoScreens, StayingWhileTheScreenOpenedUnderTheBoxIsBuiltWaitsForItsBuild) {
    open_more_video_menu();
    click_item(demo::kMoreVideoCode, demo::kRiverTextCode);
    wait_for("scheda_testoimg");
    follow_text_link(g(), demo::kParentTextVideoCode * 10 + 1);
    wait_for("scheda_video");
    Guide& gg = g();
    const harness::Point main_menu_label = harness::label_point(gg, gg.main.lbl_mainmenu);
    bool stayed = false;
    int16_t input_after_stay = -1;
    std::string kind_after_command;
    double waited = 0;
    // Inside the box, every 10 ms: the clip ends, the parent opens and is being built.
    std::function<void()> watch = [&] {
        const bool parent_being_built =
            gg.current_code == demo::kRiverTextCode && gg.screen_kind == "scheda_testoimg" && gg.input_ready == 0;
        if (!parent_being_built) {
            if ((waited += 0.01) > 20.0 || !gg.notfound.is_shown()) return gg.notfound.Hide();
            s.rt().loop().schedule_in(0.01, watch);
            return;
        }
        stayed = true;
        s.rt().click(gg.notfound.Left / 15.0 + 287, gg.notfound.Top / 15.0 + 90);  // "stay"
        input_after_stay = gg.input_ready;
        s.click(main_menu_label);
        kind_after_command = gg.screen_kind;
    };
    s.rt().loop().schedule_in(0.01, watch);
    s.click(harness::label_point(gg, gg.main.lbl_uscita));
    ASSERT_TRUE(stayed) << "the parent never opened under the box (on " << gg.screen_kind << ")";
    EXPECT_FALSE(gg.notfound.is_shown());
    EXPECT_EQ(input_after_stay, 0) << "input let in while the card is being built";
    EXPECT_EQ(kind_after_command, "scheda_testoimg");
    wait_for("scheda_testoimg");
    EXPECT_EQ(gg.current_code, demo::kRiverTextCode);
    EXPECT_EQ(gg.build_pending, 0);
    EXPECT_TRUE(gg.main.testo[0].Visible);
    EXPECT_FALSE(gg.main.timer_exit.Enabled());
    // The card built, the command works.
    s.advance(0.5);
    s.click(main_menu_label);
    wait_for("mainmenu");
}

// The clip of the bridge ("Il ponte") ends on its parent's text card, which keeps its last frame
// on show; that frame goes with the text card however it is left, and nothing of it
// stays over the screens that follow.
TEST_F(VideoScreens, TheLastFrameKeptOnTheParentsTextGoesWhenThatCardIsLeft) {
    struct Way {
        const char* name;
        std::function<void()> leave;
        const char* kind;
    };
    auto command = [&](const std::string& stem) {
        for (const demo::CommandLabel& c : demo::command_bar())
            if (stem == c.name) return s.click((c.x1 + c.x2) / 2, 466);
        ADD_FAILURE() << "no command " << stem;
    };
    const Way ways[] = {
        {"back", [&] { command("indietro"); }, "menu"},
        {"the main menu's label", [&] { command("mainmenu"); }, "mainmenu"},
        {"the index label", [&] { command("indice"); }, "indice"},
    };
    open_more_video_menu();
    click_item(demo::kMoreVideoCode, demo::kRiverTextCode);
    wait_for("scheda_testoimg");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (g().current_code != demo::kRiverTextCode) {
            ASSERT_TRUE(s.open_code(demo::kRiverTextCode, 2.0));
            wait_for("scheda_testoimg");
        }
        follow_text_link(g(), demo::kParentTextVideoCode * 10 + 1);
        wait_for("scheda_video");
        const auto [cx, cy] = on_clip();
        ASSERT_TRUE(advance_until([&] { return g().screen_kind == "scheda_testoimg" && g().input_ready == 1; }, 6.0));
        EXPECT_EQ(g().current_code, demo::kRiverTextCode);
        // Beside the parent's text the stopped clip shows its last frame.
        EXPECT_TRUE(g().main.video.shown());
        way.leave();
        wait_for(way.kind);
        s.advance(0.5);
        s.move(cx, cy);
        s.advance(0.3);
        EXPECT_FALSE(g().main.video.shown());
        EXPECT_NE(s.control_at({cx, cy}), &g().main.video);
    }
}

// "videoaudio+panorama": a lead-in card, then the panorama whatever the INI
// switch win says; reached without its lead-in (up from its child card) the
// row opens the panorama, or its icon menu with win 31.
class PanoramaLeadIn : public ::testing::TestWithParam<const char*> {};

TEST_P(PanoramaLeadIn, LeadInCardThenThePanoramaAndWithoutItTheFinalScreenOfWin) {
    const std::string win = GetParam();
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "win", win);
    harness::Scenario run(dir);
    run.start();
    Guide& gg = run.g();
    auto wait = [&](const char* kind) {
        ASSERT_TRUE(run.advance_until([&] { return gg.screen_kind == kind && gg.input_ready == 1; }, 8.0))
            << "on " << gg.screen_kind << ", waiting for " << kind;
    };
    auto open = [&](int menu, int target) { run.open_item(menu, target, 0.05); };
    run.advance(1.0);
    open(0, 900);
    wait("menu");
    open(900, demo::kVideoMenuCode);
    wait("menu");
    open(demo::kVideoMenuCode, demo::kMoreVideoCode);
    wait("menu");
    open(demo::kMoreVideoCode, demo::kPanoramaVideoCode);
    wait("scheda_video");
    EXPECT_TRUE(ends_with(gg.main.video.FileName(), "valle.avi"));
    EXPECT_TRUE(ends_with(gg.background_path, "valle_sch.bmp"));
    EXPECT_TRUE(gg.main.SoundPlayer1.FileName.empty());
    // Left to end: the panorama of the row.
    ASSERT_TRUE(run.advance_until([&] { return gg.screen_kind == "panorama" && gg.input_ready == 1; }, 5.0));
    EXPECT_EQ(gg.current_code, demo::kPanoramaVideoCode);
    EXPECT_TRUE(ends_with(gg.panorama_file, "valle.pan"));
    EXPECT_GE(gg.panorama_handle, 0);
    EXPECT_TRUE(gg.main.panorama.Visible);
    // The lead-in clip is closed, not only hidden, and the control is back to its normal state.
    EXPECT_FALSE(gg.main.video.Visible);
    EXPECT_FALSE(gg.main.video.is_open());
    EXPECT_TRUE(gg.main.video.FileName().empty()) << gg.main.video.FileName();
    EXPECT_EQ(gg.main.video.Volume(), 30000);

    // The child card, reached from "Lungo il fiume", goes up to the row without its lead-in.
    ASSERT_TRUE(jump_to_code(gg, demo::kRiverMenuCode));
    wait("menu");
    open(demo::kRiverMenuCode, demo::kValleyClipCode);
    wait("scheda_video");
    EXPECT_TRUE(ends_with(gg.background_path, "valle_sch.bmp"));
    run.advance(0.3);
    const int x = (gg.main.video.Left - gg.stage_left) / gg.twips_per_pixel_x + 40;
    const int y = (gg.main.video.Top - gg.stage_top) / gg.twips_per_pixel_y + 40;
    run.click(x, y);
    if (win == "31") {
        wait("menu_icone");
        EXPECT_TRUE(ends_with(gg.background_path, "valle_sfd.bmp"));
        const harness::Point p =
            run.spot_rect(harness::HotSpots::menu_icone, demo::kPanoramaVideoCode, demo::kValleyClipCode).centre();
        run.move(p.x, p.y);
        EXPECT_EQ(gg.hovered_target, demo::kValleyClipCode);
    } else {
        wait("panorama");
        EXPECT_TRUE(ends_with(gg.panorama_file, "valle.pan"));
    }
    EXPECT_EQ(gg.current_code, demo::kPanoramaVideoCode);
    EXPECT_FALSE(gg.main.video.Visible);
}

INSTANTIATE_TEST_SUITE_P(Win, PanoramaLeadIn, ::testing::Values("0", "31"));

// After the valley's lead-in the user is on its panorama, whose box takes the pointer: the two
// hot spots of the page stand beside the box, each with the hand and its target under the
// pointer, and each leads on. The child card comes back up to the panorama, which leads on again.
TEST_F(VideoScreens, AfterTheValleysClipItsPanoramaLeadsOnByTheSpotsBesideItsBox) {
    open_more_video_menu();
    click_item(demo::kMoreVideoCode, demo::kPanoramaVideoCode);
    wait_for("scheda_video");
    ASSERT_TRUE(advance_until([&] { return g().screen_kind == "panorama" && g().input_ready == 1; }, 8.0));
    Guide& gg = g();
    ASSERT_EQ(gg.current_code, demo::kPanoramaVideoCode);
    ASSERT_TRUE(gg.main.panorama.Visible);
    auto spot = [&](int target) {
        return s.spot_rect(harness::HotSpots::hotspot_menu, demo::kPanoramaVideoCode, target).centre();
    };
    for (const int target : {demo::kValleyClipCode, 101}) {
        SCOPED_TRACE(target);
        const harness::Point p = spot(target);
        EXPECT_NE(s.control_at(p), &gg.main.panorama) << "the box takes the pointer there";
        s.move(p);
        EXPECT_EQ(gg.cursor_kind, 1);
        EXPECT_EQ(gg.hovered_target, target);
    }
    s.screenshot("valley_panorama_spots");

    s.click(spot(demo::kValleyClipCode));
    wait_for("scheda_video");
    EXPECT_EQ(gg.current_code, demo::kValleyClipCode);
    EXPECT_FALSE(gg.main.panorama.Visible);
    // Its clip ends on the valley without its lead-in: the panorama again, and its other spot.
    ASSERT_TRUE(advance_until([&] { return gg.screen_kind == "panorama" && gg.input_ready == 1; }, 8.0));
    EXPECT_EQ(gg.current_code, demo::kPanoramaVideoCode);
    s.move(spot(101));
    s.click(spot(101));
    wait_for("scheda_testoimg");
    EXPECT_EQ(gg.current_code, 101);
    EXPECT_FALSE(gg.main.panorama.Visible);
}

// The clip covers the whole stage, and the command labels stay over it: the
// menu's labels answer where the bar stands on the menu, and one of them
// leaves the interactive video. A click anywhere else on the clip pauses it.
TEST_F(VideoScreens, OnTheInteractiveVideoTheCommandLabelsLieOverTheClipAndLeaveIt) {
    ASSERT_NO_FATAL_FAILURE(open_nilo_chapter(1));
    Guide& gg = g();
    ASSERT_TRUE(gg.main.video.is_playing());
    const harness::Point menu = harness::label_point(gg, gg.main.lbl_mainmenu);
    const double left = gg.stage_left / 15.0, top = gg.stage_top / 15.0;
    ASSERT_TRUE(gg.main.lbl_mainmenu.shown());
    EXPECT_EQ(s.rt().control_at(left + menu.x, top + menu.y), &gg.main.lbl_mainmenu);

    s.move(320, 200);
    s.click(320, 200);
    s.advance(0.2);
    EXPECT_EQ(gg.video_paused, 1);             // the click paused the clip
    s.advance(platform::kDoubleClickSeconds);  // a click of its own, no double click
    s.click(320, 200);
    EXPECT_EQ(gg.video_paused, 0);

    s.move(menu);
    s.click(menu);
    ASSERT_TRUE(advance_until([&] { return gg.screen_kind == "mainmenu" && gg.input_ready == 1; }, 8.0));
    EXPECT_FALSE(gg.main.video.Visible);
    EXPECT_FALSE(gg.main.video.is_open());
}
}  // namespace

// ---- The routing table and the chapter timer as data ----

TEST(VideoRouting, EndAndClickByKindAndLayoutKey) {
    // The records as the program registers them.
    harness::RecordingDesktop desktop;
    platform::Runtime rt{{.headless = true, .desktop = &desktop}};
    WiredGuide g{rt};
    using M = VideoMove;
    struct Case {
        const char* kind;
        const char* key;
        M end, click;
    } cases[] = {
        {"scheda_videomenu", "videofull+menu", M::kMainMenu, M::kPauseResume},
        {"quibavi", "", M::kLogoShow, M::kLogoShow},
        {"sigla_cd_video", "menu", M::kMainMenu, M::kMainMenu},
        {"sigla_video", "video+menuroll", M::kMenu, M::kMenu},
        {"sigla_video", "Videoaudio+menurighe", M::kMenu, M::kMenu},
        {"sigla_video", "Brund+menu", M::kIconMenu, M::kIconMenuClicked},
        {"sigla_video", "menuvideo", M::kIconMenu, M::kIconMenuClicked},
        {"scheda_video", "videoaudio+panorama", M::kPanorama, M::kPanorama},
        {"scheda_video", "video+pulsanti", M::kNothing, M::kUpFromCard},
        {"scheda_video", "menu+video+pulsanti", M::kNothing, M::kUpFromCard},
        {"scheda_video", "video", M::kUpFromCard, M::kUpFromCard},
        {"scheda_video", "something else", M::kUpFromCard, M::kUpFromCard},
        {"videoaudio_icone", "videoaudio+img+icone", M::kIconCard, M::kIconCard},
        {"scheda_videotestoimg", "slide+video+testo+img", M::kTextCard, M::kTextCard},
        {"scheda_videoaudiotestoimg", "videoaudioicona+testo+img", M::kTextCard, M::kTextCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.key);
        const VideoRoute* r = find_video_route(g, c.kind, c.key);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->on_end, c.end);
        EXPECT_EQ(r->on_click, c.click);
    }
    // Keys not listed for their kind, and other kinds: nothing.
    EXPECT_EQ(find_video_route(g, "sigla_video", "menu"), nullptr);
    EXPECT_EQ(find_video_route(g, "videoaudio_icone", "video"), nullptr);
    EXPECT_EQ(find_video_route(g, "scheda_videotestoimg", "videoaudio+testo+img"), nullptr);
    EXPECT_EQ(find_video_route(g, "menu", "video"), nullptr);
}

TEST(VideoChapterTimer, StrictBoundsAndTheLastChapter) {
    std::array<int32_t, 21> f{};
    f[0] = 0, f[1] = 100, f[2] = 250;
    const std::pair<int32_t, int32_t> cases[] = {{50, 0}, {150, 100}, {300, 250}, {100, 0}, {250, 0}, {0, 0}};
    for (auto [p, want] : cases) EXPECT_EQ(chapter_frame_at(f, 3, p), want) << p;
    f[0] = 40;
    EXPECT_EQ(chapter_frame_at(f, 1, 41), 40);
    EXPECT_EQ(chapter_frame_at(f, 1, 40), 0);
    EXPECT_EQ(chapter_frame_at(f, 0, 500), 0);
}

namespace {

// The clip of a "video+testopadre" card ends on its parent's card with the
// text kept. The keep request must not outlive that card, whatever its kind:
// left for the main menu, the card takes its text away.
TEST(ParentTextCardKinds, TheTextKeptFromTheClipGoesWhenTheParentCardIsLeft) {
    for (const char* key : {"testo+img+citazioni", "testo+img+audio"}) {
        SCOPED_TRACE(key);
        const std::string title = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(title, std::string("update struttura set tipo='") + key +
                                              "' where codice=" + std::to_string(demo::kRiverTextCode)),
                  "");
        harness::Scenario s(title);
        Guide& g = s.g();
        s.start();
        s.advance(1.0);
        ASSERT_TRUE(s.open_code(demo::kParentTextVideoCode, 1.0));
        ASSERT_EQ(g.screen_kind, "scheda_video");
        ASSERT_TRUE(s.advance_until(
            [&] { return g.current_code == demo::kRiverTextCode && g.input_ready == 1 && g.build_pending == 0; },
            20.0));
        ASSERT_TRUE(g.main.testo[0].Visible);
        main_form::lbl_mainmenu_Click(g);
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "mainmenu" && g.input_ready == 1; }, 5.0));
        s.advance(1.0);
        EXPECT_FALSE(g.main.testo[0].Visible) << "the card's text stays over the main menu";
    }
}

// A "video+testopadre" card left by a spot of its page for a panorama that takes its stopped clip
// over: the parent's text goes with the card. The panorama shows no text and clears none, so a
// text kept there would stay over it and over the help page opened from it.
TEST(ParentTextCardKinds, APanoramaOpenedFromTheCardShowsNoText) {
    struct Target {
        int code;
        const char* row;
    };
    const Target targets[] = {
        {7011, "(7011, 'piazza', 'Piazza dall''alto', 701, 'videoaudio+panorama+menupadre', 0, 3)"},
        {7012, "(7012, 'piazza', 'La piazza', 700, 'videoaudio+panorama+menu', 0, 3)"},
    };
    const harness::Point spot{46, 430};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.row);
        const std::string title = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(title, std::string("insert into struttura (codice, prefisso, testo, padre, tipo, "
                                                      "scorrimento, ord_indice) values ") +
                                              t.row +
                                              "; insert into hotspot_menu (codice_menu, salto, x, y, l, a) "
                                              "values (" +
                                              std::to_string(demo::kParentTextVideoCode) + ", " +
                                              std::to_string(t.code) + ", 16, 420, 60, 20)"),
                  "");
        harness::Scenario s(title);
        Guide& g = s.g();
        s.start();
        s.advance(1.0);
        ASSERT_TRUE(s.open_code(demo::kParentTextVideoCode, 0.0));
        ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.build_pending == 0; }, 10.0));
        ASSERT_EQ(g.screen_kind, "scheda_video");
        ASSERT_TRUE(g.main.testo[0].Visible);
        s.click(spot);
        ASSERT_TRUE(s.advance_until(
            [&] {
                return g.screen_kind == "panorama" && g.current_code == t.code && g.input_ready == 1 &&
                       g.build_pending == 0;
            },
            10.0));
        EXPECT_FALSE(g.main.testo[0].Visible) << "the card's text over the panorama";
        main_form::lbl_aiuto_Click(g);
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "help" && g.input_ready == 1; }, 5.0));
        EXPECT_FALSE(g.main.testo[0].Visible) << "the card's text over the help page";
    }
}

// The parent opens its clip by the link of its text; the clip ends and the
// parent comes back from the history with the text kept. The next ordinary
// card, by a link or by a mark of the index, shows its own text.
TEST(ParentTextCardKinds, TheCardAfterTheParentShowsItsOwnText) {
    struct Parent {
        const char* key;
        const char* kind;
    };
    for (const Parent parent : {Parent{"testo+img+audio", "scheda_audiotestoimg"},
                                Parent{"slide+testodoppio+img", "scheda_doppiotestoimg"}}) {
        for (const bool through_index : {false, true}) {
            SCOPED_TRACE(std::string(parent.key) + (through_index ? ", the index" : ", a link"));
            const std::string title = harness::copy_of_demo_title();
            ASSERT_EQ(harness::run_sql(title, std::string("update struttura set tipo='") + parent.key +
                                                  "' where codice=" + std::to_string(demo::kRiverTextCode)),
                      "");
            harness::Scenario s(title);
            Guide& g = s.g();
            auto settled = [&](int code) {
                return s.advance_until(
                    [&] { return g.current_code == code && g.input_ready == 1 && g.build_pending == 0; }, 20.0);
            };
            s.start();
            s.advance(1.0);
            g.intro_played = 1;  // the double-text card's lead-in is not the point here
            ASSERT_TRUE(s.open_code(demo::kRiverTextCode, 0.5));
            ASSERT_TRUE(settled(demo::kRiverTextCode));
            ASSERT_EQ(g.screen_kind, parent.kind);
            ASSERT_TRUE(s.open_code(demo::kParentTextVideoCode, 0.5));
            ASSERT_EQ(g.screen_kind, "scheda_video");
            ASSERT_TRUE(settled(demo::kRiverTextCode)) << "the clip ends on its parent";
            ASSERT_EQ(g.screen_kind, parent.kind);
            ASSERT_TRUE(g.main.testo[0].Visible);

            if (through_index) {
                s.click(harness::label_point(g, g.main.lbl_indice));
                ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "indice" && g.input_ready == 1; }, 5.0));
            }
            ASSERT_TRUE(s.open_code(101, 0.5));
            ASSERT_TRUE(settled(101));
            ASSERT_EQ(g.screen_kind, "scheda_testoimg");
            EXPECT_TRUE(g.main.testo[0].Visible);
            EXPECT_NE(g.main.testo[0].Text().find("Colosseo"), std::string::npos) << "Rome's card shows no text";
        }
    }
}

}  // namespace
