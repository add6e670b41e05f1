// What follows a narrated slide show, for every layout key the title may give
// its row, and what a click on the window does on a screen that takes no
// window clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screen_opener.h"
#include "engine/window_click.h"
#include "harness/kind_routines.h"
#include "unit/engine_fixture.h"

namespace {

class LeadInGuard : public engine_test::EngineFixture {
protected:
    LeadInGuard() : EngineFixture("lead-in-guard") {
        for (const char* k : {"scheda_lista", "mappa", "menunoroll", "menu_icone", "scheda_doppiotestoimg", "menu",
                              "scheda_testoimg", "scheda_videotestoimg", "scheda_videoaudiotestoimg",
                              "scheda_testoicone", "panorama", "menunoroll_menuroll"}) {
            const std::string kind = k;
            harness::replace_routines(g, kind,
                                      {[this, kind](Guide& gg) {
                                           calls.push_back(kind);
                                           gg.screen_kind = kind;
                                       },
                                       {},
                                       {}});
        }
    }
};

}  // namespace

// The end of a narrated show ("slide_audio") opens the screen its row's key
// names, after the steps that key asks for.
TEST_F(LeadInGuard, EachKeyOfANarratedShowOpensItsScreen) {
    struct Case {
        const char* key;
        const char* opens;
        int16_t picture_index, intro_played;
        int32_t zoom_left;
    } cases[] = {
        {"slideaudio+lista", "scheda_lista", 7, 0, -300},
        {"slideaudio+mappa", "mappa", 7, 0, -300},
        {"slideaudio+mappa_rollunico", "mappa", 7, 0, -300},
        {"slide+menunoroll+dida", "menunoroll", 7, 0, -300},
        {"slideaudio+menunoroll+didagabbia", "menunoroll", 7, 0, -300},
        {"slideaudio+menuicone", "menu_icone", 7, 1, -300},
        {"slide+testodoppio+img", "scheda_doppiotestoimg", 1, 0, -300},
        {"slideaudio+menu", "menu", 7, 0, 0},
        {"slideaudio+menu+didaroll", "menu", 7, 0, 0},
        {"slideaudio+menu+didaroll+scorrimento", "menu", 7, 0, 0},
        {"slideaudio+menu+didaroll+testo", "menu", 7, 0, 0},
        {"slideaudio+menu+didaroll+testo+scorrimento", "menu", 7, 0, 0},
        {"slide+testo+img", "scheda_testoimg", 1, 0, -300},
        {"slide+testounico+img", "scheda_testoimg", 1, 0, -300},
        {"slide+testo+img+sfd", "scheda_testoimg", 1, 0, -300},
        {"slide+testounico+img+sfd", "scheda_testoimg", 1, 0, -300},
        {"slide+video+testo+img", "scheda_videotestoimg", 7, 0, -300},
        {"slide+videoaudio+testo+img", "scheda_videoaudiotestoimg", 7, 0, -300},
        {"slide+testo+icone", "scheda_testoicone", 7, 0, -300},
        {"slide+panorama", "panorama", 7, 0, -300},
        {"slide+menunoroll+menuroll", "menunoroll_menuroll", 7, 0, -300},
        {"slide+menunoroll+menuroll+animazione", "menunoroll_menuroll", 7, 0, -300},
        // Any other key: the last slide stays.
        {"slide+menu", "", 7, 0, -300},
        {"testo+img", "", 7, 0, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int16_t win : {int16_t(0), int16_t(31)}) {
            row(5, 50, c.key);
            g.current_code = 50;
            g.current_row = 5;
            g.screen_kind = "slide_audio";
            g.win_mode = win;
            g.picture_index = 7;
            g.intro_played = 0;
            g.main.zoom.Left = -300;
            calls.clear();
            const bool opened = open_after_lead_in(g);
            const std::string want = c.opens;
            EXPECT_EQ(opened, !want.empty());
            EXPECT_EQ(calls, want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
            EXPECT_EQ(g.picture_index, c.picture_index);
            EXPECT_EQ(g.intro_played, c.intro_played);
            EXPECT_EQ(g.main.zoom.Left, c.zoom_left);
        }
    }
}

// A click on the window of a screen kind that takes no window clicks opens
// nothing, whatever the hover left remembered.
TEST_F(LeadInGuard, AKindThatTakesNoWindowClicksIgnoresTheClick) {
    row(0, 0, "");
    row(1, 10, "menurighe");
    g.hot_spot_count = 0;
    for (const char* kind :
         {"scheda_testoimg", "scheda_lista", "scheda_testo_iconeimg", "menu_zoomroll", "mappa", "album", "indice",
          "panorama", "scelta_musica", "quibavi", "scheda_videomenu", "scheda_testi_multipli"}) {
        SCOPED_TRACE(kind);
        g.screen_kind = kind;
        g.current_code = 0;
        g.current_row = 0;
        g.input_ready = 1;
        g.pointer_x = 300;
        g.pointer_y = 200;
        g.hovered_target = 10;
        g.hovered_icon_order = 1;
        g.history_count = 0;
        calls.clear();
        main_form::Form_Click(g);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(g.screen_kind, kind);
        EXPECT_EQ(g.current_code, 0);
        EXPECT_EQ(g.history_count, 0);
    }
    // The same click on a menu opens the remembered screen.
    g.screen_kind = "menu";
    g.hovered_target = 10;
    main_form::Form_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"menu"});
}
