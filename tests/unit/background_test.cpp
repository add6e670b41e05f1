#include "engine/background.h"

#include "engine/history.h"
#include "engine/screen_opener.h"
#include "unit/engine_fixture.h"

using controls_test::pixel;
using engine_test::EngineFixture;

namespace {

class Background : public EngineFixture {
protected:
    Background() : EngineFixture("background") {}

    uint32_t screen_at(int x, int y) { return pixel(rt.render(), x, y); }
};

TEST_F(Background, APictureThatAppearsIsPaintedAndTheScreenBuiltOnce) {
    fake_kind("menu");
    backgrounds["menu"] = picture("men_sfd.png", 0xCC0000);
    g.current_code = 12;
    ASSERT_TRUE(open_kind(g, "menu"));
    // Nothing is built before the picture has appeared.
    EXPECT_EQ(calls, std::vector<std::string>{"open:menu"});
    EXPECT_EQ(g.build_pending, 1);
    EXPECT_EQ(g.background_changed, 1);
    EXPECT_EQ(g.input_ready, 0);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"open:menu", "build:menu:12"}));
    EXPECT_EQ(g.build_pending, 0);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.background_path, backgrounds["menu"]);
    // The window keeps the picture; the control is hidden and empty.
    EXPECT_FALSE(g.main.sfondo.Visible);
    EXPECT_EQ(g.main.sfondo.picture(), nullptr);
    EXPECT_EQ(screen_at(10, 10), 0xCC0000u);
    EXPECT_EQ(screen_at(100, 100), 0x000000u);
}

TEST_F(Background, TheSameBackgroundBuildsAtOnceWithoutATransition) {
    fake_kind("menu");
    fake_kind("menunoroll");
    backgrounds["menunoroll"] = backgrounds["menu"] = picture("men_sfd.png");
    open_kind(g, "menu");
    settle();
    calls.clear();
    open_kind(g, "menunoroll");
    // Built inside the open routine, before any event ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"open:menunoroll", "close:menu", "build:menunoroll:0"}));
    EXPECT_EQ(g.background_changed, 0);
    EXPECT_FALSE(g.main.sfondo.Visible);
    settle();
    EXPECT_EQ(count("build:menunoroll:0"), 1);
}

TEST_F(Background, AMissingPictureIsTriedAsBmp) {
    fake_kind("menu");
    fake_kind("menunoroll");
    std::filesystem::create_directories(dir / "sfondi");
    picture("sfondi/castello_sfd.bmp", 0x00AA00);  // a PNG under a .bmp name: the loader reads its content
    g.screen_kind = "menu";
    std::string path = g.media_root + "sfondi\\castello_sfd.jpg";
    show_background(g, path, transition::stripes);
    // The caller's variable holds the path used.
    EXPECT_EQ(path, g.media_root + "sfondi\\castello_sfd.bmp");
    settle();
    EXPECT_EQ(g.background_path, path);
    EXPECT_EQ(screen_at(5, 5), 0x00AA00u);
    EXPECT_TRUE(desktop.messages_shown.empty());
    EXPECT_EQ(count("build:menu:0"), 1);
}

TEST_F(Background, AnExistingPictureNamedTheTitlesWayKeepsItsPath) {
    fake_kind("help");
    std::filesystem::create_directories(dir / "utility");
    picture("utility/help2.jpg", 0xAA00AA);  // a PNG under a .jpg name
    g.screen_kind = "help";
    // Backslashes and another case: the file exists, so no ".bmp" in its place.
    std::string path = g.media_root + "UTILITY\\Help2.jpg";
    show_background(g, path, transition::wipe_from_right);
    EXPECT_EQ(path, g.media_root + "UTILITY\\Help2.jpg");
    settle();
    EXPECT_TRUE(desktop.messages_shown.empty());
    EXPECT_EQ(g.background_path, path);
    EXPECT_EQ(screen_at(5, 5), 0xAA00AAu);
}

TEST_F(Background, NoPictureAtAllShowsTheBmpPathAsMissing) {
    fake_kind("menunoroll");
    backgrounds["menunoroll"] = g.media_root + "sfondi\\nulla_sfd.jpg";
    g.title_text = "Guida";
    open_kind(g, "menunoroll");
    settle();
    ASSERT_EQ(desktop.messages_shown.size(), 1u);
    EXPECT_EQ(desktop.messages_shown[0], g.media_root + "sfondi\\nulla_sfd.bmp mancante");
    EXPECT_EQ(count("build:menunoroll:0"), 0);
}

// The skip belongs to the screen on show: its own background comes in again
// without a second build, and another screen's open drops what is left of it.
TEST_F(Background, SkipNextBuildSkipsTheReloadOfTheScreenOnShowOnly) {
    fake_kind("menu");
    fake_kind("menunoroll");
    backgrounds["menu"] = picture("men_sfd.png", 0xCC0000);
    const std::string reload = picture("men_ico.png", 0x00CC00);
    open_kind(g, "menu");
    settle();
    ASSERT_EQ(count("build:menu:0"), 1);

    g.skip_next_build = -1;
    show_background(g, reload, transition::stripes);
    settle();
    EXPECT_EQ(count("build:menu:0"), 1);
    EXPECT_EQ(g.skip_next_build, 0);
    EXPECT_EQ(g.build_pending, 0);

    g.skip_next_build = -1;
    open_kind(g, "menunoroll");
    settle();
    EXPECT_EQ(count("build:menunoroll:0"), 1);
    EXPECT_EQ(g.skip_next_build, 0);
}

TEST_F(Background, ALaterSlideOfARunningShowDoesNotBuildAgain) {
    fake_kind("slide_audio");
    // The show's build starts its timer (long enough not to tick here).
    g.screen_kinds["slide_audio"].build = [this](Guide& gg) {
        calls.push_back("build:slide_audio");
        g.main.timer_slide.set_Interval(100000);
        g.main.timer_slide.set_Enabled(true);
        gg.input_ready = 1;
    };
    open_kind(g, "slide_audio");
    settle();
    ASSERT_EQ(count("build:slide_audio"), 1);
    std::string second = picture("02.png", 0x0000CC);
    show_background(g, second, transition::wipe_from_right);
    settle();
    EXPECT_EQ(count("build:slide_audio"), 1);
    EXPECT_EQ(g.background_path, second);
    EXPECT_EQ(screen_at(5, 5), 0x0000CCu);
    // A missing later slide is reported; the show that takes input stays.
    fake_kind("mainmenu");
    show_background(g, g.media_root + "03.bmp", transition::wipe_from_right);
    settle();
    EXPECT_EQ(desktop.messages_shown, std::vector<std::string>{g.media_root + "03.bmp mancante"});
    EXPECT_EQ(g.screen_kind, "slide_audio");
    EXPECT_EQ(count("open:mainmenu"), 0);
    g.main.timer_slide.set_Enabled(false);
}

TEST_F(Background, TheMapScreensKeepTheirBackgroundControl) {
    fake_kind("mappa");
    fake_kind("menu_icone");
    fake_kind("menu");
    row(1, 10, "Brund+mappamenuicone", "egitto");
    row(2, 20, "menuicone", "egitto");
    backgrounds["menu_icone"] = picture("egitto_sfd.bmp");

    open_kind(g, "mappa");
    settle();
    EXPECT_TRUE(g.main.sfondo.Visible);
    EXPECT_NE(g.main.sfondo.picture(), nullptr);

    // The icon map with its own "_sfd.bmp" picture keeps it too ...
    g.current_row = 1;
    backgrounds["menu_icone"] = g.media_root + "sfondi\\egitto_sfd.bmp";
    std::filesystem::create_directories(dir / "sfondi");
    std::filesystem::copy_file(dir / "egitto_sfd.bmp", dir / "sfondi" / "egitto_sfd.bmp");
    open_kind(g, "menu_icone");
    settle();
    EXPECT_TRUE(g.main.sfondo.Visible);

    // ... an icon menu of another layout key does not.
    open_kind(g, "menu");
    settle();
    g.current_row = 2;
    open_kind(g, "menu_icone");
    settle();
    EXPECT_FALSE(g.main.sfondo.Visible);
    EXPECT_EQ(g.main.sfondo.picture(), nullptr);
}

TEST_F(Background, AFullScreenPictureOnShowIsClosedFirst) {
    fake_kind("menu");
    int closed = 0;
    g.services.close_full_picture = [&](Guide& gg) {
        ++closed;
        gg.main.fullpict.Visible = false;
    };
    g.main.fullpict.Visible = true;
    open_kind(g, "menu");
    EXPECT_EQ(closed, 1);
    settle();
    EXPECT_EQ(count("build:menu:0"), 1);
}

TEST_F(Background, CloseRunsTheCloseRoutineOfTheKindOnShow) {
    fake_kind("menu");
    fake_kind("scheda_testoimg");
    fake_kind("help", false);  // a kind that shows nothing to close
    struct Case {
        std::string on_show;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"menu", {"close:menu"}}, {"scheda_testoimg", {"close:scheda_testoimg"}}, {"help", {}}, {"", {}},
        {"nonesuch", {}},  // not registered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on_show);
        calls.clear();
        g.screen_kind = c.on_show;
        g.hot_spot_count = 12;
        close_current_screen(g);
        EXPECT_EQ(g.hot_spot_count, 0);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(Background, TheOpeningVideoFallsBackSilently) {
    fake_kind("sigla_cd_video");
    std::filesystem::create_directories(dir / "sfondi");
    backgrounds["sigla_cd_video"] = g.media_root + "sfondi\\sig_sfd.bmp";
    // Neither picture: built all the same, over the black window.
    open_kind(g, "sigla_cd_video");
    settle();
    EXPECT_TRUE(desktop.messages_shown.empty());
    EXPECT_EQ(count("build:sigla_cd_video:0"), 1);
    // With the stand-in picture.
    g.background_path.clear();
    cairo_surface_t* s = controls_test::quadrants(32, 32, 0x112233, 0x112233, 0x112233, 0x112233);
    controls_test::write_png(dir / "sfondi" / "alc_sfd.BMP", s);
    cairo_surface_destroy(s);
    open_kind(g, "sigla_cd_video");
    settle();
    EXPECT_TRUE(desktop.messages_shown.empty());
    EXPECT_EQ(count("build:sigla_cd_video:0"), 2);
    EXPECT_EQ(g.background_path, backgrounds["sigla_cd_video"]);
    EXPECT_EQ(screen_at(3, 3), 0x112233u);
}

// A background that cannot be loaded leaves the guide usable: the main menu
// comes instead, and without its picture an empty stage that takes input.
TEST_F(Background, AMissingBackgroundFallsBackToTheMainMenu) {
    fake_kind("mainmenu");
    fake_kind("scheda_testoimg");
    fake_kind("menu");
    backgrounds["scheda_testoimg"] = g.media_root + "mancante_sch.bmp";
    row(1, 10, "menuroll");
    row(2, 20, "testo+img");
    g.current_code = 10;
    g.current_row = 1;
    open_kind(g, "menu");
    settle();
    calls.clear();

    EXPECT_TRUE(jump_to_code(g, 20));
    settle();
    EXPECT_EQ(desktop.messages_shown, std::vector<std::string>{g.media_root + "mancante_sch.bmp mancante"});
    EXPECT_EQ(calls, (std::vector<std::string>{"open:scheda_testoimg", "close:menu", "open:mainmenu",
                                               "close:scheda_testoimg", "build:mainmenu:20"}));
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.input_ready, 1);
    // Back still leads to the menu left.
    EXPECT_EQ(g.history_count, 1);
}

TEST_F(Background, WithoutTheMainMenuPictureAnEmptyStageTakesInput) {
    fake_kind("mainmenu");
    fake_kind("scheda_testoimg");
    backgrounds["scheda_testoimg"] = g.media_root + "a_sch.bmp";
    backgrounds["mainmenu"] = g.media_root + "men_sfd.bmp";
    g.background_path = "painted.bmp";
    g.main.PaintPicture(platform::load_picture(picture("old.png", 0xAAAAAA)), 0, 0, 64 * 15, 48 * 15);

    open_kind(g, "scheda_testoimg");
    settle();
    EXPECT_EQ(desktop.messages_shown,
              (std::vector<std::string>{g.media_root + "a_sch.bmp mancante", g.media_root + "men_sfd.bmp mancante"}));
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.build_pending, 0);
    EXPECT_EQ(g.background_path, "");
    EXPECT_EQ(screen_at(5, 5), 0x000000u);
    EXPECT_EQ(count("build:mainmenu:0") + count("build:scheda_testoimg:0"), 0);

    // The main menu itself without its picture: one message, the same empty stage.
    desktop.messages_shown.clear();
    g.input_ready = 0;
    open_kind(g, "mainmenu");
    settle();
    EXPECT_EQ(desktop.messages_shown.size(), 1u);
    EXPECT_EQ(g.input_ready, 1);
}

// A second open among the pending events of the handshake: only the later
// screen is built, once, on its own background.
TEST_F(Background, ALaterOpenDuringTheHandshakeOwnsTheBuild) {
    fake_kind("menu");
    std::string shown = picture("men_sfd.png", 0x00AA00);
    auto open_menu_of = [&](int32_t code, const std::string& path) {
        backgrounds["menu"] = path;
        g.current_code = code;
        open_kind(g, "menu");
    };
    open_menu_of(0, shown);
    settle();

    // During show_background's first pause, a screen of the same kind whose
    // background is the one on show: it builds at once, and the earlier
    // picture must not come up over it afterwards.
    calls.clear();
    rt.loop().post([&] { open_menu_of(2, shown); });
    open_menu_of(1, picture("uno_sfd.png", 0xAA0000));
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"open:menu", "close:menu", "open:menu", "close:menu", "build:menu:2"}));
    EXPECT_EQ(g.background_path, shown);
    EXPECT_FALSE(g.main.sfondo.Visible);
    EXPECT_EQ(screen_at(5, 5), 0x00AA00u);

    // During the build dispatcher's first pause, once the first picture has
    // appeared: the later screen is built after its own picture has appeared.
    calls.clear();
    std::string fourth = picture("quattro_sfd.png", 0xAAAA00);
    double opened_at = -1, built_at = -1;
    g.screen_kinds["menu"].build = [&](Guide& gg) {
        calls.push_back("build:menu:" + std::to_string(gg.current_code));
        built_at = rt.loop().now();
        gg.input_ready = 1;
    };
    auto notify = g.main.sfondo.Notify;
    g.main.sfondo.Notify = [&] {
        g.main.sfondo.Notify = notify;
        rt.loop().post([&] {
            opened_at = rt.loop().now();
            open_menu_of(4, fourth);
        });
        notify();
    };
    open_menu_of(3, picture("tre_sfd.png", 0x0000AA));
    settle();
    EXPECT_EQ(count("build:menu:3"), 0);
    EXPECT_EQ(count("build:menu:4"), 1);
    EXPECT_GE(built_at - opened_at, platform::transition_seconds(5) - 1e-9);
    EXPECT_EQ(g.background_path, fourth);
    EXPECT_EQ(screen_at(5, 5), 0xAAAA00u);
    EXPECT_EQ(g.input_ready, 1);
}

// A later open whose background is the picture still coming in for the
// screen it replaces (mid-transition, or in the build dispatcher's first
// pause): built once, the picture on the window, the stage free of sfondo.
TEST_F(Background, ALaterOpenOnThePictureStillComingInPaintsItAndFreesTheStage) {
    fake_kind("menu");
    fake_kind("menunoroll");
    const std::string next = picture("uno_sfd.png", 0x00AA00);
    for (bool in_build_pause : {false, true}) {
        SCOPED_TRACE(in_build_pause ? "in the build pause" : "mid-transition");
        backgrounds["menu"] = picture(in_build_pause ? "b.png" : "a.png", 0x0000AA);
        open_kind(g, "menu");
        settle();
        g.background_path = backgrounds["menu"];
        backgrounds["menu"] = backgrounds["menunoroll"] = next;
        calls.clear();
        auto notify = g.main.sfondo.Notify;
        if (in_build_pause) {
            g.main.sfondo.Notify = [&, notify] {
                g.main.sfondo.Notify = notify;
                rt.loop().post([&] { open_kind(g, "menunoroll"); });
                notify();
            };
            open_kind(g, "menu");
        } else {
            open_kind(g, "menu");
            ASSERT_TRUE(g.main.sfondo.transition_running());
            open_kind(g, "menunoroll");
        }
        settle();
        EXPECT_EQ(count("build:menu:0"), 0);
        EXPECT_EQ(count("build:menunoroll:0"), 1);
        EXPECT_EQ(g.input_ready, 1);
        EXPECT_FALSE(g.main.sfondo.Visible);
        EXPECT_EQ(g.main.sfondo.picture(), nullptr);
        EXPECT_EQ(screen_at(5, 5), 0x00AA00u);
        g.background_path.clear();
    }
}

TEST_F(Background, WaitSecondsLetsEventsRunUntilTheTimeHasPassed) {
    int ran = 0;
    rt.loop().schedule_in(0.5, [&] { ++ran; });
    rt.loop().schedule_in(3.0, [&] { ++ran; });
    const double start = rt.loop().now();
    wait_seconds(g, 1);
    EXPECT_EQ(ran, 1);
    EXPECT_GE(rt.loop().now() - start, 1.0);
    EXPECT_LT(rt.loop().now() - start, 1.5);
}

}  // namespace
