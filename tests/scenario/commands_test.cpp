#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/message_box.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "harness/kind_routines.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_pictures.h"

namespace {

// The demo title on its main menu, with helpers for the command bar and the message box.
class Commands : public ::testing::Test {
protected:
    explicit Commands(platform::RuntimeOptions opts = harness::Scenario::headless())
        : s(harness::demo_title_dir(), opts) {
        s.start();
        s.advance(1.0);
    }
    Guide& g() { return s.g(); }

    // The middle of a label, in stage pixels.
    void click_label(const platform::Label& l) {
        s.click(harness::label_point(g(), l));
        s.advance(1.0);
    }
    void move_to_label(const platform::Label& l) { s.move(harness::label_point(g(), l)); }

    // A point of the message box in its own pixels, clicked in screen pixels.
    void click_box(int x, int y) { s.rt().click(g().notfound.Left / 15.0 + x, g().notfound.Top / 15.0 + y); }
    // Runs `answer` from inside the message box's modal loop, after the exit label opened it.
    void answer_exit_question(std::function<void()> answer) {
        answer_box(std::move(answer));
        click_label(g().main.lbl_uscita);
    }
    // Schedules `answer` to run inside the next modal loop; a box that the
    // answer leaves open is closed so that the test cannot hang.
    void answer_box(std::function<void()> answer) {
        s.rt().loop().schedule_in(0.2, [this, answer = std::move(answer)] {
            answer();
            if (g().notfound.is_shown()) {
                ADD_FAILURE() << "the message box is still open";
                g().notfound.Hide();
            }
        });
    }

    std::string labels_shown() {
        std::string r;
        forms::MainForm& m = g().main;
        for (platform::Label* l : {&m.lbl_aiuto, &m.lbl_copia, &m.lbl_indice, &m.lbl_indietro, &m.lbl_mainmenu,
                                   &m.lbl_sceltamusica, &m.lbl_stampa, &m.lbl_uscita})
            r += l->Visible ? 'x' : '-';
        return r;
    }

    harness::Scenario s;
};

TEST_F(Commands, TheMainMenuShowsModeOneWithoutItsOwnLabelAndBackWaitsForAHistory) {
    ASSERT_EQ(g().screen_kind, "mainmenu");
    EXPECT_EQ(labels_shown(), "x-xx-x-x");
    // Back with nothing to go back to: no underline, no hand, no change.
    move_to_label(g().main.lbl_indietro);
    EXPECT_FALSE(g().main.Line2.Visible);
    EXPECT_EQ(g().cursor_kind, 0);
    click_label(g().main.lbl_indietro);
    EXPECT_EQ(g().screen_kind, "mainmenu");
    EXPECT_EQ(g().input_ready, 1);
    // Help is underlined from its left edge to its right edge at stage y 476.
    const platform::Label& help = g().main.lbl_aiuto;
    move_to_label(help);
    EXPECT_TRUE(g().main.Line2.Visible);
    EXPECT_EQ(g().main.Line2.X1, help.Left);
    EXPECT_EQ(g().main.Line2.X2, help.Left + help.Width);
    EXPECT_EQ(g().main.Line2.Y1, 476 * 15 + g().stage_top);
    EXPECT_EQ(g().cursor_kind, 1);
    // A move over the window takes the underline away.
    s.move(300, 300);
    EXPECT_FALSE(g().main.Line2.Visible);
}

TEST_F(Commands, HelpPagesTurnWithinTheirCountAndCloseBackToTheMainMenu) {
    click_label(g().main.lbl_aiuto);
    ASSERT_EQ(g().screen_kind, "help");
    EXPECT_EQ(g().history_count, 1);
    EXPECT_EQ(labels_shown(), "--xxxx-x");
    EXPECT_EQ(g().input_ready, 1);
    auto page = [&] {
        const std::string& p = g().background_path;
        return p.substr(p.find_last_of('\\') + 1);
    };
    EXPECT_EQ(page(), "help1.jpg");
    ASSERT_EQ(g().help_page_count, 3);
    struct Step {
        int x, y;
        int16_t page_after;
    } steps[] = {
        {573, 50, 1},                // previous on the first page
        {623, 50, 2}, {627, 56, 3},  // next, at the zone's far corner
        {623, 50, 3},                // next on the last page
        {618, 50, 3},                // just left of the next arrow
        {569, 43, 2},                // previous, at the zone's near corner
    };
    for (const Step& st : steps) {
        s.click(st.x, st.y);
        s.advance(1.0);
        EXPECT_EQ(g().help_page, st.page_after) << st.x << "," << st.y;
        EXPECT_EQ(page(), "help" + std::to_string(st.page_after) + ".jpg");
    }
    s.screenshot("help_page_2");
    s.click(598, 34);  // close
    s.advance(1.0);
    EXPECT_EQ(g().screen_kind, "mainmenu");
    EXPECT_EQ(g().history_count, 0);
    EXPECT_EQ(labels_shown(), "x-xx-x-x");

    // A help screen with no history to return to keeps its close zone quiet.
    g().help_page = 1;
    open_kind(g(), "help");
    s.advance(1.0);
    s.click(598, 34);
    s.advance(1.0);
    EXPECT_EQ(g().screen_kind, "help");
}

// The help's second page is the one on the commands: the page turned to shows the picture drawn
// from it, and it names every command of the bar by the caption the bar shows.
TEST_F(Commands, TheHelpsPageOnTheCommandsNamesEveryCommandOfTheBar) {
    click_label(g().main.lbl_aiuto);
    ASSERT_EQ(g().screen_kind, "help");
    s.click(623, 50);  // the next-page arrow
    s.advance(1.0);
    ASSERT_EQ(g().help_page, 2);
    const std::string& shown = g().background_path;
    EXPECT_EQ(shown.substr(shown.find_last_of('\\') + 1), "help2.jpg");
    const demo::HelpPage& page = demo::demo_help_pages().at(1);
    EXPECT_STREQ(page.title, "I comandi");
    const std::string text = page.body;
    ASSERT_EQ(demo::command_bar().size(), 8u);
    for (const demo::CommandLabel& c : demo::command_bar())
        EXPECT_NE(text.find(c.caption), std::string::npos) << c.caption << " is not named on the page";
    s.screenshot("help_page_commands");
}

TEST_F(Commands, BackAndMainMenuReturnFromAScreenOpenedByAClick) {
    // Help, then back: the main menu again with an empty history.
    click_label(g().main.lbl_aiuto);
    ASSERT_EQ(g().screen_kind, "help");
    click_label(g().main.lbl_indietro);
    EXPECT_EQ(g().screen_kind, "mainmenu");
    EXPECT_EQ(g().history_count, 0);

    // A menu reached from the main menu; its main-menu label pushes it and opens the main menu.
    ASSERT_TRUE(jump_to_code(g(), 100));
    s.advance(1.0);
    ASSERT_EQ(g().screen_kind, "menu");
    ASSERT_EQ(g().input_ready, 1);
    ASSERT_TRUE(g().main.lbl_mainmenu.Visible);
    click_label(g().main.lbl_mainmenu);
    EXPECT_EQ(g().screen_kind, "mainmenu");
    EXPECT_EQ(g().history_count, 2);
    EXPECT_EQ(g().history[1].code, 100);
    click_label(g().main.lbl_indietro);
    EXPECT_EQ(g().screen_kind, "menu");
    EXPECT_EQ(g().current_code, 100);
    EXPECT_EQ(g().history_count, 1);
}

TEST_F(Commands, AClickOnTheWindowFollowsTheMainMenusHotSpot) {
    // The demo's main menu has a hot spot (556..624, 12..80) to its map screen 300.
    std::vector<int32_t> opened;
    harness::replace_routines(g(), "mappa",
                              {[&](Guide& gg) {
                                   opened.push_back(gg.current_code);
                                   gg.screen_kind = "mappa";
                               },
                               {},
                               {}});
    g().input_ready = 0;
    s.click(590, 40);
    EXPECT_TRUE(opened.empty());  // input blocked: nothing
    g().input_ready = 1;
    s.click(556, 40);  // on the spot's left edge
    EXPECT_TRUE(opened.empty());
    s.click(590, 40);
    EXPECT_EQ(opened, std::vector<int32_t>{300});
    EXPECT_EQ(g().history_count, 1);
    EXPECT_EQ(g().history[0].kind, "mainmenu");
    EXPECT_EQ(g().intro_played, 0);
}

TEST_F(Commands, StayingLeavesEverythingAsItWasAndTheZonesAreInclusive) {
    const int16_t history = g().history_count;
    bool shown_during = false;
    std::vector<std::pair<int, int>> quiet = {{252, 90}, {322, 90}, {300, 80}, {300, 100}, {200, 90}, {-20, 90}};
    answer_exit_question([&] {
        shown_during = g().notfound.is_shown();
        EXPECT_EQ(g().message_box_kind, 5);
        for (auto [x, y] : quiet) {
            click_box(x, y);
            EXPECT_TRUE(g().notfound.is_shown()) << x << "," << y;
        }
        // The title's picture is answered with the pointer alone: no key.
        for (int key : {27, 13, 32}) {
            s.rt().key_down(key);
            EXPECT_TRUE(g().notfound.is_shown()) << "key " << key;
            EXPECT_FALSE(g().main.timer_exit.Enabled()) << "key " << key;
        }
        // The window's own pointer: a hand over a button, the default elsewhere.
        s.rt().pointer_move(g().notfound.Left / 15.0 + 290, g().notfound.Top / 15.0 + 90);
        EXPECT_EQ(g().cursor_kind, 1);
        EXPECT_EQ(g().notfound.MousePointer, platform::kPointerCustom);
        EXPECT_EQ(s.rt().cursor_shown(), g().notfound.MouseIcon.get());
        EXPECT_NE(g().notfound.MouseIcon, nullptr);
        click_box(253, 90);
    });
    EXPECT_TRUE(shown_during);
    EXPECT_FALSE(g().notfound.is_shown());
    EXPECT_EQ(g().input_ready, 1);
    EXPECT_EQ(g().screen_kind, "mainmenu");
    EXPECT_EQ(g().history_count, history);
    EXPECT_FALSE(g().main.timer_exit.Enabled());
    EXPECT_EQ(g().pointer_x, 253);  // window pixels until the next move over the main window
    s.advance(2.0);
    EXPECT_FALSE(s.rt().loop().quit_requested());
    EXPECT_EQ(g().screen_kind, "mainmenu");
}

TEST_F(Commands, LeavingBlocksInputAndTheExitTimerStartsTheClosingShowOneSecondLater) {
    answer_box([&] {
        s.screenshot("exit_question");
        click_box(174, 99);  // the leave zone's far corner
    });
    s.click((g().main.lbl_uscita.Left - g().stage_left) / 15 + 3, 466);
    EXPECT_FALSE(g().notfound.is_shown());
    EXPECT_EQ(g().input_ready, 0);
    EXPECT_TRUE(g().main.timer_exit.Enabled());
    EXPECT_EQ(g().main.timer_exit.Interval(), 1000);
    EXPECT_EQ(g().main.MousePointer, platform::kPointerDefault);
    // Input stays blocked during the second; then the program is marked as closing and ends.
    s.click(480, 148);
    s.advance(0.8);
    EXPECT_EQ(g().input_ready, 0);
    EXPECT_EQ(g().screen_kind, "mainmenu");
    EXPECT_NE(g().current_code, -1);
    EXPECT_FALSE(s.rt().loop().quit_requested());
    s.advance(0.3);
    EXPECT_EQ(g().current_code, -1);
    EXPECT_EQ(g().screen_kind, "slide_noaudio");
    EXPECT_FALSE(s.rt().loop().quit_requested());
    // After its slides (4.5 s from its first slide's build) and the fade, the program ends.
    s.advance(8.0);
    EXPECT_TRUE(s.rt().loop().quit_requested())
        << g().screen_kind << " timer " << g().main.timer_slide.Enabled() << " row " << g().Data1.position()
        << " pending " << g().build_pending << " ready " << g().input_ready;
}

TEST_F(Commands, TheSearchMessagesHaveOneCloseButtonAndAPictureEach) {
    for (int16_t kind : {2, 3, 0}) {
        SCOPED_TRACE(kind);
        g().message_box_kind = kind;
        g().input_ready = 0;
        answer_box([&] {
            click_box(120, 90);  // the exit question's leave zone: nothing here
            click_box(250, 90);  // just right of the close button
            EXPECT_TRUE(g().notfound.is_shown());
            click_box(249, 81);
        });
        show_message_box(g());
        EXPECT_FALSE(g().notfound.is_shown());
        EXPECT_EQ(g().input_ready, 1);
        EXPECT_FALSE(g().main.timer_exit.Enabled());
        const std::string expected = kind == 2 ? "notfound.bmp" : "completa.bmp";
        ASSERT_NE(g().notfound.Picture, nullptr);
        EXPECT_TRUE(g().notfound.Picture->source.ends_with("utility\\" + expected)) << g().notfound.Picture->source;
    }
}

// On a larger display the box is centred on the screen, not on the stage, and its zones stay the same.
class CommandsOnALargeScreen : public Commands {
protected:
    static platform::RuntimeOptions large() {
        platform::RuntimeOptions o = harness::Scenario::headless();
        o.screen_width = 1024;
        o.screen_height = 768;
        return o;
    }
    CommandsOnALargeScreen() : Commands(large()) {}
};

TEST_F(CommandsOnALargeScreen, TheBoxIsCentredOnTheScreen) {
    ASSERT_EQ(g().screen_kind, "mainmenu");
    answer_exit_question([&] {
        EXPECT_EQ(g().notfound.Left, (1024 * 15 - 432 * 15) / 2);
        EXPECT_EQ(g().notfound.Top, (768 * 15 - 119 * 15) / 2);
        EXPECT_EQ(g().notfound.Width, 432 * 15);
        EXPECT_EQ(g().notfound.Height, 119 * 15);
        click_box(321, 99);  // stay, at the far corner
    });
    EXPECT_FALSE(g().notfound.is_shown());
    EXPECT_EQ(g().input_ready, 1);
}

}  // namespace
