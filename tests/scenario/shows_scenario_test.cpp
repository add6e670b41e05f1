#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_opener.h"
#include "engine/window_click.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_video_screens.h"
#include "menus/roll_clicks.h"
#include "pictures/full_picture.h"
#include "pictures/slide_shows.h"
#include "startup/startup.h"

namespace fs = std::filesystem;

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void click_window(harness::Scenario& s, int x, int y) {
    s.g().pointer_x = static_cast<int16_t>(x), s.g().pointer_y = static_cast<int16_t>(y);
    main_form::Form_Click(s.g());
}

}  // namespace

// ---- Start-up chain ----

TEST(OpeningShows, LogoShowStepsItsPicturesOnItsSoundAndLeadsToTheOpeningVideo) {
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "quib", "0");
    harness::Scenario s(dir);
    s.start_with_opening_shows();
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "slide_velk");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(g.main.timer_slide.Enabled());
    EXPECT_TRUE(ends_with(g.main.sfondo.FileName(), "01.bmp"));
    EXPECT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "velk.wav"));
    // Each picture comes once the sound has passed its threshold, within one tick.
    const std::pair<const char*, double> steps[] = {{"02.bmp", 2500}, {"03.bmp", 5000}, {"04.bmp", 7500}};
    for (const auto& [file, threshold] : steps) {
        ASSERT_TRUE(s.advance_until([&] { return ends_with(g.main.sfondo.FileName(), file); }, 4.0)) << file;
        const double position = g.main.SoundPlayer1.Position();
        EXPECT_GT(position, threshold) << file;
        EXPECT_LE(position, threshold + 200 + 20) << file;
    }
    // The end of the sound leads to the opening video, and its end to the main menu.
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "sigla_cd_video"; }, 4.0));
    EXPECT_FALSE(g.main.timer_slide.Enabled());
    ASSERT_TRUE(s.advance_until([&] { return g.main.video.is_playing(); }, 3.0));
    EXPECT_TRUE(ends_with(g.main.video.FileName(), "sigla.avi"));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "mainmenu"; }, 6.0));
    s.advance(1.0);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_FALSE(s.rt().loop().quit_requested());
}

TEST(OpeningShows, EachStartPathReachesTheMainMenu) {
    struct Case {
        const char* name;
        const char* quib;
        std::vector<const char*> remove;  // files taken away, relative to media
        bool clip_plays;                  // the publisher's clip (or sigla.avi in its place) plays first
        bool click;                       // the user clicks the logo show
        bool error_message;
    } cases[] = {
        {"quib 0, logo show to its end", "0", {}, false, false, false},
        {"quib 1, the publisher's clip to its end", "1", {}, true, false, false},
        {"quib 1, quib.avi missing: sigla.avi in its place", "1", {"video/quib.avi"}, true, false, false},
        {"quib 1, no clip can play: the logo show at once",
         "1",
         {"video/quib.avi", "video/sigla.avi"},
         false,
         false,
         false},
        {"click on the logo show", "0", {}, false, true, false},
        {"first logo picture missing", "0", {"slide/velk/01.bmp"}, false, false, true},
        {"logo sound missing, clicked", "0", {"slide/velk/velk.wav"}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = harness::copy_of_demo_title();
        harness::set_ini(dir, "quib", c.quib);
        for (const char* f : c.remove) fs::remove(fs::path(dir) / "media" / f);
        harness::Scenario s(dir);
        s.start_with_opening_shows();
        Guide& g = s.g();
        if (c.clip_plays) {
            ASSERT_EQ(g.screen_kind, "quibavi");
            EXPECT_EQ(g.main.BackColor, platform::rgb(0, 0, 0));
            EXPECT_TRUE(g.main.video.is_playing());
            ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "slide_velk"; }, 5.0));
        }
        if (!c.error_message) {
            ASSERT_EQ(g.screen_kind, "slide_velk");
            // The clip's window colour is gone once the logo show is on.
            if (std::string(c.quib) == "1") {
                EXPECT_EQ(g.main.BackColor, platform::rgb(255, 255, 255));
                EXPECT_FALSE(g.main.video.Visible);
            }
        }
        if (c.click) {
            s.advance(0.5);
            click_window(s, 320, 240);
        }
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "mainmenu" && g.input_ready == 1; }, 25.0));
        EXPECT_FALSE(g.main.timer_slide.Enabled());
        if (c.error_message) {
            ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
            EXPECT_EQ(s.desktop().messages_shown[0].rfind("Errore: ", 0), 0u);
        }
        EXPECT_FALSE(s.rt().loop().quit_requested());
    }
}

// Without its first picture the logo show takes no click: its sound plays to
// its end, and only then does the opening video come. Where no sound plays
// (none is heard, or its file is missing), nothing would end the show: the
// opening video comes at once.
TEST(OpeningShows, WithoutItsFirstPictureTheLogoShowWaitsForTheEndOfItsSound) {
    struct Case {
        const char* name;
        std::vector<const char*> remove;
        const char* audio;
        bool sound_plays;
    } cases[] = {
        {"the logo sound plays", {"slide/velk/01.bmp"}, "0", true},
        {"the logo sound missing", {"slide/velk/01.bmp", "slide/velk/velk.wav"}, "0", false},
        {"no sound heard (audio -1)", {"slide/velk/01.bmp"}, "-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = harness::copy_of_demo_title();
        harness::set_ini(dir, "quib", "0");
        harness::set_ini(dir, "audio", c.audio);
        for (const char* f : c.remove) fs::remove(fs::path(dir) / "media" / f);
        harness::Scenario s(dir);
        s.start_with_opening_shows();
        Guide& g = s.g();
        ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
        EXPECT_EQ(s.desktop().messages_shown[0].rfind("Errore: ", 0), 0u);
        if (!c.sound_plays) {
            EXPECT_EQ(g.screen_kind, "sigla_cd_video");
            ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "mainmenu" && g.input_ready == 1; }, 10.0));
            continue;
        }
        ASSERT_EQ(g.screen_kind, "slide_velk");
        EXPECT_EQ(g.input_ready, 0);
        const platform::SoundPlayer& sp = g.main.SoundPlayer1;
        ASSERT_TRUE(sp.is_playing());
        // Clicks on the window and on the picture's place are ignored.
        s.advance(0.5);
        click_window(s, 320, 240);
        s.click(320, 240);
        s.advance(0.5);
        EXPECT_EQ(g.screen_kind, "slide_velk");
        // The end of the sound leads on, and not before it.
        const double left = (sp.Length() - sp.Position()) / 1000.0;
        ASSERT_GT(left, 1.0);
        s.advance(left - 0.5);
        EXPECT_EQ(g.screen_kind, "slide_velk");
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind != "slide_velk"; }, 1.0));
        EXPECT_EQ(g.screen_kind, "sigla_cd_video");
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "mainmenu" && g.input_ready == 1; }, 10.0));
    }
}

// The pointer over the window during a show or a clip: the hand over the
// shows and the clips that a click passes over, the arrow over the
// publisher's clip. Each move finds the other cursor on show.
TEST(OpeningShows, ThePointerOverAShowOrAClipShowsItsCursor) {
    struct Case {
        const char* kind;
        int code;  // the screen whose lead-in it is; 0: the opening shows
        bool hand;
    } cases[] = {{"quibavi", 0, false},      {"slide_velk", 0, true},      {"sigla_cd_video", 0, true},
                 {"slide_audio", 400, true}, {"slide_noaudio", 402, true}, {"sigla_video", demo::kBrundMenuCode, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        harness::Scenario s;
        Guide& g = s.g();
        if (c.code == 0) {
            s.start_with_opening_shows();
        } else {
            s.start();
            s.advance(1.0);
            ASSERT_TRUE(jump_to_code(g, c.code));
        }
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == c.kind && g.input_ready == 1; }, 25.0));
        s.advance(0.3);
        ASSERT_EQ(g.screen_kind, c.kind);
        if (c.hand)
            set_cursor_default(g, g.main);
        else
            set_cursor_hand(g, g.main);
        // A corner of the stage that no clip covers.
        s.move(30, 440);
        EXPECT_EQ(g.cursor_kind, c.hand ? 1 : 0);
        EXPECT_EQ(s.rt().cursor_shown() != nullptr, c.hand);
    }
}

// ---- Slide shows ----

TEST(SlideShows, NarratedLeadInStepsWithItsNarrationAndOpensItsMenu) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    ASSERT_TRUE(jump_to_code(g, 400));
    s.advance(0.05);
    ASSERT_EQ(g.screen_kind, "slide_audio");
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 3.0));
    EXPECT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "mostre.wav"));
    EXPECT_TRUE(g.main.timer_slide.Enabled());
    EXPECT_FALSE(g.main.lbl_mainmenu.Visible);  // no command label during a full-screen show
    // Slide 2 replaces slide 1 within one tick of the narration's 2500 ms.
    ASSERT_EQ(g.Data1.position(), 0u);
    ASSERT_TRUE(s.advance_until([&] { return g.Data1.position() == 1; }, 6.0));
    const double lag = g.main.SoundPlayer1.Position() - 2500;
    std::printf("slide change lag after the narration time: %.0f ms\n", lag);
    EXPECT_GT(lag, 0);
    EXPECT_LE(lag, 200 + 20);
    // At the end of the narration the menu of the show follows.
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "menu"; }, 20.0));
    EXPECT_EQ(g.current_code, 400);
    EXPECT_EQ(g.screen_table[g.current_row].visited, 1);
    EXPECT_FALSE(g.main.timer_slide.Enabled());
    s.screenshot("shows-mostre-menu");
}

TEST(SlideShows, SilentLeadInChangesSlidesByTimeAndAClickSkipsToItsMenu) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, 402));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "slide_noaudio" && g.input_ready == 1; }, 3.0));
    const double start = g.slide_show_start;
    ASSERT_TRUE(s.advance_until([&] { return g.Data1.position() == 1; }, 3.0));
    const double elapsed = (s.rt().loop().now() - start) * 1000;
    EXPECT_GT(elapsed, 1500);
    EXPECT_LE(elapsed, 1500 + 200 + 20);
    // The music plays on under a silent show.
    EXPECT_TRUE(g.main.SoundPlayer1.FileName.find("audio") != std::string::npos);
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.build_pending == 0; }, 2.0));
    click_window(s, 320, 240);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "menu"; }, 3.0));
    EXPECT_EQ(g.current_code, 402);
}

TEST(SlideShows, ShowsWithoutRowsOrWithOddRowsGoOnAsTheirEndWould) {
    const std::string dir = harness::copy_of_demo_title();
    // The narrated lead-in of the card has no rows; the silent show's rows
    // share one time and have Null effects and negative positions.
    ASSERT_EQ(harness::run_sql(dir, "delete from slide where codice_slide=401"), "");
    ASSERT_EQ(harness::run_sql(dir, "update slide set tempo=1500, effetto=null, x=-20 where codice_slide=402"), "");
    harness::Scenario s(dir);
    s.start();
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, 401));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 5.0));
    EXPECT_EQ(g.picture_index, 1);

    ASSERT_TRUE(jump_to_code(g, 402));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "slide_noaudio" && g.input_ready == 1; }, 3.0));
    // Rows with the same time follow one another a tick apart once it has passed.
    s.advance(1.4);
    EXPECT_EQ(g.Data1.position(), 0u);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "menu"; }, 3.0));
    EXPECT_EQ(g.current_code, 402);
    EXPECT_FALSE(s.rt().loop().quit_requested());
}

TEST(SlideShows, ASlideWithoutATimeHoldsTheSilentShowUntilAClick) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "update slide set tempo=null where codice_slide=402 and img='01.bmp'"), "");
    harness::Scenario s(dir);
    s.start();
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, 402));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "slide_noaudio" && g.input_ready == 1; }, 3.0));
    s.advance(6.0);
    EXPECT_EQ(g.screen_kind, "slide_noaudio");
    EXPECT_EQ(g.Data1.position(), 0u);
    click_window(s, 320, 240);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "menu"; }, 3.0));
}

// A show that goes back when it ends or is clicked (a plain "slide" show, and
// the half-screen show over its parent menu when its slide is clicked) goes
// back where it came from; with nothing to go back to, it goes to the main
// menu either way rather than standing on its slide with its narration over.
TEST(SlideShows, AShowThatGoesBackWithNothingToGoBackToGoesToTheMainMenu) {
    const std::string dir = harness::copy_of_demo_title();
    // Pompei's narrated show becomes a plain show.
    ASSERT_EQ(harness::run_sql(dir, "update struttura set tipo='slide' where codice=401"), "");
    harness::Scenario s(dir);
    s.start();
    Guide& g = s.g();
    constexpr int kFrom = 100;  // a menu of the demo, on the history when the show opens from it
    constexpr int kPlain = 401, kHalfScreen = 405;
    enum class Leave { end, window_click, picture_click, slide_click };
    const struct Case {
        int code;
        const char* kind;
        bool history;
        Leave leave;
    } cases[] = {
        {kPlain, "slide_audio", true, Leave::end},
        {kPlain, "slide_audio", true, Leave::window_click},
        {kPlain, "slide_audio", true, Leave::picture_click},
        {kPlain, "slide_audio", false, Leave::end},
        {kPlain, "slide_audio", false, Leave::window_click},
        {kPlain, "slide_audio", false, Leave::picture_click},
        {kHalfScreen, "slidemezzo_menunoroll", true, Leave::end},
        {kHalfScreen, "slidemezzo_menunoroll", true, Leave::slide_click},
        {kHalfScreen, "slidemezzo_menunoroll", false, Leave::end},
        {kHalfScreen, "slidemezzo_menunoroll", false, Leave::slide_click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.history ? ", from the menu" : ", with an empty history") +
                     (c.leave == Leave::end            ? ", its end"
                      : c.leave == Leave::window_click ? ", a click"
                      : c.leave == Leave::slide_click  ? ", a click on the slide"
                                                       : ", a click on the picture"));
        ASSERT_TRUE(jump_to_code(g, kFrom, {.push = false}));
        ASSERT_TRUE(s.advance_until([&] { return g.current_code == kFrom && g.input_ready == 1; }, 5.0));
        g.history_count = 0;
        ASSERT_TRUE(jump_to_code(g, c.code, {.push = c.history}));
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == c.kind && g.input_ready == 1; }, 5.0));
        ASSERT_EQ(g.history_count, c.history ? 1 : 0);
        s.advance(0.5);
        if (c.leave == Leave::window_click) click_window(s, 320, 240);
        if (c.leave == Leave::picture_click) main_form::sfondo_Click(g);
        if (c.leave == Leave::slide_click) main_form::fx_roll1_Click(g);
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind != c.kind && g.input_ready == 1; }, 30.0))
            << "the show stands on slide " << (c.code == kPlain ? g.Data1 : g.Data2).position();
        EXPECT_EQ(g.screen_kind, c.history ? "menu" : "mainmenu");
        EXPECT_EQ(g.current_code, c.history ? kFrom : 0);
        EXPECT_EQ(g.history_count, 0);
        EXPECT_FALSE(g.main.timer_slide.Enabled());
    }
}

// ---- The closing show ----

TEST(ClosingShow, SlidesThenTheFadeEndsTheProgramOnceWhateverArrivesDuringIt) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    main_form::timer_exit_Timer(g);
    EXPECT_EQ(g.current_code, -1);
    EXPECT_EQ(g.screen_kind, "slide_noaudio");
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 3.0));
    ASSERT_TRUE(s.advance_until([&] { return g.Data1.position() == 2; }, 5.0));
    // Once the last slide's time has passed the fade starts; a tick and a click come during it.
    // The sound control is closed once, by the one end of the program.
    int closes = 0;
    std::vector<int32_t> volumes;
    g.main.SoundPlayer1.on_command = [&](int c) {
        if (c == 1) ++closes;
    };
    // 0.12 s into the fade: a tick of the slide timer and clicks on the window and the picture.
    bool interrupted = false;
    std::function<void()> watch = [&] {
        if (g.program_ending == 1 && !interrupted) {
            interrupted = true;
            s.rt().loop().schedule_in(0.12, [&] {
                main_form::timer_slide_Timer(g);
                click_window(s, 320, 240);
                main_form::sfondo_Click(g);
            });
        }
        if (g.program_ending == 1) volumes.push_back(g.main.SoundPlayer1.Volume());
        if (volumes.size() < 100) s.rt().loop().schedule_in(0.01, watch);
    };
    watch();
    ASSERT_TRUE(s.advance_until([&] { return s.rt().loop().quit_requested(); }, 4.0));
    s.advance(1.0);
    EXPECT_TRUE(interrupted);
    EXPECT_TRUE(s.rt().loop().quit_requested());
    EXPECT_FALSE(g.main.timer_slide.Enabled());
    EXPECT_EQ(closes, 1);
    // One fade: the volume only goes down, ten steps of 3000 from 30000.
    ASSERT_GE(volumes.size(), 10u);
    for (size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]) << "at sample " << i;
    EXPECT_FALSE(g.main.timer_slide.Enabled());
}

TEST(ClosingShow, AClickOnThePictureEndsItOnceThoughAWindowClickFollows) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    main_form::timer_exit_Timer(g);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "slide_noaudio" && g.input_ready == 1; }, 3.0));
    int closes = 0, stops = 0;
    g.main.SoundPlayer1.on_command = [&](int c) {
        closes += c == 1;
        stops += c == 11;
    };
    // The picture takes the click; a click on the window is handled after it.
    main_form::sfondo_Click(g);
    click_window(s, 320, 240);
    s.advance(1.0);
    EXPECT_TRUE(s.rt().loop().quit_requested());
    EXPECT_EQ(g.program_ending, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(stops, 1);
}

TEST(ClosingShow, WithoutRowsTheProgramEndsAtOnceWithoutAFade) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "delete from slide where codice_slide=-1"), "");
    harness::Scenario s(dir);
    s.start();
    Guide& g = s.g();
    main_form::timer_exit_Timer(g);
    EXPECT_TRUE(s.rt().loop().quit_requested());
    EXPECT_EQ(g.program_ending, 1);
}

// ---- Full-screen picture ----

TEST(FullPicture, OpensPagesWithWrapAndClosesBackOntoTheCardStrip) {
    auto opts = harness::Scenario::headless();
    opts.screen_width = 1024, opts.screen_height = 768;
    harness::Scenario s(harness::demo_title_dir(), opts);
    s.start();
    Guide& g = s.g();
    forms::MainForm& m = g.main;
    ASSERT_TRUE(jump_to_code(g, 101));  // Roma: a card with pictures
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 5.0));
    ASSERT_GT(g.picture_count, 1);
    const int count = g.picture_count;
    const int before = g.history_count;
    g.picture_index = static_cast<int16_t>(count);
    main_form::fx_roll1_Click(g);
    EXPECT_TRUE(m.fullpict.Visible);
    EXPECT_TRUE(m.imgfull.Visible);
    EXPECT_EQ(g.history_count, before + 1);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(ends_with(m.imgfull.FileName(), g.picture_names[size_t(count)] + "n.jpg"));
    EXPECT_EQ(m.dida_immagine_full.Caption, g.picture_captions[size_t(count)]);
    EXPECT_TRUE(m.scrollnext_full.Visible && m.scrollprev_full.Visible);
    EXPECT_EQ(m.scrollnext_full.Top, 463 * g.twips_per_pixel_y);  // a 1024-pixel screen
    // After the publisher's clip the window is white: the white arrows and caption still show on the panel.
    EXPECT_EQ(m.BackColor, platform::rgb(255, 255, 255));
    EXPECT_NE(m.fullpict.BackColor, m.scrollnext_full.FillColor);
    EXPECT_NE(m.fullpict.BackColor, m.dida_immagine_full.ForeColor);
    // Centred in the top 470 px of the panel.
    EXPECT_EQ(m.imgfull.Left, (640 - m.imgfull.PictureWidth()) / 2 * g.twips_per_pixel_x);
    EXPECT_EQ(m.imgfull.Top, (470 - m.imgfull.PictureHeight()) / 2 * g.twips_per_pixel_y);
    s.screenshot("shows-full-picture");

    main_form::scrollnext_full_Click(g);  // from the last to the first
    EXPECT_EQ(g.picture_index, 1);
    EXPECT_EQ(m.imgfull.TransitionEffect, 35);
    EXPECT_GT(m.imgfull.TransitionDelay, 0);
    main_form::scrollprev_full_Click(g);  // and back round
    EXPECT_EQ(g.picture_index, count);
    main_form::scrollnext_full_Click(g);
    s.advance(1.0);
    main_form::imgfull_Click(g);
    EXPECT_FALSE(m.fullpict.Visible);
    EXPECT_FALSE(m.imgfull.Visible);
    EXPECT_EQ(g.history_count, before);
    EXPECT_EQ(g.input_ready, 1);
    // The card strip shows the picture last shown in the view.
    EXPECT_EQ(m.fx_roll1.FileName(), g.picture_paths[1]);
    EXPECT_EQ(m.numero_img.Caption, "1/" + std::to_string(count));
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
}

TEST(FullPicture, MissingLargePictureIsReportedAndTheViewStillCloses) {
    const std::string dir = harness::copy_of_demo_title();
    for (const auto& e : fs::directory_iterator(fs::path(dir) / "media" / "full")) fs::remove(e.path());
    auto opts = harness::Scenario::headless();
    opts.screen_width = 640, opts.screen_height = 480;
    harness::Scenario s(dir, opts);
    s.start();
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, 101));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 5.0));
    const size_t messages = s.desktop().messages_shown.size();
    main_form::fx_roll1_Click(g);
    ASSERT_EQ(s.desktop().messages_shown.size(), messages + 1);
    EXPECT_NE(s.desktop().messages_shown.back().find(" mancante"), std::string::npos);
    EXPECT_EQ(s.desktop().messages_shown.back().rfind("immagine: ", 0), 0u);
    EXPECT_EQ(g.main.scrollnext_full.Top, 438 * g.twips_per_pixel_y);  // a 640-pixel screen
    // The empty picture still covers the view, so a click on it closes it.
    s.click(320, 200);
    EXPECT_FALSE(g.main.fullpict.Visible);
    EXPECT_EQ(g.input_ready, 1);
}

TEST(FullPicture, ANewBackgroundClosesTheViewAndBackReturnsToTheCard) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    ASSERT_TRUE(jump_to_code(g, 101));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 5.0));
    const int before = g.history_count;
    main_form::fx_roll1_Click(g);
    ASSERT_TRUE(g.main.fullpict.Visible);
    // A jump (as from the curtain menu) pushes the card again; the view's close drops that entry.
    ASSERT_TRUE(jump_to_code(g, 102));
    EXPECT_FALSE(g.main.fullpict.Visible);
    EXPECT_EQ(g.history_count, before + 1);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 5.0));
    EXPECT_EQ(g.current_code, 102);
    ASSERT_TRUE(back_step(g));
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.build_pending == 0; }, 5.0));
    EXPECT_EQ(g.current_code, 101);
}

// ---- A tour: from the start through the logo show to the end ----

TEST(ShowsTour, FromTheLogoShowThroughALeadInAndAFullPictureToTheClosingShow) {
    harness::Scenario s;
    s.start_with_opening_shows();
    Guide& g = s.g();
    // The publisher's clip, then the logo show, then the opening video, each to its end.
    ASSERT_EQ(g.screen_kind, "quibavi");
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "slide_velk"; }, 10.0));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "mainmenu" && g.input_ready == 1; }, 30.0));
    // The main menu's new item: the narrated lead-in into its menu.
    ASSERT_TRUE(jump_to_code(g, 400));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "menu" && g.input_ready == 1; }, 25.0));
    // The card of that menu, after its own narrated lead-in, and a picture full screen.
    ASSERT_TRUE(jump_to_code(g, 401));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 25.0));
    ASSERT_EQ(g.picture_count, 2);
    main_form::fx_roll1_Click(g);
    ASSERT_TRUE(g.main.fullpict.Visible);
    main_form::scrollnext_full_Click(g);
    s.advance(0.6);
    s.screenshot("shows-tour-full-picture");
    main_form::imgfull_Click(g);
    ASSERT_FALSE(g.main.fullpict.Visible);
    // The exit: the closing show, then the end.
    main_form::timer_exit_Timer(g);
    const bool ended = s.advance_until([&] { return s.rt().loop().quit_requested(); }, 10.0);
    ASSERT_TRUE(ended) << g.screen_kind << " row " << g.Data1.position() << " timer " << g.main.timer_slide.Enabled()
                       << " pending " << g.build_pending << " ready " << g.input_ready;
    EXPECT_EQ(g.program_ending, 1);
    EXPECT_EQ(g.current_code, -1);
}
