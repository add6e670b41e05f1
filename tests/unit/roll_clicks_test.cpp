/*
 * Drives the click and mouse-move handlers in main_form (fx_roll1, fx_roll2, sfondo, didascalia)
 * against an engine fixture and checks how they open screens and change the fixture's g. The
 * fixture records the openings of four kinds as "open:<kind>" in calls, and six rows give codes 0
 * to 50 their layouts and names. on_screen puts g on a screen of a given kind and code, with input
 * ready, a hovered target, empty history and cleared calls. Each handler is then called directly,
 * and the test reads calls, history, the current code and row, and other fields of g.
 */
#include "menus/roll_clicks.h"

#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "harness/kind_routines.h"
#include "unit/db_fixture.h"
#include "unit/engine_fixture.h"

using engine_test::EngineFixture;

namespace {

class RollClicks : public EngineFixture {
protected:
    RollClicks() : EngineFixture("roll-clicks") {
        // Openings of these four kinds are recorded in calls as "open:<kind>".
        for (const char* k : {"menu", "scheda_testoimg", "scheda_lista", "panorama"}) recording_kind(k);
        row(0, 0, "");
        // Codes map to rows by position: code 20 sits on row 2, which the test reads back as
        // current_row after opening it.
        row(1, 10, "menurighe", "menu10");
        row(2, 20, "testo+img", "card20");
        row(3, 30, "slideaudio+lista", "list30");
        row(4, 40, "slideaudio+menu", "menu40");
        row(5, 50, "testo+menupadre", "card50");
    }

    // The default target 20 is the "testo+img" row, whose opening records "open:scheda_testoimg".
    // History and calls are reset so each case starts clean.
    void on_screen(const std::string& kind, int32_t code, int32_t target = 20) {
        g.screen_kind = kind;
        g.current_code = code;
        g.current_row = find_screen_row(g, code);
        g.input_ready = 1;
        g.hovered_target = target;
        g.history_count = 0;
        calls.clear();
    }
};

TEST_F(RollClicks, TheRollOverOpensTheRememberedTargetOnlyOnItsKinds) {
    struct Case {
        const char* kind;
        bool opens;
    };
    for (const Case& c :
         {Case{"mainmenu", true}, Case{"menu", true}, Case{"menu_zoomroll", true}, Case{"mappa", true},
          Case{"menu_icone", true}, Case{"menunoroll", false}, Case{"scheda_lista", false}, Case{"mondo", false}}) {
        SCOPED_TRACE(c.kind);
        on_screen(c.kind, 10);
        main_form::fx_roll1_Click(g);
        if (c.opens) {
            // Opening the target pushes the screen left onto history, then moves the current code
            // and row to 20 and 2.
            EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
            EXPECT_EQ(g.history_count, 1);
            EXPECT_EQ(g.history[0].kind, c.kind);
            EXPECT_EQ(g.current_code, 20);
            EXPECT_EQ(g.current_row, 2);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(g.history_count, 0);
            EXPECT_EQ(g.current_code, 10);
        }
    }
    // Blocked input, nothing remembered, a code without a screen: the screen stays and nothing is pushed.
    for (int32_t target : {20, 0, -1, -100, 999}) {
        SCOPED_TRACE(target);
        on_screen("menu", 10, target);
        if (target == 20) g.input_ready = 0;
        main_form::fx_roll1_Click(g);
        // The background click is tried as well; on "menu" it opens nothing either.
        main_form::sfondo_Click(g);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(g.history_count, 0);
        EXPECT_EQ(g.current_code, 10);
    }
}

TEST_F(RollClicks, AnAncestorJumpKeepsTheScreenLeftAndResetsTheOpeningState) {
    int16_t keep_seen = -1;
    int32_t return_seen = -1;
    // Replaces the "menu" opener with a routine that records keep_mode and panorama_return_code as
    // seen while the screen opens.
    harness::replace_routines(g, "menu",
                              {[&](Guide& gg) {
                                   calls.push_back("open:menu");
                                   keep_seen = gg.keep_mode;
                                   return_seen = gg.panorama_return_code;
                                   gg.screen_kind = "menu";
                               },
                               {},
                               {}});
    for (const char* kind : {"panorama", "scheda_video", "scheda_testoimg", "scheda_menu_img"}) {
        SCOPED_TRACE(kind);
        // The picture cards show an ancestor's item only on the ancestor layout keys (row 5).
        on_screen(kind, std::string(kind).starts_with("scheda_") && std::string(kind) != "scheda_video" ? 50 : 20, 10);
        const int32_t left = g.current_code;
        g.intro_played = 1;
        keep_seen = return_seen = -1;
        main_form::fx_roll1_Click(g);
        EXPECT_EQ(calls, std::vector<std::string>{"open:menu"});
        // While the ancestor opens, keep_mode reads 2 and the return code is the screen left.
        // Afterwards keep_mode is keep::nothing and intro_played is 0.
        EXPECT_EQ(keep_seen, 2);
        EXPECT_EQ(return_seen, left);
        EXPECT_EQ(g.panorama_return_code, left);
        EXPECT_EQ(g.keep_mode, keep::nothing);
        EXPECT_EQ(g.intro_played, 0);
        EXPECT_EQ(g.history_count, 1);
        EXPECT_EQ(g.current_code, 10);
    }
    // No ancestor remembered: nothing.
    on_screen("panorama", 20, -1);
    g.intro_played = 1;
    main_form::fx_roll1_Click(g);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.intro_played, 1);
    EXPECT_EQ(g.history_count, 0);
}

TEST_F(RollClicks, ACardsPictureOpensFullSizeOnlyWhenTheViewExists) {
    g.services.show_full_picture = nullptr;
    on_screen("scheda_testoimg", 20, 10);
    // With show_full_picture null the click does nothing at all.
    main_form::fx_roll1_Click(g);  // no full-screen view: nothing pushed, input stays ready
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.input_ready, 1);

    int shown = 0;
    // The view is called with input already blocked and the card already pushed onto history.
    g.services.show_full_picture = [&](Guide& gg) {
        ++shown;
        EXPECT_EQ(gg.input_ready, 0);
        EXPECT_EQ(gg.history_count, 1);
    };
    g.picture_index = 3;
    main_form::fx_roll1_Click(g);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g.picture_index, 3);
    EXPECT_TRUE(calls.empty());  // not the remembered target
}

TEST_F(RollClicks, TheBackgroundClickFollowsTheMapAndEndsOrSkipsTheShows) {
    // A kept list position blocks the click.
    on_screen("mappa", 10);
    // A card_list_position of 1 blocks the background click and 0 lets it open the target.
    g.card_list_position = 1;
    main_form::sfondo_Click(g);
    EXPECT_TRUE(calls.empty());
    g.card_list_position = 0;
    main_form::sfondo_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
    EXPECT_EQ(g.history_count, 1);

    // A slide lead-in goes on to its final screen; the menus keep their strip where it stood.
    on_screen("slide_audio", 30);
    // With the slide timer running and a build pending, the click opens the list screen, stops the
    // timer and clears the pending flag.
    g.main.timer_slide.set_Enabled(true);
    g.build_pending = 1;
    main_form::sfondo_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_lista"});
    EXPECT_FALSE(g.main.timer_slide.Enabled());
    EXPECT_EQ(g.build_pending, 0);
    on_screen("slide_audio", 40);
    // The strip offset of -4500 survives, and unlike the list case this opening leaves history at
    // 0.
    g.main.zoom.Left = -4500;
    main_form::sfondo_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"open:menu"});
    EXPECT_EQ(g.main.zoom.Left, -4500);
    EXPECT_EQ(g.history_count, 0);

    // Other screens under an incoming background: nothing.
    for (const char* kind : {"menu", "scheda_testoimg", "mainmenu"}) {
        on_screen(kind, 10);
        main_form::sfondo_Click(g);
        EXPECT_TRUE(calls.empty()) << kind;
    }

    // The closing show ends at once, without a fade.
    on_screen("slide_noaudio", -1);
    g.main.SoundPlayer1.set_Volume(30000);
    std::vector<int> commands;
    int volume_changes = 0;
    g.main.SoundPlayer1.on_command = [&](int code) { commands.push_back(code); };
    g.main.SoundPlayer1.on_volume = [&](int32_t) { ++volume_changes; };
    const double start = rt.loop().now();
    main_form::sfondo_Click(g);
    // The player receives commands 1 and 11 with no volume change. Loop time does not advance and
    // a quit is requested.
    EXPECT_EQ(commands, (std::vector<int>{1, 11}));
    EXPECT_EQ(volume_changes, 0);
    EXPECT_EQ(rt.loop().now(), start);
    EXPECT_TRUE(rt.loop().quit_requested());
}

TEST_F(RollClicks, TheIconMenuIntroIsCutShortByTheBackgroundClick) {
    std::filesystem::create_directories(dir / "sfondi");
    picture("sfondi/menu10_sfd.bmp");
    on_screen("menu_icone", 10);
    g.menu_intro_running = 1;
    // A three-row result is left in Data1 before the intro is cut short.
    g.Data1.query("select 1 as a union all select 2 union all select 3");
    g.main.icona[0].Visible = true;
    main_form::sfondo_Click(g);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(g.main.icona[0].Visible);
    // The background path is media_root plus a backslash-separated relative name.
    EXPECT_EQ(g.background_path, g.media_root + "sfondi\\menu10_sfd.bmp");
    EXPECT_EQ(g.input_ready, 1);
}

TEST_F(RollClicks, TheNarrationAndTextButtonsToggleInPlace) {
    std::filesystem::create_directories(dir / "utility");
    picture("utility/audio.bmp");
    picture("utility/noaudio.bmp");
    // A narrated card ("testo+img+audio"): its button starts the narration in place.
    row(6, 60, "testo+img+audio", "card60");
    on_screen("scheda_testoimg", 60);
    main_form::fx_roll2_Click(g);
    // The first click switches the kind to scheda_audiotestoimg, loads audio\card60.wav and shows
    // the noaudio picture. The second click switches back to the audio picture.
    EXPECT_EQ(g.screen_kind, "scheda_audiotestoimg");
    EXPECT_EQ(g.main.SoundPlayer1.FileName, g.media_root + "audio\\card60.wav");
    EXPECT_TRUE(g.main.fx_roll2.Visible);
    EXPECT_EQ(g.main.fx_roll2.FileName(), g.media_root + "utility\\noaudio.bmp");
    EXPECT_EQ(g.input_ready, 1);
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.main.fx_roll2.FileName(), g.media_root + "utility\\audio.bmp");
    EXPECT_TRUE(calls.empty());  // neither closed nor reopened
    // A plain text card has no narration: the click changes nothing.
    on_screen("scheda_testoimg", 20);
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");

    // The double card: the second text with the lower half of the button, then back.
    on_screen("scheda_doppiotestoimg", 20);
    g.text_version = 1;
    // A 30 by 40 picture, so SourceY 20 is its lower half.
    g.main.fx_roll2.set_Picture(platform::make_picture(30, 40));
    main_form::fx_roll2_Click(g);
    // text_version flips between 1 and 3, and the button's SourceY follows between 20 and 0.
    EXPECT_EQ(g.text_version, 3);
    EXPECT_EQ(g.main.fx_roll2.SourceY, 20);
    EXPECT_EQ(g.main.SoundPlayer1.FileName, g.media_root + "audio\\card20.wav");
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.text_version, 1);
    EXPECT_EQ(g.main.fx_roll2.SourceY, 0);
    EXPECT_EQ(g.input_ready, 1);

    // Index and album buttons open nothing while those screens are not there.
    on_screen("indice", 0);
    main_form::fx_roll2_Click(g);
    EXPECT_EQ(g.history_count, 0);
}

TEST_F(RollClicks, TheRollOverOfAMapOrIconMapHidesOffTheRememberedRegion) {
    for (const char* kind : {"mappa", "menu_icone"}) {
        SCOPED_TRACE(kind);
        on_screen(kind, 10);
        // The -1 checked below shows the remembered region is cleared. fx_roll2 stays visible only
        // on menu_icone.
        g.hovered_hotspot_id = 4;  // the pointer's last move over the background found no region
        g.main.fx_roll1.Visible = true;
        g.main.fx_roll2.Visible = true;
        main_form::fx_roll1_MouseMove(g, 0, 0, 15, 15);
        EXPECT_FALSE(g.main.fx_roll1.Visible);
        EXPECT_EQ(g.main.fx_roll2.Visible, std::string(kind) == "menu_icone");
        EXPECT_EQ(g.hovered_hotspot_id, -1);
    }
}

TEST_F(RollClicks, TheCaptionAnswersWhileInputIsBlocked) {
    TempDir tmp;
    const std::string db = tmp.file("title.mdb");
    // Two addresses for code 20. The click opens just the first.
    ASSERT_TRUE(make_fixture_db(db,
                                "insert into internet values (20, 'http://example.org/card20');"
                                "insert into internet values (20, 'http://example.org/second')"));
    g.Data2.DatabaseName = db;

    on_screen("scheda_testoimg", 20);
    g.input_ready = 0;
    // With input blocked the caption click still opens the card's address.
    main_form::didascalia_Click(g);
    EXPECT_EQ(desktop.addresses_opened, std::vector<std::string>{"http://example.org/card20"});
    on_screen("scheda_testoimg", 10);  // a card without an address
    main_form::didascalia_Click(g);
    EXPECT_EQ(desktop.addresses_opened.size(), 1u);

    on_screen("menu", 10);
    g.input_ready = 0;
    // On a menu the caption opens the remembered target 20 even with input blocked.
    main_form::didascalia_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
    main_form::didascalia_MouseMove(g, 0, 0, 0, 0);
    // Over the caption on a menu, cursor_kind becomes 1. On "mappa" it is 0.
    EXPECT_EQ(g.cursor_kind, 1);
    g.screen_kind = "mappa";
    main_form::didascalia_MouseMove(g, 0, 0, 0, 0);
    EXPECT_EQ(g.cursor_kind, 0);
}

}  // namespace
