// A handler that lets the loop turn halfway through its work (so that what it
// has changed so far is drawn) may see another screen open in that turn: a
// click taken then, the end of a clip or of a show. When the turn comes back,
// nothing of the screen it worked for may come back over the new one, and
// input comes through when the new screen is built, not before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "demo_album.h"
#include "demo_cards.h"
#include "demo_panorama_screens.h"
#include "demo_pictures.h"
#include "demo_video_screens.h"
#include "engine/background.h"
#include "engine/history.h"
#include "engine/pending_steps.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/toolbar.h"
#include "harness/scenario.h"
#include "text/print_copy.h"

namespace {

namespace fs = std::filesystem;

// The screen opened in the pause when no click opens one: the map, which has
// no text, list, strip or card picture of its own.
constexpr int kMapCode = 300;

struct PauseCase {
    const char* name;
    // From the main menu to the screen whose handler pauses.
    std::function<void(harness::Scenario&)> route;
    // The user's action that runs the handler; it calls `arm` right before it
    // (the second screen then opens at the loop's next turn).
    std::function<void(harness::Scenario&, const std::function<void()>& arm)> act;
    // True while the handler is in its pause.
    std::function<bool(Guide&)> in_pause;
    // Opens the second screen in the pause (default: the map).
    std::function<void(harness::Scenario&)> open_second;
    std::string second_kind;
    // Controls of the first screen that the second does not show.
    std::function<std::vector<const platform::Control*>(forms::MainForm&)> first_screens;
    bool fly_in = false;  // on a copy of the demo whose icon menus let their icons fly in
    // The second screen opens at the first turn where this holds (default: the
    // first turn after the action began).
    std::function<bool(Guide&)> open_when = {};
    // A second screen on the first one's picture, built at once in the pause:
    // its picture is the same, and what it shows must be on show at the end.
    bool same_picture = false;
    std::function<void(Guide&)> check_second = {};
    // The title of the case (default: the demo, or its copy with the fly-in).
    std::function<std::string()> title = {};
};

// A copy of the demo whose zoom-roll menu "Coste" is a menu with a scrolling
// strip of its tiles, wider than the strip's window.
std::string title_with_strip() {
    const std::string dir = harness::copy_of_demo_title();
    EXPECT_EQ(harness::run_sql(dir, "update struttura set tipo='menu+didaroll+scorrimento' where codice=950"), "");
    harness::write_bmp(dir + "/media/sfondi/coste_ico.bmp", 1000, 75);
    return dir;
}

std::string title_with_fly_in() {
    const std::string dir = harness::copy_of_demo_title();
    std::ifstream in(dir + "/miravo.ini");
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::ofstream(dir + "/miravo.ini", std::ios::trunc)
        << std::regex_replace(text.str(), std::regex("fast *= *0"), "fast=1");
    return dir;
}

harness::Point centre(const Guide& g, const platform::Control& c) {
    return {int(c.form_x_px() - g.stage_left / 15.0 + c.Width / 30.0),
            int(c.form_y_px() - g.stage_top / 15.0 + c.Height / 30.0)};
}

harness::Point command(const std::string& stem) {
    for (const demo::CommandLabel& c : demo::command_bar())
        if (stem == c.name) return {(c.x1 + c.x2) / 2, 466};
    ADD_FAILURE() << "no command " << stem;
    return {};
}

bool settle_on(harness::Scenario& s, const std::string& kind) {
    Guide& g = s.g();
    const bool ok =
        s.advance_until([&] { return g.screen_kind == kind && g.input_ready == 1 && g.build_pending == 0; }, 10.0);
    s.advance(0.5);
    return ok;
}

void to_strip_card(harness::Scenario& s) {
    s.open_item(0, 500), s.open_item(500, 513), s.open_item(513, 505);
    ASSERT_TRUE(settle_on(s, "scheda_testo_iconeimg"));
}

std::vector<const platform::Control*> text_and_list(forms::MainForm& m) {
    return {&m.testo[0], &m.lista_testo, &m.scrollup[1], &m.scrolldown[1]};
}

// Rome's card with its first picture in the full-screen view.
void to_full_picture(harness::Scenario& s) {
    s.open_item(0, 100), s.open_item(100, 101);
    ASSERT_TRUE(settle_on(s, "scheda_testoimg"));
    s.click(centre(s.g(), s.g().main.fx_roll1));
    s.advance(1.0);
    ASSERT_TRUE(s.g().main.imgfull.Visible);
    ASSERT_TRUE(s.g().main.didaimg.Visible);
}

std::vector<const platform::Control*> card_picture(forms::MainForm& m) {
    return {&m.fullpict, &m.imgfull, &m.fx_roll1, &m.didaimg, &m.numero_img};
}

void click_full_picture(harness::Scenario& s, const std::function<void()>& arm) {
    arm();
    s.click(centre(s.g(), s.g().main.imgfull));
}

// The view lies over the command bar: the back command is run as its label's click.
void click_back(harness::Scenario& s, const std::function<void()>& arm) {
    arm();
    main_form::lbl_indietro_Click(s.g());
    s.rt().loop().do_events();
}

// The full picture's close in place hides the card's caption, closes the view
// and shows the caption again, letting the loop turn after each step.
bool caption_off_view_open(Guide& g) {
    return g.main.imgfull.Visible && !g.main.didaimg.Visible && g.screen_kind == "scheda_testoimg";
}
bool caption_off_view_closed(Guide& g) {
    return !g.main.fullpict.Visible && !g.main.didaimg.Visible && g.screen_kind == "scheda_testoimg";
}

// ---- The pauses of closes ----
// The screen on show is closed by the main-menu command; in the close's pause
// a screen on the same picture opens, and is built at once there: the rest
// of the close must leave it as its build left it.

// A card opened past its lead-in, as the hot-spot table's jumps do.
void open_past_lead_in(Guide& g, int code) {
    g.intro_played = 1;
    jump_to_code(g, code);
}

void expect_on_show(std::initializer_list<const platform::Control*> controls) {
    for (const platform::Control* c : controls) EXPECT_TRUE(c->shown()) << c->Name << " of the second screen is off";
}

std::vector<const platform::Control*> none(forms::MainForm&) { return {}; }

bool closing(const Guide& g, const char* kind) { return g.screen_kind == kind && g.input_ready == 0; }

// The screen's open has put the music back and brings its volume up step by step.
bool music_fading_in(const Guide& g, const char* kind) {
    const platform::SoundPlayer& sound = g.main.SoundPlayer1;
    return closing(g, kind) && g.sound_fading_out == 0 && sound.FileName == background_track(g) &&
           sound.Volume() < g.music_volume;
}

// A card of the demo with its text, its picture and, with more than one picture, their counter.
void expect_card(Guide& g, int code, bool counter) {
    EXPECT_EQ(g.current_code, code);
    expect_on_show({&g.main.testo[0], &g.main.fx_roll1});
    if (!counter) return;
    expect_on_show({&g.main.numero_img});
    EXPECT_FALSE(g.main.numero_img.Caption.empty()) << "the picture counter lost its caption";
}

void to_index(harness::Scenario& s) {
    s.click(command("indice"));
    ASSERT_TRUE(settle_on(s, "indice"));
}

void open_index_again(harness::Scenario& s) {
    Guide& g = s.g();
    push_history(g);
    g.current_code = 0;
    open_kind(g, "indice");
}

void expect_index(Guide& g) {
    expect_on_show({&g.main.listaindice, &g.main.Text1});
    EXPECT_GT(g.main.listaindice.ListCount(), 0) << "the index list was emptied";
}

// The album on an entry of 17 pictures: its page-down arrow is on show.
void open_album_on_seventeen(Guide& g) {
    push_history(g);
    g.restoring_from_history = 1;
    g.current_code = demo::album::kSeventeen;
    g.album_first_picture = 1;
    hand_steps_to_next_open(g);  // as a restore does
    open_kind(g, "album");
}

void to_panorama(harness::Scenario& s) {
    ASSERT_TRUE(jump_to_code(s.g(), demo::kPiazzaCode));
    ASSERT_TRUE(settle_on(s, "panorama"));
}

void expect_panorama(Guide& g) {
    EXPECT_EQ(g.current_code, demo::kPiazzaCode);
    expect_on_show({&g.main.panorama, &g.main.fx_roll1});
    EXPECT_TRUE(g.main.timer_scroll_lista.Enabled()) << "the panorama's timer was stopped";
}

// A close taken by a command, and a screen on the same picture opened in one
// of its pauses (the first turn where `pause` holds).
PauseCase close_pause(const char* name, std::function<void(harness::Scenario&)> route, const char* label,
                      std::function<bool(Guide&)> pause, std::function<void(harness::Scenario&)> open_second,
                      const char* second_kind, std::function<void(Guide&)> check_second) {
    return {.name = name,
            .route = std::move(route),
            .act =
                [label](harness::Scenario& s, const std::function<void()>& arm) {
                    arm();
                    s.click(command(label));
                },
            .in_pause = pause,
            .open_second = std::move(open_second),
            .second_kind = second_kind,
            .first_screens = none,
            .open_when = pause,
            .same_picture = true,
            .check_second = std::move(check_second)};
}

// The video text card's build starts its clip in steps with a pause after
// each: a screen opened in one of them gets no clip of the card, named or
// shown. (In the pause after the naming the screen's open has emptied the
// name already, so that the open that follows finds no clip.)
PauseCase clip_start_pause(const char* name, bool (*step)(const Guide&)) {
    auto in_step = [step](Guide& g) { return closing(g, "scheda_videotestoimg") && step(g); };
    return {
        .name = name,
        .route = [](harness::Scenario&) {},
        .act =
            [](harness::Scenario& s, const std::function<void()>& arm) {
                arm();
                jump_to_code(s.g(), demo::kVideoTextCode);
                s.advance(3.0);  // the build comes once the picture has come in
            },
        .in_pause = in_step,
        .open_second = {},
        .second_kind = "mappa",
        .first_screens = [](forms::MainForm& m) { return std::vector<const platform::Control*>{&m.video}; },
        .open_when = in_step,
        .check_second =
            [](Guide& g) { EXPECT_TRUE(g.main.video.FileName().empty()) << "the card's clip is left on the control"; }};
}

// From the narrated card, an action whose screen brings the music back after the narration: the
// map opens while the music fades in, in the open or the build of `kind`.
PauseCase music_back_pause(const char* name, const char* kind, std::function<void(harness::Scenario&)> action,
                           std::function<std::vector<const platform::Control*>(forms::MainForm&)> first_screens) {
    auto fading_in = [kind](Guide& g) { return music_fading_in(g, kind); };
    return {.name = name,
            .route =
                [](harness::Scenario& s) {
                    ASSERT_TRUE(jump_to_code(s.g(), demo::cards::kNarrated));
                    ASSERT_TRUE(settle_on(s, "scheda_audiotestoimg"));
                },
            .act =
                [action](harness::Scenario& s, const std::function<void()>& arm) {
                    arm();
                    action(s);
                },
            .in_pause = fading_in,
            .open_second = {},
            .second_kind = "mappa",
            .first_screens = std::move(first_screens),
            .open_when = fading_in};
}

// The strip on its way, between two of its steps.
bool in_strip_move(Guide& g) {
    const int32_t left = g.main.zoom.Left;
    return g.screen_kind == "menu" && left < 0 && left > -75 * g.twips_per_pixel_x;
}

std::vector<PauseCase> cases() {
    return {
        {"the strip's caption shown on a move over an icon; the index opened by its command", to_strip_card,
         [](harness::Scenario& s, const std::function<void()>& arm) {
             arm();
             s.move(centre(s.g(), s.g().main.icona_app[1]));
         },
         [](Guide& g) { return !g.main.didaimg.Visible && g.main.didaimg.Caption.empty(); },
         [](harness::Scenario& s) { s.click(command("indice")); }, "indice",
         [](forms::MainForm& m) { return std::vector<const platform::Control*>{&m.didaimg}; }},
        {.name = "the menu's strip moved by its next arrow; the index opened by its command",
         .route =
             [](harness::Scenario& s) {
                 ASSERT_TRUE(jump_to_code(s.g(), 950));
                 ASSERT_TRUE(settle_on(s, "menu"));
                 ASSERT_TRUE(s.g().main.scrollnext.shown());
             },
         .act =
             [](harness::Scenario& s, const std::function<void()>& arm) {
                 const harness::Point next = centre(s.g(), s.g().main.scrollnext);
                 arm();
                 s.click(next);
             },
         .in_pause = in_strip_move,
         .open_second = [](harness::Scenario& s) { s.click(command("indice")); },
         .second_kind = "indice",
         .first_screens =
             [](forms::MainForm& m) {
                 return std::vector<const platform::Control*>{&m.scrollnext, &m.scrollprevious, &m.zoom};
             },
         .open_when = in_strip_move,
         .title = title_with_strip},
        {.name = "the menu's strip moved back by its previous arrow; the main menu opened by its command",
         .route =
             [](harness::Scenario& s) {
                 Guide& g = s.g();
                 ASSERT_TRUE(jump_to_code(g, 950));
                 ASSERT_TRUE(settle_on(s, "menu"));
                 s.click(centre(g, g.main.scrollnext));
                 s.advance(1.0);
                 ASSERT_EQ(g.main.zoom.Left, -75 * g.twips_per_pixel_x);
                 ASSERT_TRUE(g.main.scrollprevious.shown());
             },
         .act =
             [](harness::Scenario& s, const std::function<void()>& arm) {
                 const harness::Point previous = centre(s.g(), s.g().main.scrollprevious);
                 arm();
                 s.click(previous);
             },
         .in_pause = in_strip_move,
         .open_second = [](harness::Scenario& s) { s.click(command("mainmenu")); },
         .second_kind = "mainmenu",
         .first_screens =
             [](forms::MainForm& m) {
                 return std::vector<const platform::Control*>{&m.scrollnext, &m.scrollprevious, &m.zoom};
             },
         .open_when = in_strip_move,
         .title = title_with_strip},
        {"a row of the list card that opens its card",
         [](harness::Scenario& s) {
             s.open_item(0, 500), s.open_item(500, 503);
             ASSERT_TRUE(settle_on(s, "scheda_lista"));
         },
         [](harness::Scenario& s, const std::function<void()>& arm) {
             const harness::Point row = harness::other_card_row(s.g());
             arm();
             s.click(row);
         },
         [](Guide& g) { return g.input_ready == 0 && g.screen_kind == "scheda_lista" && g.current_code != 503; },
         {},
         "mappa",
         text_and_list},
        {"a row of the strip card's list shown in place",
         to_strip_card,
         [](harness::Scenario& s, const std::function<void()>& arm) {
             const harness::Point row = harness::other_card_row(s.g());
             arm();
             s.click(row);
         },
         [](Guide& g) {
             return g.input_ready == 0 && g.screen_kind == "scheda_testo_iconeimg" && g.current_code != 505;
         },
         {},
         "mappa",
         text_and_list},
        {"the full-screen picture printed",
         [](harness::Scenario& s) {
             s.open_item(0, 100), s.open_item(100, 101);
             ASSERT_TRUE(settle_on(s, "scheda_testoimg"));
             s.click(centre(s.g(), s.g().main.fx_roll1));
             s.advance(1.0);
             ASSERT_TRUE(s.g().main.imgfull.Visible);
         },
         [](harness::Scenario& s, const std::function<void()>& arm) {
             arm();
             main_form::lbl_stampa_Click(s.g());
         },
         [](Guide& g) { return g.input_ready == 0 && g.main.imgfull.Visible; },
         {},
         "mappa",
         [](forms::MainForm& m) {
             return std::vector<const platform::Control*>{&m.fullpict, &m.imgfull};
         }},
        {"a curtain panel dropped",
         [](harness::Scenario& s) {
             s.open_item(0, 100);
             ASSERT_TRUE(settle_on(s, "menu"));
             s.rt().pointer_move(320, 4);
             ASSERT_TRUE(s.g().main.tendina.Visible);
         },
         [](harness::Scenario& s, const std::function<void()>& arm) {
             const platform::Label& bar = s.g().main.voce_tenda[1];
             arm();
             s.rt().pointer_move(bar.form_x_px() + bar.Width / 30.0, bar.form_y_px() + bar.Height / 30.0);
         },
         [](Guide& g) { return g.input_ready == 0 && g.main.tenda1.Visible; },
         {},
         "mappa",
         [](forms::MainForm&) { return std::vector<const platform::Control*>{}; }},
        {"the icon menu's fly-in ended with a click",
         [](harness::Scenario& s) {
             Guide& g = s.g();
             ASSERT_EQ(g.fast_mode, 1);  // the icons fly in
             ASSERT_TRUE(jump_to_code(g, 930));
         },
         [](harness::Scenario& s, const std::function<void()>& arm) {
             // The fly-in runs inside the build: the click comes from the loop.
             s.rt().loop().schedule_in(0.7, [&s, arm] {
                 if (s.g().menu_intro_running != 1 || !s.g().main.icona[0].Visible) return;
                 arm();
                 s.click(320, 400);
             });
             s.advance(0.8);
         },
         [](Guide& g) { return g.input_ready == 0 && g.menu_intro_running == 1 && !g.main.icona[0].Visible; },
         {},
         "mappa",
         [](forms::MainForm& m) { return std::vector<const platform::Control*>{&m.icona[0]}; },
         true},
        {"the icon menu closed by a click on an icon",
         [](harness::Scenario& s) {
             ASSERT_TRUE(jump_to_code(s.g(), 930));
             ASSERT_TRUE(settle_on(s, "menu_icone"));
         },
         [](harness::Scenario& s, const std::function<void()>& arm) {
             const harness::Point icon = s.spot_rect(harness::HotSpots::menu_icone, 930, 203).centre();
             s.move(icon);
             arm();
             s.click(icon);
         },
         [](Guide& g) { return g.input_ready == 0 && g.screen_kind == "menu_icone" && !g.main.didascalia.Visible; },
         {},
         "mappa",
         // The card the icon opens.
         [](forms::MainForm& m) {
             return std::vector<const platform::Control*>{&m.testo[0], &m.didascheda};
         }},
        {"the full picture closed by a click, while the card's caption is off",
         to_full_picture,
         click_full_picture,
         caption_off_view_open,
         {},
         "mappa",
         card_picture},
        {"the full picture closed by a click, once the view has gone",
         to_full_picture,
         click_full_picture,
         caption_off_view_closed,
         {},
         "mappa",
         card_picture,
         false,
         caption_off_view_closed},
        {"the full picture closed by the back command, while the card's caption is off",
         to_full_picture,
         click_back,
         caption_off_view_open,
         {},
         "mappa",
         card_picture},
        {"the full picture closed by the back command, once the view has gone",
         to_full_picture,
         click_back,
         caption_off_view_closed,
         {},
         "mappa",
         card_picture,
         false,
         caption_off_view_closed},
        close_pause(
            "card 101 closed; a card of its page opened in the close's pause",
            [](harness::Scenario& s) {
                s.open_item(0, 100), s.open_item(100, 101);
                ASSERT_TRUE(settle_on(s, "scheda_testoimg"));
            },
            "mainmenu",
            [](Guide& g) {
                return closing(g, "scheda_testoimg") && !g.main.fx_roll1.Visible && g.main.numero_img.Visible;
            },
            [](harness::Scenario& s) { jump_to_code(s.g(), 102); }, "scheda_testoimg",
            [](Guide& g) { expect_card(g, 102, true); }),
        close_pause(
            "the narrated card closed; the quotations card of its page opened in the close's pause",
            [](harness::Scenario& s) {
                ASSERT_TRUE(jump_to_code(s.g(), demo::cards::kNarrated));
                ASSERT_TRUE(settle_on(s, "scheda_audiotestoimg"));
            },
            "indice",
            [](Guide& g) {
                return closing(g, "scheda_audiotestoimg") && !g.main.fx_roll1.Visible && g.main.testo[0].Visible;
            },
            [](harness::Scenario& s) { jump_to_code(s.g(), demo::cards::kQuotations); }, "scheda_testoimgcitazioni",
            [](Guide& g) { expect_card(g, demo::cards::kQuotations, true); }),
        close_pause(
            "a double-text card closed; the other of its page opened in the close's pause",
            [](harness::Scenario& s) {
                open_past_lead_in(s.g(), demo::cards::kDouble);
                ASSERT_TRUE(settle_on(s, "scheda_doppiotestoimg"));
            },
            "indice",
            [](Guide& g) {
                return closing(g, "scheda_doppiotestoimg") && !g.main.fx_roll1.Visible && g.main.testo[0].Visible;
            },
            [](harness::Scenario& s) { open_past_lead_in(s.g(), demo::cards::kDoubleOther); }, "scheda_doppiotestoimg",
            [](Guide& g) { expect_card(g, demo::cards::kDoubleOther, false); }),
        close_pause(
            "the menu-picture card closed; the card opened again in the close's pause",
            [](harness::Scenario& s) {
                open_past_lead_in(s.g(), demo::cards::kMenuPicture);
                ASSERT_TRUE(settle_on(s, "scheda_menu_img"));
            },
            "indice",
            [](Guide& g) {
                return closing(g, "scheda_menu_img") && !g.main.fx_roll1.Visible && g.main.numero_img.Visible;
            },
            [](harness::Scenario& s) { open_past_lead_in(s.g(), demo::cards::kMenuPicture); }, "scheda_menu_img",
            [](Guide& g) {
                expect_on_show({&g.main.fx_roll1, &g.main.numero_img});
                EXPECT_FALSE(g.main.numero_img.Caption.empty()) << "the picture counter lost its caption";
            }),
        close_pause(
            "the index closed; the index opened again in the close's first pause", to_index, "mainmenu",
            [](Guide& g) { return closing(g, "indice") && g.main.listaindice.Visible; }, open_index_again, "indice",
            expect_index),
        close_pause(
            "the index closed; the index opened again in the close's second pause", to_index, "mainmenu",
            [](Guide& g) {
                return closing(g, "indice") && !g.main.listaindice.Visible && g.main.listaindice.ListCount() > 0;
            },
            open_index_again, "indice", expect_index),
        close_pause(
            "the index closed; the index opened again in the close's third pause", to_index, "mainmenu",
            [](Guide& g) {
                return closing(g, "indice") && g.main.listaindice.ListCount() == 0 && g.main.Text1.Visible;
            },
            open_index_again, "indice", expect_index),
        close_pause(
            "the album closed; the album opened again on a long entry in the close's pause",
            [](harness::Scenario& s) {
                open_album_on_seventeen(s.g());
                ASSERT_TRUE(settle_on(s, "album"));
                ASSERT_TRUE(s.g().main.scrolldown[0].Visible);
            },
            "mainmenu", [](Guide& g) { return closing(g, "album") && !g.main.lista_album.Visible; },
            [](harness::Scenario& s) { open_album_on_seventeen(s.g()); }, "album",
            [](Guide& g) {
                EXPECT_EQ(g.current_code, demo::album::kSeventeen);
                expect_on_show({&g.main.lista_album, &g.main.sf_album, &g.main.scrolldown[0]});
            }),
        close_pause(
            "the panorama closed; the panorama opened again in the close's first pause", to_panorama, "indice",
            [](Guide& g) { return closing(g, "panorama") && g.main.timer_scroll_lista.Enabled(); },
            [](harness::Scenario& s) { jump_to_code(s.g(), demo::kPiazzaCode); }, "panorama", expect_panorama),
        close_pause(
            "the panorama closed; the panorama opened again in the close's second pause", to_panorama, "indice",
            [](Guide& g) { return closing(g, "panorama") && !g.main.panorama.Visible; },
            [](harness::Scenario& s) { jump_to_code(s.g(), demo::kPiazzaCode); }, "panorama", expect_panorama),
        {.name = "the music choice's build, while the narration fades out",
         .route =
             [](harness::Scenario& s) {
                 ASSERT_TRUE(jump_to_code(s.g(), demo::cards::kNarrated));
                 ASSERT_TRUE(settle_on(s, "scheda_audiotestoimg"));
             },
         .act =
             [](harness::Scenario& s, const std::function<void()>& arm) {
                 arm();
                 s.click(command("musica"));
                 s.advance(3.0);  // the build comes once the picture has come in
             },
         .in_pause = [](Guide& g) { return closing(g, "scelta_musica") && g.sound_fading_out > 0; },
         .open_second = {},
         .second_kind = "mappa",
         .first_screens =
             [](forms::MainForm& m) {
                 return std::vector<const platform::Control*>{&m.icona_app[0], &m.fx_roll2};
             },
         .open_when = [](Guide& g) { return closing(g, "scelta_musica") && g.sound_fading_out > 0; }},
        // The card opens its clip first (its first picture stands while the text comes), then plays it.
        clip_start_pause("the video card's clip, before it is named",
                         [](const Guide& g) { return g.main.video.FileName().empty() && g.main.video.Width <= 15; }),
        clip_start_pause("the video card's clip, opened and not played",
                         [](const Guide& g) {
                             return g.main.testo[0].Visible && g.main.video.is_open() && !g.main.video.is_playing();
                         }),
        music_back_pause(
            "the help page's open, while the music comes back after the narration", "help",
            [](harness::Scenario& s) { s.click(command("aiuto")); }, none),
        // Builds that bring the music back after the narration and go on to show their own controls.
        music_back_pause(
            "the index's build, while the music comes back after the narration", "indice",
            [](harness::Scenario& s) {
                s.click(command("indice"));
                s.advance(3.0);  // the build comes once the picture has come in
            },
            [](forms::MainForm& m) {
                return std::vector<const platform::Control*>{&m.listaindice, &m.Text1, &m.ricerca_next,
                                                             &m.ricerca_previous};
            }),
        music_back_pause(
            "the list card's build, while the music comes back after the narration", "scheda_lista",
            [](harness::Scenario& s) {
                jump_to_code(s.g(), demo::cards::kList);
                s.advance(3.0);
            },
            [](forms::MainForm& m) {
                return std::vector<const platform::Control*>{&m.lista_testo, &m.scrollup[1], &m.scrolldown[1]};
            }),
        {.name = "the help page's open, while its page comes in",
         .route = [](harness::Scenario&) {},
         .act =
             [](harness::Scenario& s, const std::function<void()>& arm) {
                 arm();
                 s.click(command("aiuto"));
             },
         .in_pause = [](Guide& g) { return closing(g, "help"); },
         .open_second = {},
         .second_kind = "mappa",
         .first_screens = none},
    };
}

TEST(PauseTakeover, AScreenOpenedInAHandlersPauseIsCompleteAndNothingOfTheFirstComesBack) {
    const fs::path pdf = fs::temp_directory_path() / ("guida-pause-" + std::to_string(::getpid()) + ".pdf");
    setenv("GUIDA_PRINT_TO_PDF", pdf.c_str(), 1);
    for (const PauseCase& c : cases()) {
        SCOPED_TRACE(c.name);
        harness::Scenario s(c.title ? c.title() : c.fly_in ? title_with_fly_in() : harness::demo_title_dir());
        Guide& g = s.g();
        s.start();
        s.advance(1.0);
        ASSERT_EQ(g.screen_kind, "mainmenu");
        c.route(s);
        if (::testing::Test::HasFatalFailure()) break;
        const std::string background_before = g.background_path;

        // The second screen opens in a turn of the loop: each turn takes its
        // input first, and there, once armed, the case's moment is looked for
        // (a look that posts nothing, so that the waits' clock goes on).
        bool in_pause = false, opened = false, armed = false;
        platform::EventLoop& loop = s.rt().loop();
        const auto take_input = loop.input_pump;
        loop.input_pump = [&](double timeout) {
            const bool took = take_input && take_input(timeout);
            if (armed && (!c.open_when || c.open_when(g))) {
                armed = false;
                in_pause = c.in_pause(g);
                if (c.open_second)
                    c.open_second(s);
                else
                    jump_to_code(g, kMapCode);
                opened = true;
            }
            return took;
        };
        auto arm = [&] { armed = true; };
        c.act(s, arm);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(in_pause) << "the second screen did not open in the handler's pause";
        // Input waits for the second screen's build.
        if (g.build_pending == 1) {
            EXPECT_EQ(g.input_ready, 0) << "input let through before the build";
        }

        EXPECT_TRUE(settle_on(s, c.second_kind))
            << "on show: " << g.screen_kind << " code " << g.current_code << " input " << g.input_ready;
        if (!c.open_second) {
            EXPECT_EQ(g.current_code, kMapCode);
            EXPECT_EQ(g.screen_table[size_t(find_screen_row(g, kMapCode))].visited, 1) << "the map was never built";
            const std::string own = "italia_sfd.bmp";  // the map's own picture
            EXPECT_EQ(
                g.background_path.substr(g.background_path.size() - std::min(own.size(), g.background_path.size())),
                own);
        }
        if (!c.same_picture) {
            EXPECT_NE(g.background_path, background_before) << "the first screen's picture is back";
        }
        if (c.check_second) c.check_second(g);
        for (const platform::Control* control : c.first_screens(g.main))
            EXPECT_FALSE(control->shown()) << control->Name << " of the first screen is on show";
        loop.input_pump = take_input;
    }
    unsetenv("GUIDA_PRINT_TO_PDF");
    fs::remove(pdf);
}

}  // namespace

namespace {

// A quick double click while the full picture closes: the second click comes
// in the close's first pause. The view closes once, so that back then returns
// to the menu the card was opened from.
TEST(PauseTakeover, ADoubleClickClosesTheFullPictureOnce) {
    struct Double {
        const char* name;
        std::function<void(harness::Scenario&)> first;
    };
    const std::vector<Double> doubles = {
        {"on the picture", [](harness::Scenario& s) { s.click(centre(s.g(), s.g().main.imgfull)); }},
        {"back, then on the picture",
         [](harness::Scenario& s) {
             main_form::lbl_indietro_Click(s.g());
             s.rt().loop().do_events();
         }},
    };
    for (const Double& d : doubles) {
        SCOPED_TRACE(d.name);
        harness::Scenario s;
        Guide& g = s.g();
        s.start();
        s.advance(1.0);
        to_full_picture(s);
        if (::testing::Test::HasFatalFailure()) return;
        const int16_t open_with = g.history_count;
        const harness::Point second = centre(g, g.main.imgfull);
        bool second_in_pause = false;
        s.rt().loop().post([&] {
            second_in_pause = g.main.imgfull.Visible && !g.main.didaimg.Visible;
            const double x = second.x + g.stage_left / 15.0, y = second.y + g.stage_top / 15.0;
            s.rt().pointer_down(x, y);
            s.rt().pointer_up(x, y);
        });
        d.first(s);
        s.advance(1.0);
        EXPECT_TRUE(second_in_pause);
        EXPECT_FALSE(g.main.fullpict.Visible);
        EXPECT_EQ(g.screen_kind, "scheda_testoimg");
        EXPECT_EQ(g.history_count, open_with - 1) << "the view dropped more than its own entry";
        EXPECT_TRUE(g.main.didaimg.Visible) << "the card's caption stayed off";
        EXPECT_EQ(g.input_ready, 1);

        s.click(command("indietro"));
        EXPECT_TRUE(settle_on(s, "menu"));
        EXPECT_EQ(g.current_code, 100);
    }
}

}  // namespace

namespace {

// The icon menu's close lets the loop turn once. A screen opened in that turn
// on the menu's own picture is built there at once: its rows and its icon are
// its own, and the rest of the close leaves them alone (a close that went on
// would take the icon down and move the rows to their last, as it does to stop
// a fly-in of its own).
TEST(PauseTakeover, AScreenBuiltInTheIconMenusClosePauseKeepsItsRowsAndItsIcon) {
    harness::Scenario s;
    Guide& g = s.g();
    s.start();
    s.advance(1.0);
    s.open_item(0, 900), s.open_item(900, 930);
    ASSERT_TRUE(settle_on(s, "menu_icone"));
    const std::string icon = g.media_root + "ico_menu\\sapori\\icona1.bmp";
    // A screen on the picture on show that shows icona(0) and walks Data1 from its first row.
    register_screen_kind(g, "icone_prova",
                         {.open =
                              [](Guide& gg) {
                                  if (!begin_open(gg, "icone_prova")) return;
                                  show_background(gg, gg.background_path, transition::stripes);
                              },
                          .build =
                              [icon](Guide& gg) {
                                  gg.Data1.query("select * from struttura order by codice");
                                  gg.main.icona[0].set_FileName(icon);
                                  gg.main.icona[0].Visible = true;
                                  gg.input_ready = 1;
                              }});
    const int32_t first_code =
        std::stoi(harness::query(s.title_dir(), "select min(codice) as c from struttura")[0]["c"]);
    bool opened = false;
    platform::EventLoop& loop = s.rt().loop();
    const auto take_input = loop.input_pump;
    loop.input_pump = [&](double timeout) {
        const bool took = take_input && take_input(timeout);
        if (!opened && closing(g, "menu_icone")) {
            opened = true;
            open_kind(g, "icone_prova");
        }
        return took;
    };
    s.click(command("mainmenu"));
    loop.input_pump = take_input;
    ASSERT_TRUE(opened);
    ASSERT_TRUE(settle_on(s, "icone_prova"));
    EXPECT_TRUE(g.main.icona[0].shown()) << "the close took the new screen's icon down";
    EXPECT_NE(g.main.icona[0].picture(), nullptr);
    ASSERT_FALSE(g.Data1.Eof());
    EXPECT_EQ(g.Data1.Fields("codice").int32(), first_code) << "the close moved the new screen's rows";
}

}  // namespace
