/*
 * Scenario tests of the cursor setters, which load a cursor file only when the requested kind
 * differs from `loaded_cursor_kind`. Each load is counted through the desktop's
 * `cursor_files_loaded` log. The tests cover three things: repeated switches between kinds, a
 * message box whose own `MouseIcon` stays while the loaded file goes to the main window, and a
 * corrupt file that leaves the default pointer without blocking later kinds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/cursors.h"
#include "harness/scenario.h"

namespace {
int loads_of(const harness::Scenario& s, const std::string& file) {
    const auto& v = const_cast<harness::Scenario&>(s).desktop().cursor_files_loaded;
    return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const std::string& p) {
        return p.size() >= file.size() && p.compare(p.size() - file.size(), file.size(), file) == 0 &&
               (p.size() == file.size() || p[p.size() - file.size() - 1] == '\\');
    }));
}
}  // namespace

TEST(CursorScenario, AFileIsLoadedOnlyWhenTheKindChanges) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    // Emptying the log and zeroing the loaded kind makes the first hand call load its file.
    s.desktop().cursor_files_loaded.clear();
    g.loaded_cursor_kind = 0;

    set_cursor_hand(g, g.main);
    set_cursor_default(g, g.main);
    // Default leaves `loaded_cursor_kind` at the hand's kind, so this call reloads nothing and the
    // count stays 1.
    set_cursor_hand(g, g.main);
    EXPECT_EQ(loads_of(s, "indica.cur"), 1);
    EXPECT_EQ(g.cursor_kind, 1);
    ASSERT_NE(s.rt().cursor_shown(), nullptr);
    EXPECT_EQ(s.rt().cursor_shown()->hot_x, 11);  // read from the file's header

    set_cursor_lens(g, g.main);
    set_cursor_hand(g, g.main);
    // Lens replaced the loaded kind, so hand loads again.
    EXPECT_EQ(loads_of(s, "indica.cur"), 2);
    EXPECT_EQ(loads_of(s, "lente.cur"), 1);

    set_cursor_default(g, g.main);
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_EQ(g.loaded_cursor_kind, 1);
    EXPECT_EQ(s.rt().cursor_shown(), nullptr);

    set_cursor_text(g, g.main);
    set_cursor_lens_alt(g, g.main);
    EXPECT_EQ(loads_of(s, "testo.cur"), 1);
    EXPECT_EQ(loads_of(s, "lente1.cur"), 1);
}

TEST(CursorScenario, TheMessageBoxKeepsItsOwnPictureWhileTheFileGoesToTheMainWindow) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    g.loaded_cursor_kind = 0;
    g.main.MouseIcon = nullptr;
    platform::Cursor own = platform::load_cursor(g.media_root + "utility\\lente.cur");
    g.notfound.MouseIcon = own;
    set_cursor_hand(g, g.notfound);
    EXPECT_EQ(g.notfound.MouseIcon, own);
    ASSERT_NE(g.main.MouseIcon, nullptr);
    EXPECT_NE(g.main.MouseIcon->source.find("indica.cur"), std::string::npos);
    EXPECT_EQ(g.notfound.MousePointer, platform::kPointerCustom);
}

TEST(CursorScenario, AMissingOrCorruptCursorFileLeavesTheDefaultPointer) {
    std::string dir = harness::copy_of_demo_title();
    harness::replace_file(dir + "/media/utility/lente.cur", "not a cursor");
    harness::Scenario s(dir);
    s.start();
    Guide& g = s.g();
    set_cursor_lens(g, g.main);
    // The kind is recorded even though the file failed to load.
    EXPECT_EQ(g.cursor_kind, 2);
    EXPECT_EQ(s.rt().cursor_shown(), nullptr);
    set_cursor_hand(g, g.main);
    EXPECT_NE(s.rt().cursor_shown(), nullptr);
}
