/*
 * Tests how the engine finds a screen's row by code, places controls on the stage, picks the kind
 * that a row's layout key opens, and routes from a lead-in to the screen after it. EngineFixture
 * supplies the shared Guide g, row() to fill table rows, and the calls list that the registered
 * routines append to. record_all_kinds registers every kind named by opener_table or
 * lead_in_routes with an open routine that logs its kind name and the keep_mode it sees. The
 * table-driven tests then compare calls and g's variables after open_screen_by_index, jump_to_code
 * or open_after_lead_in.
 */
#include "engine/screen_opener.h"

#include <set>

#include "engine/dispatch_tables.h"
#include "engine/history.h"
#include "harness/kind_routines.h"
#include "unit/engine_fixture.h"

using engine_test::EngineFixture;

namespace {

// Every kind that a row of the opener or the lead-in routing can open.
std::set<std::string> all_kinds() {
    // Takes the final kind, lead-in, win31 kind and unvisited kind of each row, skipping empty
    // ones; the set drops duplicates so that each kind is registered once.
    std::set<std::string> kinds;
    for (const OpenerRow& r : opener_table()) {
        for (const std::string* k : {&r.final_kind, &r.lead_in, &r.final_kind_win31, &r.final_kind_unvisited})
            if (!k->empty()) kinds.insert(*k);
    }
    // A route whose opens is empty contributes its lead_in_kind instead.
    for (const LeadInRoute& r : lead_in_routes()) kinds.insert(r.opens.empty() ? r.lead_in_kind : r.opens);
    return kinds;
}

class ScreenOpener : public EngineFixture {
protected:
    ScreenOpener() : EngineFixture("screen-opener") {}

    // Registers every kind with an open routine that records the kind and the
    // variables the rows set before it.
    void record_all_kinds() {
        for (const std::string& kind : all_kinds()) {
            // Only the open routine is given, and the other two are left empty. Setting
            // screen_kind to the kind makes it the screen on show, as the engine would see it
            // after a real open.
            harness::replace_routines(g, kind,
                                      {[this, kind](Guide& gg) {
                                           calls.push_back(kind);
                                           seen_keep_mode = gg.keep_mode;
                                           gg.screen_kind = kind;
                                       },
                                       {},
                                       {}});
        }
    }
    // -1 means no recording open routine has run since the last reset; the routing test expects it
    // for every case that opens nothing.
    int16_t seen_keep_mode = -1;
};

// Codes 314 sit on rows 3 and 7, so the lowest index, 3, wins; a code held by no row gives -1.
TEST_F(ScreenOpener, FindScreenRowTakesTheLowestIndexOrMinusOne) {
    row(3, 314, "menu");
    row(7, 314, "lista");
    row(600, 999, "menu");
    EXPECT_EQ(find_screen_row(g, 314), 3);
    EXPECT_EQ(find_screen_row(g, 999), 600);
    EXPECT_EQ(find_screen_row(g, 12345), -1);
    // Empty slots hold code 0 and are searched too.
    EXPECT_EQ(find_screen_row(g, 0), 0);
}

// Each stage pixel is 15 twips, added to the stage origin: 640 * 15 is 9600 and 480 * 15 is 7200.
TEST_F(ScreenOpener, PlaceOnStageConvertsStagePixelsToTwips) {
    g.stage_left = 2880;
    g.stage_top = 2160;
    platform::Control c("c");
    place_on_stage(g, c, 0, 0, 640, 480);
    EXPECT_EQ(c.Left, 2880);
    EXPECT_EQ(c.Top, 2160);
    EXPECT_EQ(c.Width, 9600);
    EXPECT_EQ(c.Height, 7200);
    // Past 32767 twips the position is still exact.
    place_on_stage(g, c, 2500, 2300, 10, 20);
    EXPECT_EQ(c.Left, 2500 * 15 + 2880);
    EXPECT_EQ(c.Top, 2300 * 15 + 2160);
}

// The layout keys, checked as a table: the kind opened and the variables set.
TEST_F(ScreenOpener, OpensTheKindOfEachLayoutKey) {
    record_all_kinds();
    struct Case {
        std::string tipo;
        int16_t intro_played;
        int16_t win_mode;
        int16_t visited;
        std::string on_show;    // screen_kind before the open
        std::string opens;      // "" = nothing
        int16_t picture_index;  // after (starts at 7)
        int32_t zoom_left;      // after (starts at -300)
        int16_t keep_mode;      // after (starts at 0)
        int16_t intro_after;
    };
    // The intro_played and win_mode columns choose between a lead-in and the final kind:
    // "video+menuroll" opens sigla_video on a first visit but goes straight to menu once
    // intro_played is 1. The two "menu+zoomroll" rows show that zoom.Left is reset to 0 only when
    // menu_zoomroll is not already on show.
    const Case cases[] = {
        {"testo+icone+lista", 0, 0, 0, "menu", "scheda_testo_iconeimg", 7, -300, 0, 0},
        {"video+menuroll", 0, 0, 0, "menu", "sigla_video", 7, -300, 0, 0},
        {"video+menuroll", 1, 0, 0, "menu", "menu", 7, -300, 0, 1},
        {"testo+menunonno", 0, 0, 0, "menu", "scheda_testoimg", 7, -300, 0, 0},
        {"videoaudio+panorama+menupadre", 0, 0, 0, "scheda_video", "panorama", 7, -300, 1, 1},
        {"videoaudio+panorama+menu", 0, 0, 0, "menu", "panorama", 7, -300, 0, 1},
        {"videoaudio+menupadre", 0, 0, 0, "panorama", "scheda_video", 7, -300, 1, 0},
        {"videofull+menu", 0, 0, 0, "menu", "scheda_videomenu", 7, -300, 0, 0},
        {"menudoppio+testo", 0, 0, 0, "menu", "menu", 7, -300, 0, 0},
        {"slideaudio+lista", 0, 0, 0, "menu", "slide_audio", 7, -300, 0, 0},
        {"slideaudio+lista", 1, 0, 0, "menu", "scheda_lista", 7, -300, 0, 1},
        {"Videoaudio+menurighe", 0, 0, 0, "menu", "sigla_video", 7, -300, 0, 0},
        {"videoaudio+panorama", 0, 31, 0, "menu", "scheda_video", 7, -300, 0, 0},
        {"videoaudio+panorama", 1, 31, 0, "menu", "menu_icone", 7, -300, 0, 1},
        {"videoaudio+panorama", 1, 0, 0, "menu", "panorama", 7, -300, 0, 1},
        {"Brund+mappamenuicone", 1, 0, 0, "menu", "menu_icone", 7, -300, 0, 1},
        {"slideaudio+mappa_rollunico", 1, 0, 0, "menu", "mappa", 7, -300, 0, 1},
        {"mezzoslide+menunoroll+dida", 0, 0, 0, "menu", "slidemezzo_menunoroll", 7, -300, 0, 0},
        {"slide+menunoroll+dida", 0, 0, 0, "menu", "slide_audio", 7, -300, 0, 0},
        {"slide+menunoroll+dida", 1, 0, 0, "menu", "menunoroll", 7, -300, 0, 1},
        {"menu+zoomroll", 0, 0, 0, "menu_zoomroll", "menu_zoomroll", 7, -300, 0, 0},
        {"menu+zoomroll", 0, 0, 0, "menu", "menu_zoomroll", 7, 0, 0, 0},
        {"slide+menunoroll+menuroll+animazione", 1, 0, 0, "menu", "menunoroll_menuroll", 7, -300, 0, 1},
        {"menunoroll+menuroll", 0, 0, 0, "menu", "menunoroll_menuroll", 7, -300, 0, 0},
        {"testo+img+approfondimento", 0, 0, 0, "menu", "scheda_testoimg", 1, -300, 0, 0},
        {"videoaudio+img+icone", 0, 0, 0, "menu", "videoaudio_icone", 7, -300, 0, 0},
        {"slide+img+icone", 0, 0, 0, "menu", "slide_img_icone", 7, -300, 0, 0},
        {"slide+img+icone", 1, 0, 0, "menu", "scheda_menu_img", 1, -300, 0, 1},
        {"menunoroll+dida+icoaudio", 0, 0, 0, "menu", "menunoroll", 7, -300, 0, 0},
        {"testo+img+citazioni", 0, 0, 0, "menu", "scheda_testoimgcitazioni", 1, -300, 0, 0},
        {"menuvideo", 0, 0, 0, "menu", "sigla_video", 7, -300, 0, 0},
        {"menuicone", 0, 0, 0, "menu", "menu_icone", 7, -300, 0, 0},
        {"menu+video+pulsanti", 0, 0, 0, "menu", "scheda_video", 7, -300, 0, 0},
        {"slideaudio+menuicone", 1, 0, 0, "menu", "menu_icone", 7, -300, 0, 1},
        {"slide+panorama", 1, 31, 0, "menu", "menu_icone", 7, -300, 0, 1},
        {"slide+panorama", 1, 0, 0, "menu", "panorama", 7, -300, 0, 1},
        {"panorama+menupadre", 0, 0, 0, "menu", "panorama", 7, -300, 0, 0},
        {"slide+testodoppio+img", 0, 0, 0, "menu", "slide_audio", 7, -300, 0, 0},
        {"slide+testodoppio+img", 1, 0, 0, "menu", "scheda_doppiotestoimg", 1, -300, 0, 1},
        {"mappa+castello-video", 0, 0, 0, "menu", "mappa", 7, -300, 0, 0},
        {"slideaudio+menunoroll+didagabbia", 1, 0, 0, "menu", "menunoroll", 7, -300, 0, 1},
        {"slide+menu", 0, 0, 0, "menu", "slide_noaudio", 7, -300, 0, 0},
        {"slide+menu+animazione", 1, 0, 0, "menu", "menu", 7, -300, 0, 1},
        {"slideaudio+menu+didaroll", 0, 0, 0, "menu", "slide_audio", 7, 0, 0, 0},
        {"slideaudio+menu", 1, 0, 0, "menu", "menu", 7, 0, 0, 1},
        {"slide", 0, 0, 0, "menu", "slide_audio", 7, -300, 0, 0},
        {"slide", 1, 0, 0, "menu", "slide_audio", 7, -300, 0, 1},
        {"slide+testounico+img+sfd", 0, 0, 0, "menu", "slide_audio", 7, -300, 0, 0},
        {"slide+testo+img+sfd", 1, 0, 0, "menu", "scheda_testoimg", 1, -300, 0, 1},
        {"slide+video+testo+img", 1, 0, 0, "menu", "scheda_videotestoimg", 7, -300, 0, 1},
        {"slide+videoaudio+testo+img", 1, 0, 0, "menu", "scheda_videoaudiotestoimg", 7, -300, 0, 1},
        {"Brund+menu", 0, 0, 0, "menu", "sigla_video", 7, -300, 0, 0},
        {"menuroll", 0, 0, 0, "menu", "menu", 7, 0, 0, 0},
        {"menu", 0, 0, 0, "menu", "menu_icone", 7, -300, 0, 0},
        {"testo+lista2", 0, 0, 0, "menu", "scheda_testoimg", 1, -300, 0, 0},
        {"video+testo+img+sfd", 0, 0, 0, "menu", "scheda_videotestoimg", 1, -300, 0, 0},
        {"videoaudioicona+testo+img", 0, 0, 0, "menu", "scheda_testoimg", 1, -300, 0, 0},
        {"videoaudiotesto+testo+img", 0, 0, 0, "menu", "scheda_videoaudiotestoimg", 7, -300, 0, 0},
        {"video+testo+img", 0, 0, 0, "menu", "scheda_videotestoimg", 7, -300, 0, 0},
        // Narrated the first time, plain afterwards.
        {"testo+img+audio", 0, 0, 0, "menu", "scheda_audiotestoimg", 1, -300, 0, 0},
        {"testo+img+audio", 0, 0, 1, "menu", "scheda_testoimg", 1, -300, 0, 0},
        // picture_index is set before the choice on row 51 only.
        {"slide+testo+img", 0, 0, 0, "menu", "slide_audio", 1, -300, 0, 0},
        {"slide+testounico+img", 1, 0, 0, "menu", "scheda_testoimg", 1, -300, 0, 1},
        {"slide+testo+icone", 1, 0, 0, "menu", "scheda_testoicone", 7, -300, 0, 1},
        // Exact, case-sensitive keys: these open nothing.
        {"Slide+menu", 0, 0, 0, "menu", "", 7, -300, 0, 0},
        {"slide+menu ", 0, 0, 0, "menu", "", 7, -300, 0, 0},
        {"Videoaudio+panorama", 1, 0, 0, "menu", "", 7, -300, 0, 1},
        {"", 0, 0, 0, "menu", "", 7, -300, 0, 0},
    };
    // Every case reuses row 5 with code 50 and sets each checked variable again, because g keeps
    // what the previous case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo + " intro " + std::to_string(c.intro_played));
        row(5, 50, c.tipo);
        g.screen_table[5].visited = c.visited;
        g.intro_played = c.intro_played;
        g.win_mode = c.win_mode;
        g.screen_kind = c.on_show;
        g.picture_index = 7;
        g.main.zoom.Left = -300;
        g.keep_mode = keep::nothing;
        calls.clear();
        seen_keep_mode = -1;

        // The result is true exactly when a kind opened, and calls holds that single bare kind
        // name, as record_all_kinds logs it.
        EXPECT_EQ(open_screen_by_index(g, 5), !c.opens.empty());
        EXPECT_EQ(calls, c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens});
        EXPECT_EQ(g.picture_index, c.picture_index);
        EXPECT_EQ(g.main.zoom.Left, c.zoom_left);
        EXPECT_EQ(g.keep_mode, c.keep_mode);
        EXPECT_EQ(g.intro_played, c.intro_after);
        // Only a failed open is checked here, since a successful one lets the recording routine
        // set screen_kind.
        if (c.opens.empty()) {
            EXPECT_EQ(g.screen_kind, c.on_show);
        }
    }
}

// insert returns false for a key already seen, so a key held by two rows fails with that key in
// the message.
TEST_F(ScreenOpener, EachLayoutKeyIsHeldByOneRowAndTheRoutingFollowsItsLeadIn) {
    std::set<std::string> seen;
    for (const OpenerRow& r : opener_table())
        for (const std::string& key : r.keys) EXPECT_TRUE(seen.insert(key).second) << key;

    // Each key the routing table continues is a key whose lead-in is that kind.
    for (const LeadInRoute& route : lead_in_routes()) {
        for (const std::string& key : route.keys) {
            SCOPED_TRACE(key);
            const OpenerRow* holder = nullptr;
            for (const OpenerRow& r : opener_table())
                if (std::find(r.keys.begin(), r.keys.end(), key) != r.keys.end()) holder = &r;
            ASSERT_NE(holder, nullptr);
            // A row without a lead-in is routed as if its final kind were its lead-in.
            const std::string lead_in = holder->lead_in.empty() ? holder->final_kind : holder->lead_in;
            EXPECT_EQ(lead_in, route.lead_in_kind);
        }
    }
}

TEST_F(ScreenOpener, AKindNotRegisteredOpensNothingAndChangesNothing) {
    // Only the final kind of "slide+testo+img" exists: its lead-in is passed over as if skipped.
    recording_kind("scheda_testoimg");
    // The lead-in of this key is not registered, so the final kind opens directly and
    // picture_index becomes 1.
    row(4, 40, "slide+testo+img");
    row(5, 50, "testo+img+approfondimento");
    row(6, 60, "lista");  // its kind is not registered
    g.screen_kind = "menu";
    g.picture_index = 9;
    g.intro_played = 0;
    // The failed open leaves picture_index at 9, so nothing was set before the kind was found
    // missing.
    EXPECT_FALSE(open_screen_by_index(g, 6));
    EXPECT_EQ(g.picture_index, 9);
    EXPECT_TRUE(calls.empty());
    // Indexes outside the table open nothing either.
    EXPECT_FALSE(open_screen_by_index(g, -1));
    // row() filled index 600 in the first test, so 601 is just past the last row.
    EXPECT_FALSE(open_screen_by_index(g, 601));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(open_screen_by_index(g, 4));
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
    EXPECT_EQ(g.picture_index, 1);
    // The row's own kind opens once registered.
    calls.clear();
    EXPECT_TRUE(open_screen_by_index(g, 5));
    EXPECT_EQ(calls, std::vector<std::string>{"open:scheda_testoimg"});
    EXPECT_EQ(g.picture_index, 1);
}

TEST_F(ScreenOpener, JumpToCodeLeavesTheScreenOnShowWhenTheTargetCannotOpen) {
    fake_kind("menu_icone");
    fake_kind("menu");
    // Codes 99, 20 and 30 fail in three different ways: no row holds 99, no opener row holds key
    // "nessuno", and the kind of "testo+img" is not registered.
    row(0, 0, "menuicone", "home");
    row(1, 10, "menuicone", "a");
    row(2, 20, "nessuno");    // a key that no row holds
    row(3, 30, "testo+img");  // a kind not registered
    g.screen_kind = "menu_icone";
    g.current_code = 10;
    g.current_row = 1;
    g.input_ready = 1;

    for (int32_t code : {99, 20, 30}) {
        SCOPED_TRACE(code);
        // Every failure leaves history, code, row, kind on show and input_ready exactly as they
        // were, and calls no routine.
        EXPECT_FALSE(jump_to_code(g, code));
        EXPECT_EQ(g.history_count, 0);
        EXPECT_EQ(g.current_code, 10);
        EXPECT_EQ(g.current_row, 1);
        EXPECT_EQ(g.screen_kind, "menu_icone");
        EXPECT_EQ(g.input_ready, 1);
        EXPECT_TRUE(calls.empty());
    }

    // A target that opens: pushed, moved, opened and built.
    row(4, 40, "menuroll", "b");
    EXPECT_TRUE(jump_to_code(g, 40));
    // settle() is called before the checks; the expected order is open of the new kind, close of
    // the old one, then build with the new code 40, after 10 was pushed onto the history.
    settle();
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.history[0].code, 10);
    EXPECT_EQ(g.current_code, 40);
    EXPECT_EQ(g.current_row, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"open:menu", "close:menu_icone", "build:menu:40"}));
}

TEST_F(ScreenOpener, AHotSpotJumpSkipsTheLeadInOfAnotherScreenOnly) {
    record_all_kinds();
    row(1, 10, "slide+menunoroll+dida");
    g.screen_kind = "menu";
    g.current_code = 5;
    g.intro_played = 0;
    // From code 5 the lead-in slide_audio is skipped and the final kind menunoroll opens, while
    // intro_played stays 0.
    ASSERT_TRUE(jump_to_code(g, 10, {.push = true, .skip_lead_in = true}));
    EXPECT_EQ(calls, std::vector<std::string>{"menunoroll"});
    EXPECT_EQ(g.intro_played, 0);
    // The same screen again: a fresh open with its lead-in.
    calls.clear();
    ASSERT_TRUE(jump_to_code(g, 10, {.push = true, .skip_lead_in = true}));
    EXPECT_EQ(calls, std::vector<std::string>{"slide_audio"});
    EXPECT_EQ(g.intro_played, 0);
}

// open_after_lead_in takes the key of g.current_row and the kind on show as the lead-in that just
// ended; keep_mode_during is what the open routine saw, and keep_mode is back to nothing after
// every case.
TEST_F(ScreenOpener, OpenAfterLeadInFollowsTheRoutingTable) {
    record_all_kinds();
    struct Case {
        std::string lead_in_kind, tipo;
        int16_t win_mode;
        std::string opens;  // "" = nothing
        int16_t keep_mode_during;
        int16_t picture_index, intro_played;
        int32_t zoom_left;
    };
    const Case cases[] = {
        {"slide_audio", "slideaudio+lista", 0, "scheda_lista", 0, 7, 0, -300},
        {"slide_audio", "slideaudio+menuicone", 0, "menu_icone", 0, 7, 1, -300},
        {"slide_audio", "slideaudio+menu+didaroll+scorrimento", 0, "menu", 0, 7, 0, 0},
        {"slide_audio", "slide+testodoppio+img", 0, "scheda_doppiotestoimg", 0, 1, 0, -300},
        {"slide_audio", "slide+testounico+img", 0, "scheda_testoimg", 0, 1, 0, -300},
        {"slide_audio", "slide+panorama", 31, "panorama", 0, 7, 0, -300},  // the routing ignores win
        {"slide_audio", "slide+menunoroll+menuroll", 0, "menunoroll_menuroll", 0, 7, 0, -300},
        {"slide_noaudio", "slide+menu+animazione", 0, "menu", 0, 7, 0, -300},
        {"sigla_video", "menuvideo", 0, "menu_icone", 1, 7, 1, -300},
        {"sigla_video", "video+menuroll", 0, "menu", 0, 7, 0, -300},
        {"sigla_video", "Videoaudio+menurighe", 0, "menu", 0, 7, 0, -300},
        // Keys of another lead-in, or of none, open nothing.
        {"slide_noaudio", "slideaudio+lista", 0, "", -1, 7, 0, -300},
        {"slide_audio", "menu", 0, "", -1, 7, 0, -300},
        {"sigla_video", "slide+menu", 0, "", -1, 7, 0, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead_in_kind + " " + c.tipo);
        row(5, 50, c.tipo);
        g.current_row = 5;
        g.screen_kind = c.lead_in_kind;
        g.win_mode = c.win_mode;
        g.picture_index = 7;
        g.intro_played = 0;
        g.keep_mode = keep::nothing;
        g.main.zoom.Left = -300;
        calls.clear();
        seen_keep_mode = -1;
        // For "menuvideo" after sigla_video the open routine sees keep_mode 1, intro_played
        // becomes 1, and keep_mode returns to nothing afterwards.
        EXPECT_EQ(open_after_lead_in(g), !c.opens.empty());
        EXPECT_EQ(calls, c.opens.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opens});
        EXPECT_EQ(seen_keep_mode, c.keep_mode_during);
        EXPECT_EQ(g.keep_mode, keep::nothing);
        EXPECT_EQ(g.picture_index, c.picture_index);
        EXPECT_EQ(g.intro_played, c.intro_played);
        EXPECT_EQ(g.main.zoom.Left, c.zoom_left);
    }
}

// A "slide" row's show is followed by a back step: the pushed menu_icone screen with code 10 is
// restored and the history empties.
TEST_F(ScreenOpener, APlainSlideShowEndsWithTheBackStep) {
    record_all_kinds();
    row(1, 10, "menuicone");
    row(5, 50, "slide");
    g.screen_kind = "menu_icone";
    g.current_code = 10;
    g.current_row = 1;
    push_history(g);
    g.screen_kind = "slide_audio";
    g.current_code = 50;
    g.current_row = 5;
    EXPECT_TRUE(open_after_lead_in(g));
    EXPECT_EQ(calls, std::vector<std::string>{"menu_icone"});
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.current_code, 10);
    // With an empty history the show stays where it is.
    calls.clear();
    g.screen_kind = "slide_audio";
    g.current_row = 5;
    // With nothing to step back to, the call returns false and opens nothing.
    EXPECT_FALSE(open_after_lead_in(g));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
