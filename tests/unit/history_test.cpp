/*
 * Checks the guide's screen history: push_history records the screen now shown into g.history (at
 * most 100 entries, newest last), and back_step takes off the newest entry, puts back its saved
 * variables and calls the open routine of the kind to restore. The History fixture gives every
 * restorable kind a recording open routine, so a restore shows up as one "open:<kind>" in calls.
 * on_show stands in for a screen having opened, and scramble overwrites the restorable state
 * between push and back step. The tests cover a round trip for each kind, the panorama's packed
 * entry, kinds never recorded, the full history, failed restores and the rounding helper.
 */
#include "engine/history.h"

#include <functional>

#include "harness/kind_routines.h"
#include "unit/engine_fixture.h"

using engine_test::EngineFixture;

namespace {

// Kinds that get a recording open routine in the fixture; "sigla_video" is not among them, since
// the round-trip test expects its entry to open "menu_icone" instead.
const char* const kRestorable[] = {"mainmenu",
                                   "menu",
                                   "menunoroll",
                                   "menu_zoomroll",
                                   "menu_icone",
                                   "mappa",
                                   "menunoroll_menuroll",
                                   "videoaudio_icone",
                                   "slide_img_icone",
                                   "scheda_video",
                                   "slide_audio",
                                   "scheda_videomenu",
                                   "scheda_menu_img",
                                   "scheda_testi_multipli",
                                   "scheda_doppiotestoimg",
                                   "scheda_testoimg",
                                   "scheda_testo_iconeimg",
                                   "scheda_testoimgcitazioni",
                                   "scheda_videotestoimg",
                                   "scheda_videoaudiotestoimg",
                                   "scheda_audiotestoimg",
                                   "scheda_testoicone",
                                   "indice",
                                   "album",
                                   "panorama"};

// Works in its own scratch folder named "history" and registers every kind of kRestorable before
// any test body runs.
class History : public EngineFixture {
protected:
    // Each recording routine only appends "open:<kind>" and sets screen_kind, so a test sees which
    // kind a back step opened without any background or build step.
    History() : EngineFixture("history") {
        for (const char* kind : kRestorable) recording_kind(kind);
    }

    // Stands in for a screen having opened: push_history reads these three values to know what to
    // record, while no open routine runs and calls is left untouched.
    void on_show(const std::string& kind, int32_t code, int32_t row_index) {
        g.screen_kind = kind;
        g.current_code = code;
        g.current_row = row_index;
    }

    // Overwrites every variable a restore may put back.
    void scramble() {
        // Each value here differs from what any case sets, so a check that finds the case's value
        // shows that the restore wrote it; "scelta_musica" is also a kind that is never recorded.
        g.screen_kind = "scelta_musica";
        g.current_code = -7;
        g.current_row = -7;
        g.text_scroll = {-1, -1, -1, -1};
        g.pending_text_scroll = {-1, -1, -1, -1};
        g.picture_index = -1;
        g.text_version = -1;
        g.card_list_position = -1;
        g.card_saved_text = "x";
        g.index_text_code = -1;
        g.search_position = -1;
        g.index_list_top = -1;
        g.album_first_picture = -1;
        g.panorama_pan = g.panorama_tilt = g.panorama_zoom = -1;
        g.main.zoom.Left = g.main.zoom.Top = -1;
        // Both flags start at 0, so the cases that expect 1 show that the restore set them.
        g.intro_played = 0;
        g.restoring_from_history = 0;
    }
};

// Each restorable kind: the view it had comes back and its own open routine runs.
TEST_F(History, PushAndRestoreRoundTripForEveryKind) {
    // current_row indexes screen_table, and the restore reads that row's tipo (row 4's
    // "testo+img+lista", row 6's "menuvideo") or, for the panorama, the row's code.
    row(3, 30, "testo+img");
    row(4, 40, "testo+img+lista");
    row(6, 60, "menuvideo");
    row(8, 80, "testomultiplo");
    row(9, 90, "panorama+menu");
    std::string search_box;
    // The history reads the search text, the index list's top and the panorama view through these
    // stubs, and writes the search text back through set_search_text, which search_box captures.
    g.services.search_text = [&](Guide&) { return std::string("Nilo"); };
    g.services.set_search_text = [&](Guide&, const std::string& t) { search_box = t; };
    g.services.index_list_top = [](Guide&) { return 17; };
    g.services.read_panorama_view = [](Guide& gg) {
        gg.panorama_pan = 99.25;
        gg.panorama_tilt = 12.5;
        gg.panorama_roll = 2.5;
        gg.panorama_zoom = 13.5;
    };

    // set_up puts the guide on the case's screen, opens is the kind whose open routine the back
    // step must call, and check looks at what came back.
    struct Case {
        std::string kind;
        std::function<void()> set_up;
        std::string opens;
        std::function<void()> check;
    };
    // code and r are copied into the inner lambda, so the check it returns can run after this call
    // has ended.
    auto code_row = [&](int32_t code, int32_t r) {
        return [&, code, r] {
            EXPECT_EQ(g.current_code, code);
            EXPECT_EQ(g.current_row, r);
        };
    };
    const Case cases[] = {
        {"mainmenu", [&] { on_show("mainmenu", 0, 2); }, "mainmenu", [] {}},
        {"menu",
         [&] {
             on_show("menu", 30, 3);
             // The scroll comes back in pending_text_scroll, which scramble left at -1, and the
             // zoom offset comes back in main.zoom.
             g.text_scroll[0] = 300;
             g.main.zoom.Left = -450;
         },
         "menu",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.pending_text_scroll[0], 300);
             EXPECT_EQ(g.main.zoom.Left, -450);
         }},
        {"menunoroll", [&] { on_show("menunoroll", 30, 3); }, "menunoroll", code_row(30, 3)},
        {"menu_zoomroll",
         [&] {
             on_show("menu_zoomroll", 30, 3);
             g.main.zoom.Top = 1200;
         },
         "menu_zoomroll",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.main.zoom.Top, 1200);
         }},
        {"menu_icone", [&] { on_show("menu_icone", 30, 3); }, "menu_icone",
         [&] {
             code_row(30, 3)();
             // intro_played was scrambled to 0, so 1 here means the restore marks the intro as
             // played.
             EXPECT_EQ(g.intro_played, 1);
         }},
        {"mappa", [&] { on_show("mappa", 30, 3); }, "mappa", code_row(30, 3)},
        {"menunoroll_menuroll", [&] { on_show("menunoroll_menuroll", 30, 3); }, "menunoroll_menuroll", code_row(30, 3)},
        {"videoaudio_icone", [&] { on_show("videoaudio_icone", 30, 3); }, "videoaudio_icone", code_row(30, 3)},
        {"slide_img_icone", [&] { on_show("slide_img_icone", 30, 3); }, "slide_img_icone", code_row(30, 3)},
        {"scheda_video", [&] { on_show("scheda_video", 30, 3); }, "scheda_video", code_row(30, 3)},
        {"slide_audio", [&] { on_show("slide_audio", 30, 3); }, "slide_audio", code_row(30, 3)},
        {"scheda_videomenu", [&] { on_show("scheda_videomenu", 30, 3); }, "scheda_videomenu", code_row(30, 3)},
        // The lead-in video comes back as its final screen, without the lead-in.
        {"sigla_video", [&] { on_show("sigla_video", 60, 6); }, "menu_icone",
         [&] {
             // Row 6 is "menuvideo", which the restore turns into menu_icone, keeping the
             // lead-in's own code and row.
             code_row(60, 6)();
             EXPECT_EQ(g.intro_played, 1);
         }},
        {"scheda_menu_img",
         [&] {
             on_show("scheda_menu_img", 30, 3);
             g.picture_index = 4;
         },
         "scheda_menu_img",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.picture_index, 4);
         }},
        {"scheda_testi_multipli",
         [&] {
             on_show("scheda_testi_multipli", 80, 8);
             g.text_scroll = {100, 200, 300, 400};
         },
         "scheda_testi_multipli",
         [&] {
             code_row(80, 8)();
             // All four pane scrolls come back for the multiple-text card.
             EXPECT_EQ(g.pending_text_scroll, (std::array<int32_t, 4>{100, 200, 300, 400}));
         }},
        {"scheda_doppiotestoimg",
         [&] {
             on_show("scheda_doppiotestoimg", 30, 3);
             g.text_scroll[0] = 150;
             g.picture_index = 2;
             g.text_version = 3;
         },
         "scheda_doppiotestoimg",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.pending_text_scroll[0], 150);
             EXPECT_EQ(g.picture_index, 2);
             EXPECT_EQ(g.text_version, 3);
         }},
        {"scheda_testoimg",
         [&] {
             on_show("scheda_testoimg", 30, 3);
             g.text_scroll = {150, 250, 0, 0};
             g.picture_index = 5;
             g.card_list_position = 6;
             g.card_saved_text = "text\\301.atx";
         },
         "scheda_testoimg",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.pending_text_scroll[0], 150);
             EXPECT_EQ(g.picture_index, 5);
             EXPECT_EQ(g.card_list_position, 6);
             // Only the first pane's scroll comes back: text_scroll[1] keeps its scrambled -1,
             // while the list position and the saved text file are restored.
             EXPECT_EQ(g.text_scroll[1], -1);
             EXPECT_EQ(g.card_saved_text, "text\\301.atx");
         }},
        // On a "testo+img+lista" card the list position is the second pane's scroll.
        {"scheda_testo_iconeimg",
         [&] {
             on_show("scheda_testo_iconeimg", 40, 4);
             g.text_scroll = {150, 250, 0, 0};
             g.picture_index = 5;
             g.card_list_position = 6;
         },
         "scheda_testo_iconeimg",
         [&] {
             code_row(40, 4)();
             // With row 4's "testo+img+lista" the second scroll comes back into text_scroll[1],
             // and card_list_position keeps its scrambled -1.
             EXPECT_EQ(g.text_scroll[1], 250);
             EXPECT_EQ(g.card_list_position, -1);
         }},
        {"scheda_testoimgcitazioni",
         [&] {
             on_show("scheda_testoimgcitazioni", 30, 3);
             g.text_scroll[0] = 90;
             g.picture_index = 3;
         },
         "scheda_testoimgcitazioni",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.pending_text_scroll[0], 90);
             EXPECT_EQ(g.picture_index, 3);
         }},
        {"scheda_audiotestoimg",
         [&] {
             on_show("scheda_audiotestoimg", 30, 3);
             g.picture_index = 3;
         },
         "scheda_audiotestoimg", [&] { EXPECT_EQ(g.picture_index, 3); }},
        {"scheda_videotestoimg",
         [&] {
             on_show("scheda_videotestoimg", 30, 3);
             g.picture_index = 3;
         },
         "scheda_videotestoimg", [&] { EXPECT_EQ(g.picture_index, 3); }},
        {"scheda_videoaudiotestoimg",
         [&] {
             on_show("scheda_videoaudiotestoimg", 30, 3);
             g.picture_index = 3;
         },
         "scheda_videoaudiotestoimg", [&] { EXPECT_EQ(g.picture_index, 3); }},
        {"scheda_testoicone",
         [&] {
             on_show("scheda_testoicone", 30, 3);
             g.text_scroll[0] = 75;
         },
         "scheda_testoicone",
         [&] {
             code_row(30, 3)();
             EXPECT_EQ(g.pending_text_scroll[0], 75);
         }},
        {"indice",
         [&] {
             on_show("indice", 0, 2);
             g.index_text_code = 3011;
             g.main.testo[0].Visible = true;
             g.text_scroll[0] = 600;
             g.search_position = 1234;
         },
         "indice",
         [&] {
             // current_code 0 is the saved screen's own; index_list_top 17 and the search box's
             // "Nilo" come from the service stubs, not from set_up.
             EXPECT_EQ(g.restoring_from_history, 1);
             EXPECT_EQ(g.current_code, 0);
             EXPECT_EQ(g.index_text_code, 3011);
             EXPECT_EQ(g.pending_text_scroll[0], 600);
             EXPECT_EQ(g.search_position, 1234);
             EXPECT_EQ(g.index_list_top, 17);
             EXPECT_EQ(search_box, "Nilo");
         }},
        {"album",
         [&] {
             on_show("album", 0, 2);
             g.album_first_picture = 13;
         },
         "album",
         [&] {
             EXPECT_EQ(g.restoring_from_history, 1);
             EXPECT_EQ(g.album_first_picture, 13);
         }},
        // The panorama keeps its row and view; halves go to the even neighbour.
        {"panorama", [&] { on_show("panorama", 12345, 9); }, "panorama",
         [&] {
             EXPECT_EQ(g.restoring_from_history, 1);
             // The entry holds no code, so the restore takes row 9 of the table, whose code is 90,
             // and on_show's 12345 is gone; tilt 12.5 and zoom 13.5 come back as 12 and 14, and
             // the pan unchanged.
             code_row(90, 9)();
             EXPECT_EQ(g.panorama_tilt, 12);
             EXPECT_EQ(g.panorama_zoom, 14);
             EXPECT_EQ(g.panorama_pan, 99.25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Reset so that each case starts on an empty history and its entry is history[0].
        g.history_count = 0;
        c.set_up();
        push_history(g);
        ASSERT_EQ(g.history_count, 1);
        EXPECT_EQ(g.history[0].kind, c.kind);
        // Scrambled after the push, so only the saved entry can bring the values back; calls is
        // cleared so that only the restore's routines are recorded.
        scramble();
        calls.clear();
        EXPECT_TRUE(back_step(g));
        EXPECT_EQ(g.history_count, 0);
        // Exactly one call: the back step runs the open routine of the target kind and nothing
        // else.
        EXPECT_EQ(calls, std::vector<std::string>{"open:" + c.opens});
        c.check();
    }
}

TEST_F(History, PanoramaEntryHoldsTheViewInPlaceOfTheCode) {
    row(9, 90, "panorama");
    g.services.read_panorama_view = [](Guide& gg) {
        gg.panorama_pan = 10.5;
        gg.panorama_tilt = -3.5;
        gg.panorama_roll = 1.5;
        gg.panorama_zoom = 60;
    };
    on_show("panorama", 90, 9);
    push_history(g);
    // Tilt -3.5 goes to the even -4 and is stored in code, zoom 60 in row, the row index 9 in
    // view1, the pan 10.5 in view2, and the roll 1.5 rounded to 2 in extra.
    EXPECT_EQ(g.history[0].code, -4);
    EXPECT_EQ(g.history[0].row, 60);
    EXPECT_EQ(g.history[0].view1, 9);
    EXPECT_EQ(g.history[0].view2, 10.5);
    EXPECT_EQ(g.history[0].extra, 2);
}

TEST_F(History, KindsThatCannotBeRestoredAreNotRecorded) {
    // None of these is in kRestorable, the empty kind included; pushing any of them leaves the
    // history as it was.
    for (const char* kind : {"scelta_musica", "help", "mondo", "slide_noaudio", "sigla_cd_video",
                             "slidemezzo_menunoroll", "slide_velk", "quibavi", ""}) {
        SCOPED_TRACE(kind);
        on_show(kind, 1, 1);
        push_history(g);
        EXPECT_EQ(g.history_count, 0);
    }
    // Also on a full history.
    for (int i = 0; i < 100; ++i) {
        on_show("mappa", i, 1);
        push_history(g);
    }
    // On a full history a kind that is never recorded must not drop the oldest entry either, so
    // history[0] still holds code 0.
    on_show("scelta_musica", 555, 1);
    push_history(g);
    EXPECT_EQ(g.history_count, 100);
    EXPECT_EQ(g.history[0].code, 0);
    EXPECT_EQ(g.history[99].code, 99);
}

TEST_F(History, AFullHistoryDropsItsOldestEntry) {
    // Odd i gives mappa and even i menu_icone, with code and row both i; the hundred-and-first
    // push drops code 1, so history[0] is the even 2.
    for (int i = 1; i <= 101; ++i) {
        on_show(i % 2 ? "mappa" : "menu_icone", i, i);
        push_history(g);
    }
    EXPECT_EQ(g.history_count, 100);
    EXPECT_EQ(g.history[0].code, 2);
    EXPECT_EQ(g.history[0].row, 2);
    EXPECT_EQ(g.history[0].kind, "menu_icone");
    EXPECT_EQ(g.history[98].code, 100);
    EXPECT_EQ(g.history[99].code, 101);
    EXPECT_EQ(g.history[99].kind, "mappa");
    // The back steps walk down from the newest.
    EXPECT_TRUE(back_step(g));
    // The back step uses history[99], the entry of code 101, and leaves the other 99.
    EXPECT_EQ(g.current_code, 101);
    EXPECT_EQ(g.history_count, 99);
}

TEST_F(History, AnEntryThatCannotOpenRestoresNothing) {
    // An empty history: nothing at all.
    EXPECT_FALSE(back_step(g));
    EXPECT_EQ(g.history_count, 0);

    // A lead-in video whose key has no final screen in the restore table.
    row(6, 60, "video+pulsanti");
    // The push records the lead-in, but "video+pulsanti" has no final screen: back_step returns
    // false, the entry is still used up and the menu screen of code 30 stays.
    on_show("sigla_video", 60, 6);
    push_history(g);
    on_show("menu", 30, 3);
    EXPECT_FALSE(back_step(g));
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.current_code, 30);
    EXPECT_TRUE(calls.empty());

    // A kind whose open routine is not registered (yet): the entry is still used up.
    harness::replace_routines(g, "album", {});
    on_show("album", 0, 2);
    g.album_first_picture = 13;
    push_history(g);
    on_show("menu", 30, 3);
    g.album_first_picture = 1;
    EXPECT_FALSE(back_step(g));
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.album_first_picture, 1);
    EXPECT_EQ(g.restoring_from_history, 0);
    EXPECT_EQ(g.screen_kind, "menu");
}

TEST_F(History, NearestGoesToTheEvenNeighbour) {
    // Ties go to the even neighbour (12.5 to 12, 13.5 to 14, -2.5 to -2), and a value above the
    // int32_t range gives INT32_MAX.
    EXPECT_EQ(nearest_int(12.5), 12);
    EXPECT_EQ(nearest_int(13.5), 14);
    EXPECT_EQ(nearest_int(-2.5), -2);
    EXPECT_EQ(nearest_int(1e12), INT32_MAX);
}

}  // namespace
