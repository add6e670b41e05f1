/*
 * Drives main_form::Form_Click on a fixture guide that has four screen rows, then compares the
 * screen openings the click leaves in calls. Each case sets up the screen on show, the pointer and
 * any remembered target through on_screen, spot and the guide's fields. It then clicks and checks
 * calls, the history count and the guide's state. The cases cover, in turn: hot-spot hit tests,
 * lead-in skipping, blocked input and off-stage points, the remembered target, the world map and
 * the opening video, icon cards, the narration toggle, the icon menu intro and the closing
 * fade-out.
 */
#include "engine/window_click.h"

#include "engine/history.h"
#include "engine/screen_opener.h"
#include "unit/engine_fixture.h"

using engine_test::EngineFixture;

namespace {

class WindowClick : public EngineFixture {
protected:
    WindowClick() : EngineFixture("window-click") {
        // Every kind that a case below expects to find opened, as "open:" and the kind in calls,
        // is in this list.
        for (const char* k : {"mainmenu", "menu", "menunoroll", "scheda_testoimg", "scheda_lista", "slide_audio",
                              "sigla_cd_video", "mondo", "menu_icone", "scheda_video"})
            recording_kind(k);
        // Code 0 has a blank type and is the code the main-menu cases run on. The types of codes
        // 10, 20 and 30 decide what opens: menu, scheda_testoimg and, for 30, scheda_lista or
        // slide_audio.
        row(0, 0, "");
        row(1, 10, "menurighe", "menu10");
        row(2, 20, "testo+img", "card20");
        row(3, 30, "slideaudio+lista", "list30");
    }

    // The screen on show, complete, with the pointer at a stage point.
    void on_screen(const std::string& kind, int32_t code, int16_t x = 300, int16_t y = 200) {
        g.screen_kind = kind;
        g.current_code = code;
        g.current_row = find_screen_row(g, code);
        g.input_ready = 1;
        g.pointer_x = x;
        g.pointer_y = y;
        // Cleared so that each click's checks see only the openings of that click.
        calls.clear();
    }

    void spot(int i, int32_t salto, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        g.hot_spot_table[i] = {0, salto, x1, y1, x2, y2};
        // Entries are counted from 1. The count is raised to the highest index set and never
        // lowered, so setting entry 1 and then entry 2 gives a count of 2.
        g.hot_spot_count = static_cast<int16_t>(std::max<int>(g.hot_spot_count, i));
    }

    void click() { main_form::Form_Click(g); }
};

TEST_F(WindowClick, AHotSpotIsHitStrictlyInsideAndTheLowerIndexWins) {
    spot(1, 20, 100, 100, 200, 150);
    spot(2, 10, 50, 100, 300, 300);  // overlaps the first
    struct Case {
        int16_t x, y;
        std::string opens;  // "" nothing
    };
    // Hits are strict on every edge, so a point on a border is outside: x 100 for entry 1, y 100
    // for both, x 300 for entry 2. Where both entries hold the point, entry 1's target 20 opens.
    const Case cases[] = {
        {150, 120, "open:scheda_testoimg"},  // both hold it: entry 1
        {250, 120, "open:menu"},             // only entry 2
        {100, 120, "open:menu"},             // on entry 1's left edge, inside entry 2
        {150, 100, ""},                      // on the top edge of both
        {300, 200, ""},                      // on entry 2's right edge
        {50, 50, ""},                        // outside both, nothing remembered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        on_screen("mainmenu", 0, c.x, c.y);
        // With no remembered target, a miss must leave the screen alone, so the empty cases expect
        // no call and no push.
        g.hovered_target = -1;
        g.history_count = 0;
        click();
        EXPECT_EQ(calls, c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens});
        EXPECT_EQ(g.history_count, c.opens.empty() ? 0 : 1);
    }
}

TEST_F(WindowClick, AHotSpotToAnotherScreenSkipsItsLeadInAndToTheSameScreenDoesNot) {
    spot(1, 30, 10, 10, 100, 100);
    on_screen("menu", 10, 50, 50);
    // From code 10 to code 30, a "slideaudio+lista" row, the list card opens directly and the menu
    // is pushed to history. Clicking the same target from code 30 itself opens the narrated slide
    // show instead.
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_lista"});
    EXPECT_EQ(g.current_code, 30);
    EXPECT_EQ(g.intro_played, 0);
    EXPECT_EQ(g.history[0].kind, "menu");
    // The target is the screen on show: a fresh open, lead-in first.
    on_screen("scheda_lista", 30, 50, 50);
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:slide_audio"});
    EXPECT_EQ(g.intro_played, 0);
}

TEST_F(WindowClick, NothingHappensWhileInputIsBlockedOrThePointerIsOffTheStage) {
    spot(1, 20, -5, -5, 700, 500);  // covers every stage point
    // Points on x 0 or 640, on y 0 or 480, or beyond them are off the stage, so even a spot
    // covering them all opens nothing.
    const int16_t points[][2] = {{0, 200}, {640, 200}, {300, 0}, {300, 480}, {-3, -3}, {700, 500}};
    for (const auto& p : points) {
        on_screen("mainmenu", 0, p[0], p[1]);
        click();
        EXPECT_TRUE(calls.empty()) << p[0] << "," << p[1];
    }
    on_screen("mainmenu", 0, 300, 200);
    // Even a pointer on the stage over a spot does nothing while input_ready is 0.
    g.input_ready = 0;
    click();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.history_count, 0);
    // The stage's inner border is on the stage.
    on_screen("mainmenu", 0, 1, 479);
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
}

TEST_F(WindowClick, TheRememberedTargetOpensWithAPushWhenItHasAScreen) {
    on_screen("menu", 10);
    // A remembered code with a screen row opens that row's screen: one push, and current_code and
    // current_row follow the target (code 20 is row 2).
    g.hovered_target = 20;
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.current_code, 20);
    EXPECT_EQ(g.current_row, 2);

    // A code without a row, or nothing remembered: the screen stays as it is.
    for (int32_t target : {999, 0, -1}) {
        on_screen("menu", 10);
        g.history_count = 0;
        g.hovered_target = target;
        click();
        EXPECT_TRUE(calls.empty()) << target;
        EXPECT_EQ(g.history_count, 0);
        EXPECT_EQ(g.current_code, 10);
    }

    // A video card opens it without a push; the world map pushes.
    on_screen("scheda_video", 20);
    g.history_count = 0;
    g.hovered_target = 10;
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:menu"});
    EXPECT_EQ(g.history_count, 0);
    on_screen("menu", 10);
    // Code 55555 has no row, yet unlike 999 above it opens mondo.
    g.hovered_target = 55555;
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:mondo"});
    EXPECT_EQ(g.history_count, 1);
}

TEST_F(WindowClick, TheWorldMapAndTheOpeningVideoAndTheLeadInsGoOn) {
    // Back from the world map, only with a history.
    on_screen("menu", 10);
    // Pushing menu 10 first gives mondo a screen to return to. The return pops it, so the second
    // click, with an empty history, opens nothing.
    push_history(g);
    on_screen("mondo", 10);
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:menu"});
    EXPECT_EQ(g.history_count, 0);
    on_screen("mondo", 10);
    click();
    EXPECT_TRUE(calls.empty());

    // A click on the opening video hands over to the main menu.
    on_screen("sigla_cd_video", 0);
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:mainmenu"});

    // A narrated lead-in skipped: the slide timer stops, the pending build is dropped.
    on_screen("slide_audio", 30);
    g.main.timer_slide.set_Interval(200);
    g.main.timer_slide.set_Enabled(true);
    g.build_pending = 1;
    click();
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_lista"});
    EXPECT_FALSE(g.main.timer_slide.Enabled());
    EXPECT_EQ(g.build_pending, 0);
}

TEST_F(WindowClick, AnIconCardOpensThePictureUnderThePointerFullSize) {
    int16_t shown = 0;
    g.services.show_full_picture = nullptr;  // first without the full-screen view
    on_screen("scheda_testoicone", 20);
    g.hovered_icon_order = 0;
    click();
    EXPECT_EQ(g.history_count, 0);
    // Without the full-screen view nothing is pushed and input stays on.
    g.hovered_icon_order = 3;
    click();
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.input_ready, 1);
    // The service sees the hovered icon order as picture_index and input already turned off;
    // showing the picture adds one push.
    g.services.show_full_picture = [&](Guide& gg) {
        shown = gg.picture_index;
        EXPECT_EQ(gg.input_ready, 0);
    };
    click();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(g.history_count, 1);
}

TEST_F(WindowClick, TheNarrationSpotTogglesBetweenTheNarrationAndTheMusic) {
    // Target -100 is the narration spot. From audio_mode 0 the first click plays the screen's
    // narration, built from media_root and the row prefix menu10, and opens nothing. Each later
    // click swaps between the narration and the music.
    g.audio_mode = 0;
    on_screen("menu", 10);
    g.hovered_target = -100;
    const std::string narration = g.media_root + "audio\\menu10.wav";
    click();
    EXPECT_EQ(g.main.SoundPlayer1.FileName, narration);
    EXPECT_TRUE(calls.empty());
    click();
    EXPECT_NE(g.main.SoundPlayer1.FileName, narration);
    click();
    EXPECT_EQ(g.main.SoundPlayer1.FileName, narration);
}

TEST_F(WindowClick, TheIconMenuIntroIsCutShortAndItsBuildIsNotStartedAgain) {
    std::filesystem::create_directories(dir / "sfondi");
    picture("sfondi/menu10_sfd.bmp");
    on_screen("menu_icone", 10);
    g.menu_intro_running = 1;
    g.Data1.query("select 1 as a union all select 2 union all select 3");
    g.main.icona[0].set_Picture(platform::make_picture(8, 8));
    g.main.icona[0].Visible = true;
    // A remembered target is ignored while the intro runs: the click only ends the intro.
    g.hovered_target = 20;
    click();
    EXPECT_TRUE(calls.empty());  // no target followed
    EXPECT_FALSE(g.main.icona[0].Visible);
    EXPECT_EQ(g.main.icona[0].PictureWidth(), 0);
    // The background comes from the row prefix menu10 with _sfd, under sfondi.
    EXPECT_EQ(g.background_path, g.media_root + "sfondi\\menu10_sfd.bmp");
    EXPECT_EQ(g.input_ready, 1);
    settle();
    EXPECT_EQ(g.skip_next_build, 0);  // the skip was used up by the new background
    EXPECT_EQ(g.build_pending, 0);
}

TEST_F(WindowClick, TheClosingShowFadesOutFromItsVolumeAndEndsTheProgram) {
    struct Case {
        int32_t volume;
        int steps;
    };
    // The volume steps down by 3000 every 0.05 s as long as the result stays at or above 0. So
    // 4500 gives one step to 1500, 2999 gives none, and 30000 takes ten steps down to 0. Each case
    // then ends at volume 30000 with commands 1 and 11.
    for (const Case& c : {Case{30000, 10}, Case{4500, 1}, Case{2999, 0}}) {
        SCOPED_TRACE(c.volume);
        // A fresh headless runtime per case, so the clock reading and the quit request checked
        // below belong to that case alone.
        platform::Runtime r{{.headless = true}};
        WiredGuide gg{r};
        // The closing show as these cases set it up: a slide_noaudio screen on code -1.
        gg.screen_kind = "slide_noaudio";
        gg.current_code = -1;
        gg.input_ready = 1;
        gg.pointer_x = 300, gg.pointer_y = 200;
        gg.main.SoundPlayer1.set_Volume(c.volume);
        std::vector<int32_t> volumes;
        std::vector<int> commands;
        gg.main.SoundPlayer1.on_volume = [&](int32_t v) { volumes.push_back(v); };
        gg.main.SoundPlayer1.on_command = [&](int code) { commands.push_back(code); };
        const double start = r.loop().now();
        main_form::Form_Click(gg);
        ASSERT_EQ(static_cast<int>(volumes.size()), c.steps + 1);
        for (int i = 0; i < c.steps; ++i) EXPECT_EQ(volumes[i], c.volume - 3000 * (i + 1));
        EXPECT_EQ(volumes.back(), 30000);
        EXPECT_EQ(commands, (std::vector<int>{1, 11}));
        EXPECT_NEAR(r.loop().now() - start, 0.05 * c.steps, 1e-6);
        EXPECT_TRUE(r.loop().quit_requested());
    }
}

}  // namespace
