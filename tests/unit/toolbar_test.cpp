/*
 * Checks how the toolbar and its commands behave on a fixture engine `g`: which of the eight
 * labels each toolbar mode shows, how Back closes a full-screen picture, and how commands wait for
 * input. Each test sets `g`'s screen kind, history and visibility flags by hand, calls the
 * engine's entry points, and reads the labels, the history count and the routine calls recorded in
 * `calls`. A service in `g.services` is swapped for a lambda where the test has to watch or shape
 * the closing of the picture view.
 */
#include "engine/toolbar.h"

#include "engine/history.h"
#include "harness/kind_routines.h"
#include "unit/engine_fixture.h"

using engine_test::EngineFixture;

namespace {

class Toolbar : public EngineFixture {
protected:
    Toolbar() : EngineFixture("toolbar") {}

    // Visibility of the eight labels as a string of x and -, in the order
    // help, copy, index, back, main menu, music, print, exit.
    std::string shown() {
        std::string s;
        // The pointer list fixes the order of the characters, so the expected strings below depend
        // on it.
        for (platform::Label* l :
             {&g.main.lbl_aiuto, &g.main.lbl_copia, &g.main.lbl_indice, &g.main.lbl_indietro, &g.main.lbl_mainmenu,
              &g.main.lbl_sceltamusica, &g.main.lbl_stampa, &g.main.lbl_uscita})
            s += l->Visible ? 'x' : '-';
        return s;
    }
};

// The main-menu string differs from the other one only in the fifth character, the main-menu
// label. For example, card gives "xxxxxxxx" elsewhere and "xxxx-xxx" on the main menu.
TEST_F(Toolbar, EachModeShowsItsLabelsAndTheMainMenuNeverShowsItsOwn) {
    const struct {
        int16_t mode;
        const char* elsewhere;
        const char* on_main_menu;
    } cases[] = {
        {toolbar::lead_in, "--------", "--------"}, {toolbar::menu, "x-xxxx-x", "x-xx-x-x"},
        {toolbar::card, "xxxxxxxx", "xxxx-xxx"},    {toolbar::album, "x--xxx-x", "x--x-x-x"},
        {toolbar::index, "xx-xxxxx", "xx-x-xxx"},   {toolbar::music_choice, "x-xxx--x", "x-xx---x"},
        {toolbar::help, "--xxxx-x", "--xx-x-x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode is applied twice, once per screen kind, because only the screen kind decides
        // the fifth label.
        g.screen_kind = "menu";
        set_toolbar_labels(g, c.mode);
        EXPECT_EQ(shown(), c.elsewhere);
        g.screen_kind = "mainmenu";
        set_toolbar_labels(g, c.mode);
        EXPECT_EQ(shown(), c.on_main_menu);
    }
    // Another value keeps the labels, except the main menu's own.
    g.screen_kind = "menu";
    set_toolbar_labels(g, toolbar::card);
    set_toolbar_labels(g, 7);
    EXPECT_EQ(shown(), "xxxxxxxx");
    set_toolbar_labels(g, -1);
    EXPECT_EQ(shown(), "xxxxxxxx");
    g.screen_kind = "mainmenu";
    // After card, an unknown mode on the main menu still hides the main-menu label, giving
    // "xxxx-xxx".
    set_toolbar_labels(g, 99);
    EXPECT_EQ(shown(), "xxxx-xxx");
}

TEST_F(Toolbar, BackClosesAFullScreenPictureInPlaceAndShowsItOnTheCard) {
    std::string pic = picture("p2.png", 0x804020, 100, 60);
    g.screen_kind = "scheda_testoimg";
    // With the stage at 0,0, the expected roll position below depends on fixed numbers only.
    g.stage_left = 0, g.stage_top = 0;
    g.picture_count = 3;
    g.picture_index = 2;
    g.picture_paths[2] = pic;
    g.picture_captions[2] = "Il Colosseo";
    g.history_count = 2;  // the card's and the view's entries
    g.main.imgfull.Visible = true;
    g.main.fullpict.Visible = true;
    g.main.didaimg.Visible = true;
    int closed = 0;
    g.services.close_full_picture = [&](Guide& gg) {
        ++closed;
        EXPECT_FALSE(gg.main.didaimg.Visible);  // hidden while the view goes
        gg.main.imgfull.Visible = gg.main.fullpict.Visible = false;
        --gg.history_count;
    };
    // Commands do nothing while `input_ready` is 0 (see the last test).
    g.input_ready = 1;
    main_form::lbl_indietro_Click(g);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(g.history_count, 1);
    EXPECT_TRUE(calls.empty());  // no entry restored
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.main.fx_roll1.Left, (201 - 50) * 15);
    EXPECT_EQ(g.main.fx_roll1.Top, 167 * 15);
    EXPECT_EQ(g.main.didaimg.Caption, "Il Colosseo");
    // `picture_index` 2 and `picture_count` 3 give the caption "2/3".
    EXPECT_EQ(g.main.numero_img.Caption, "2/3");
    EXPECT_TRUE(g.main.didaimg.Visible);
}

TEST_F(Toolbar, BackWithTheViewPanelButNoPictureLowersTheHistoryOnce) {
    fake_kind("menu");
    fake_kind("scheda_testoimg");
    row(1, 10, "menurighe");
    row(2, 20, "testo+img");
    g.screen_kind = "menu", g.current_code = 10, g.current_row = 1;
    push_history(g);
    g.screen_kind = "scheda_testoimg", g.current_code = 20, g.current_row = 2;
    push_history(g);
    ASSERT_EQ(g.history_count, 2);
    g.main.fullpict.Visible = true;
    // The close service lowers the history itself, so Back must not pop a second entry. The screen
    // stays on the card with one entry left.
    g.services.close_full_picture = [](Guide& gg) {
        gg.main.fullpict.Visible = false;
        --gg.history_count;
    };
    g.input_ready = 1;
    main_form::lbl_indietro_Click(g);
    settle();
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    // Then an ordinary back.
    main_form::lbl_indietro_Click(g);
    settle();
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.screen_kind, "menu");
    // Empty history: nothing.
    calls.clear();
    // With an empty history, Back calls no routine.
    main_form::lbl_indietro_Click(g);
    settle();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Toolbar, CommandsWaitForInputAndIndexIsQuietOnTheIndexAndTheAlbum) {
    recording_kind("indice");
    recording_kind("scelta_musica");
    recording_kind("mainmenu");
    // Even with input ready, Index does nothing when already on the index or the album.
    for (const char* kind : {"indice", "album"}) {
        g.screen_kind = kind;
        g.input_ready = 1;
        main_form::lbl_indice_Click(g);
        EXPECT_TRUE(calls.empty()) << kind;
    }
    g.screen_kind = "menu";
    g.current_code = 10;
    // With input not ready, none of the five commands opens a screen, pushes history or shows the
    // not-found panel.
    g.input_ready = 0;
    main_form::lbl_indice_Click(g);
    main_form::lbl_sceltamusica_Click(g);
    main_form::lbl_mainmenu_Click(g);
    main_form::lbl_aiuto_Click(g);
    main_form::lbl_uscita_Click(g);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.history_count, 0);
    EXPECT_FALSE(g.notfound.is_shown());

    g.input_ready = 1;
    // Index pushes the current entry (code 10), clears `current_code` to 0 and opens "indice".
    main_form::lbl_indice_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"open:indice"});
    EXPECT_EQ(g.current_code, 0);
    EXPECT_EQ(g.history[0].code, 10);
    g.screen_kind = "menu";
    main_form::lbl_sceltamusica_Click(g);
    EXPECT_EQ(calls.back(), "open:scelta_musica");
    EXPECT_EQ(g.history_count, 2);

    // Kinds that do not exist yet: no push, nothing opened.
    harness::replace_routines(g, "indice", {});
    harness::replace_routines(g, "scelta_musica", {});
    calls.clear();
    g.screen_kind = "menu";
    main_form::lbl_indice_Click(g);
    main_form::lbl_sceltamusica_Click(g);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.history_count, 2);
}

}  // namespace
