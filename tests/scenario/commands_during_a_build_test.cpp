// A command clicked while a screen is still coming in opens the command's
// screen, and the guide answers from then on: what the screen left behind
// for its own next step (the icon menu's reload of its own background after
// its fly-in, a show about to be skipped) ends with it and never reaches the
// screen the command opened, nor builds the screen going again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "harness/scenario.h"

namespace {

constexpr int kOtherMenus = 900, kIconMenu = 930, kExhibitions = 400;

// A command label of the bar, and the screen it opens.
struct Command {
    const char* name;
    platform::Label forms::MainForm::*label;
    const char* kind;
};

const Command kCommands[] = {
    {"Indietro", &forms::MainForm::lbl_indietro, nullptr},  // the screen before: 900, or the main menu
    {"Menu", &forms::MainForm::lbl_mainmenu, "mainmenu"},
    {"Indice", &forms::MainForm::lbl_indice, "indice"},
    {"Aiuto", &forms::MainForm::lbl_aiuto, "help"},
    {"Musica", &forms::MainForm::lbl_sceltamusica, "scelta_musica"},
};

// A moment of a screen's coming in, reached from a click on its item: each
// step acts at the first turn of the loop where its condition holds, also a
// turn taken inside a wait of the build (the fly-in's frames, a fade). A
// command handled late is taken 2 ms into its turn, as on a busy machine.
enum class Act { skip_click, command, late_command };
struct Step {
    std::function<bool(Guide&)> when;
    Act act;
};
struct Moment {
    const char* name;
    int screen;  // an item of 900 (the icon menu) or of the main menu (a menu after its show)
    std::vector<Step> steps;
};

bool flying_in(Guide& g) { return g.screen_kind == "menu_icone" && g.menu_intro_running == 1 && g.input_ready == 1; }
// The build has let input in, and its own background, asked for again, is still coming in.
bool own_background_coming(Guide& g) {
    return g.screen_kind == "menu_icone" && g.skip_next_build == -1 && g.input_ready == 1;
}
// The turn where the last frame of that background is due.
bool own_background_last_frame(Guide& g) {
    const platform::ImageBox& sfondo = g.main.sfondo;
    return own_background_coming(g) && sfondo.transition_running() && sfondo.transition_progress() > 0.999;
}
bool in_show(Guide& g) { return g.screen_kind.rfind("slide", 0) == 0 && g.input_ready == 1; }
bool anything(Guide&) { return true; }

// The icon menu flies its icons in (the INI's `fast` on).
const Moment kMoments[] = {
    {"fly-in under way", kIconMenu, {{flying_in, Act::command}}},
    {"own background coming in after the fly-in", kIconMenu, {{own_background_coming, Act::command}}},
    {"own background's last frame after the fly-in, the command handled late",
     kIconMenu,
     {{own_background_last_frame, Act::late_command}}},
    {"own background coming in after a click skipped the fly-in",
     kIconMenu,
     {{flying_in, Act::skip_click}, {own_background_coming, Act::command}}},
    {"the turn after a click skipped the fly-in", kIconMenu, {{flying_in, Act::skip_click}, {anything, Act::command}}},
    {"built",
     kIconMenu,
     {{[](Guide& g) { return g.screen_kind == "menu_icone" && g.menu_intro_running == 0 && g.input_ready == 1; },
       Act::command}}},
    {"a lead-in show on show", kExhibitions, {{in_show, Act::command}}},
    {"a lead-in show skipped, the turn after", kExhibitions, {{in_show, Act::skip_click}, {anything, Act::command}}},
};

bool until(harness::Scenario& s, const std::function<bool(Guide&)>& holds, double limit = 10.0) {
    return s.advance_until([&] { return holds(s.g()); }, limit);
}

struct Case {
    const Moment* moment;
    const Command* command;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.command->name << " at: " << c.moment->name; }

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Moment& m : kMoments)
        for (const Command& c : kCommands) cases.push_back({&m, &c});
    return cases;
}

// A copy of the demo (removed with the scenario that runs on it).
std::string fly_in_title() {
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "fast", "1");
    return dir;
}

class CommandsDuringABuild : public ::testing::TestWithParam<Case> {};

TEST_P(CommandsDuringABuild, OpenTheirScreenAndTheGuideAnswersAfterwards) {
    const Case& c = GetParam();
    harness::Scenario s(fly_in_title());
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    if (c.moment->screen == kIconMenu) {
        s.open_item(0, kOtherMenus, 0.5);
        ASSERT_TRUE(until(s, [](Guide& gg) { return gg.input_ready == 1 && gg.build_pending == 0; }));
    }
    const platform::Label& label = g.main.*(c.command->label);
    bool taken = false;
    std::string opens;  // the kind of the screen the command opens
    std::string going;  // and of the screen on show when it was taken
    double taken_at = 0;
    std::vector<std::string> builds;  // the builds begun since the command
    for (auto& [kind, record] : g.screen_kinds)
        if (record.build)
            record.build = [&builds, kind, build = record.build](Guide& gg) {
                builds.push_back(kind);
                build(gg);
            };
    size_t next = 0;
    platform::EventLoop& loop = s.rt().loop();
    const auto take_input = loop.input_pump;
    loop.input_pump = [&](double timeout) {
        const bool took = take_input && take_input(timeout);
        if (next < c.moment->steps.size() && c.moment->steps[next].when(g)) {
            const Act act = c.moment->steps[next++].act;
            if (act == Act::skip_click) {
                s.click(320, 300);
            } else {
                if (act == Act::late_command) loop.advance_clock_to(loop.now() + 0.002);
                // A lead-in hides the bar; a command waits for input like any click.
                taken = label.Visible && g.input_ready == 1;
                opens = c.command->kind       ? c.command->kind
                        : g.history_count > 0 ? g.history[size_t(g.history_count - 1)].kind
                                              : g.screen_kind;
                going = g.screen_kind;
                taken_at = loop.now();
                builds.clear();
                s.click(harness::label_point(g, label));
            }
        }
        return took;
    };
    s.click(s.item_point(c.moment->screen == kIconMenu ? kOtherMenus : 0, c.moment->screen));
    until(s, [&](Guide&) { return next == c.moment->steps.size(); });
    loop.input_pump = take_input;
    ASSERT_EQ(next, c.moment->steps.size()) << "the moment never came: on " << g.screen_kind << " input "
                                            << g.input_ready << " fly-in " << g.menu_intro_running;

    const bool settled = until(s, [](Guide& gg) { return gg.input_ready == 1 && gg.build_pending == 0; });
    EXPECT_TRUE(settled) << "the guide no longer answers on " << g.screen_kind << " (code " << g.current_code << ")";
    if (taken) {
        EXPECT_EQ(g.screen_kind, opens);
        EXPECT_EQ(std::count(builds.begin(), builds.end(), going), 0) << "the screen going was built again";
        // Built within a second of the click (virtual time): 0.3 to 0.5 s, never the closing screen again first.
        EXPECT_LT(loop.now() - taken_at, 1.0) << "the command's screen came late";
    }
    EXPECT_EQ(g.skip_next_build, 0) << "a skip left for a build to come";

    // And it goes on answering: Menu opens the main menu, built (a click apart from the
    // command's, not the second of a double click).
    s.advance(1.0);
    s.click(harness::label_point(g, g.main.lbl_mainmenu));
    EXPECT_TRUE(until(
        s, [](Guide& gg) { return gg.screen_kind == "mainmenu" && gg.input_ready == 1 && gg.build_pending == 0; }))
        << "on " << g.screen_kind;
}

INSTANTIATE_TEST_SUITE_P(Moments, CommandsDuringABuild, ::testing::ValuesIn(all_cases()));

}  // namespace
