// What the user does while the next screen's background comes in, before its
// build: the help page lets input in at once, a row of the text list that
// opens its card once the card is built. A command that opens another screen
// replaces the new one cleanly (its build never runs over the later one, and
// the list kept for the card does not stay over it), and a click on the stage
// finds nothing of the screen left before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "demo_pictures.h"
#include "harness/scenario.h"

namespace {

harness::Point command(const std::string& stem) {
    for (const demo::CommandLabel& c : demo::command_bar())
        if (stem == c.name) return {(c.x1 + c.x2) / 2, 466};
    ADD_FAILURE() << "no command " << stem;
    return {};
}

bool settled(Guide& g) { return g.input_ready == 1 && g.build_pending == 0; }

struct Opening {
    const char* name;
    // From the main menu: opens the screen and returns while its background comes in.
    std::function<void(harness::Scenario&)> open;
    const char* kind;  // the screen it opens
    bool input_before_build;
};

struct Action {
    const char* name;
    std::function<void(harness::Scenario&)> act;
    // Checked once everything has settled; `before` is the screen the opening left.
    std::function<void(harness::Scenario&, int32_t before)> check;
    bool opens = true;  // it opens another screen
};

}  // namespace

TEST(InputInTransition, WhatTheUserDoesBeforeTheBuildReachesTheNewScreenAlone) {
    const std::vector<Opening> openings = {
        {"a row of the list card",
         [](harness::Scenario& s) {
             s.open_item(0, 500), s.open_item(500, 503);
             ASSERT_TRUE(s.advance_until([&] { return settled(s.g()) && s.g().screen_kind == "scheda_lista"; }, 10));
             s.advance(0.5);
             s.click(harness::other_card_row(s.g()));
         },
         "scheda_testoimg", false},
        {"the help page",
         [](harness::Scenario& s) {
             s.open_item(0, 100);
             ASSERT_TRUE(s.advance_until([&] { return settled(s.g()) && s.g().screen_kind == "menu"; }, 10));
             s.advance(0.5);
             s.click(command("aiuto"));
         },
         "help", true},
    };
    const std::vector<Action> actions = {
        {"back", [](harness::Scenario& s) { s.click(command("indietro")); },
         [](harness::Scenario& s, int32_t before) {
             EXPECT_EQ(s.g().current_code, before) << "back leads to the screen the opening left";
         }},
        {"the main menu", [](harness::Scenario& s) { s.click(command("mainmenu")); },
         [](harness::Scenario& s, int32_t) {
             EXPECT_EQ(s.g().screen_kind, "mainmenu");
             // Nothing of the card that was coming in.
             EXPECT_FALSE(s.g().main.testo[0].Visible);
             EXPECT_FALSE(s.g().main.lista_testo.Visible);
         }},
        {"moves and clicks on the stage",
         [](harness::Scenario& s) {
             for (int x = 40; x < 640; x += 150) s.move(x, 240);
             s.click(320, 240);
         },
         [](harness::Scenario& s, int32_t) { EXPECT_NE(s.g().screen_kind, ""); }, false},
    };
    for (const Opening& o : openings) {
        for (const Action& a : actions) {
            SCOPED_TRACE(std::string(o.name) + ", then " + a.name);
            harness::Scenario s;
            s.start();
            s.advance(1.0);
            Guide& g = s.g();
            ASSERT_EQ(g.screen_kind, "mainmenu");
            int32_t before = -1;
            o.open(s);
            if (testing::Test::HasFatalFailure()) return;
            // The new screen is not built yet; the help page lets input in
            // already, the list's card only once it is built.
            ASSERT_EQ(g.screen_kind, o.kind);
            ASSERT_EQ(g.build_pending, 1);
            EXPECT_EQ(g.input_ready, o.input_before_build ? 1 : 0);
            before = g.history_count > 0 ? g.history[size_t(g.history_count - 1)].code : -1;
            const uint64_t generation = g.screen_generation;
            a.act(s);
            ASSERT_TRUE(s.advance_until([&] { return settled(g); }, 10));
            s.advance(1.0);
            if (a.opens && g.screen_generation == generation) {
                // Not taken before the build: the user does it again.
                a.act(s);
                ASSERT_TRUE(s.advance_until([&] { return settled(g); }, 10));
                s.advance(1.0);
            }
            EXPECT_TRUE(settled(g));
            a.check(s, before);
            if (a.opens) {
                EXPECT_NE(g.screen_generation, generation);
            }
            // The screen on show answers: back opens another one, which settles.
            const uint64_t settled_generation = g.screen_generation;
            s.click(command("indietro"));
            EXPECT_TRUE(s.advance_until([&] { return settled(g); }, 10));
            EXPECT_NE(g.screen_generation, settled_generation) << "back answered nothing";
        }
    }
}
