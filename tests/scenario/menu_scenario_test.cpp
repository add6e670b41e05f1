/*
 * Runs the demo title through a scenario harness and reads the Guide state after each step. The
 * first test jumps from the main menu to chapter 100 and checks the menu screen that gets built:
 * its background, item codes, hidden roll-over sheet and readiness for input. A back step then
 * rebuilds the main menu from its own pictures with an empty history. The second test starts
 * straight on chapter 200 and checks the same build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/history.h"
#include "engine/screen_opener.h"
#include "harness/scenario.h"

namespace {

// Keeps the text after the last slash or backslash. With neither, npos + 1 wraps to 0 and the
// whole path comes back.
std::string file_of(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

}  // namespace

TEST(MenuScenario, AChapterOfTheMainMenuOpensAsItsMenuAndBackReturns) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");

    ASSERT_TRUE(jump_to_code(g, 100));
    // Simulated time lets the jump's build finish before the checks.
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(g.current_code, 100);
    ASSERT_GE(g.current_row, 0);
    EXPECT_EQ(g.screen_table[g.current_row].codice, 100);
    EXPECT_EQ(file_of(g.background_path), "citta_sfd.bmp");
    EXPECT_TRUE(s.desktop().messages_shown.empty());
    // The chapter's cards are its items; the roll-over sheet waits hidden for the pointer.
    std::vector<int32_t> items;
    // Walks Data1 from first row to Eof, collecting each row's "salto", the code that item opens.
    for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext()) items.push_back(g.Data1.Fields("salto").int32());
    EXPECT_EQ(items, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), "citta_rol.bmp");
    EXPECT_GT(g.main.fx_roll1.PictureWidth(), 0);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.screen_table[g.current_row].visited, 1);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_LT(g.hovered_target, 1);  // nothing remembered: the hot-spot loader's last probe, the main menu
    s.screenshot("menu_citta");

    // Back: the main menu again, built on its own items.
    ASSERT_TRUE(back_step(g));
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.current_code, 0);
    EXPECT_EQ(file_of(g.background_path), "men_sfd.bmp");
    EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), "men_rol.bmp");
    EXPECT_EQ(g.input_ready, 1);
    // The back step leaves no history entry behind.
    EXPECT_EQ(g.history_count, 0);
}

TEST(MenuScenario, BothChaptersOpenFromTheirMenuRows) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(200, 1.0));
    Guide& g = s.g();
    EXPECT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(file_of(g.background_path), "sud_sfd.bmp");
    EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), "sud_rol.bmp");
    EXPECT_EQ(g.Data1.Fields("salto").int32(), 201);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(s.desktop().messages_shown.empty());
}
