#include "engine/screen_kinds.h"

#include "engine/history.h"
#include "engine/window_click.h"
#include "unit/engine_fixture.h"

using engine_test::EngineFixture;

namespace {

class ScreenKinds : public EngineFixture {
protected:
    ScreenKinds() : EngineFixture("screen-kinds") {
        row(1, 10, "menurighe");
        row(2, 20, "testo+img");
    }

    void on_show(const std::string& kind, int32_t code, int32_t row_index) {
        g.screen_kind = kind;
        g.current_code = code;
        g.current_row = row_index;
        g.input_ready = 1;
        g.pointer_x = 300;
        g.pointer_y = 200;
        g.hot_spot_count = 0;
    }

    // Hooks of a kind "future" that record what the engine asks of them.
    ScreenKindHooks recording_hooks(const std::string& tag) {
        return {.save_history = [](Guide& gg, HistoryEntry& e) { e.code = gg.current_code; },
                .restore_history =
                    [this, tag](Guide& gg, const HistoryEntry& e) {
                        calls.push_back(tag + ":restore");
                        gg.current_code = e.code;
                        return true;
                    },
                .window_click = [this, tag](Guide&) { calls.push_back(tag + ":click"); }};
    }
};

// A subsystem may set a kind's hooks before its screen is built, and the
// routines registered later (or again) leave them as they are; hooks set
// again leave the routines as they are.
TEST_F(ScreenKinds, HooksAndRoutinesAreSetApartAndNeitherReplacesTheOther) {
    set_kind_hooks(g, "future", recording_hooks("first"));
    EXPECT_FALSE(can_open_kind(g, "future"));

    // Not built: the screen is recorded and clicked as its hooks say, but a
    // back step to it opens nothing (the entry is used up).
    on_show("future", 20, 2);
    main_form::Form_Click(g);
    push_history(g);
    on_show("menu", 10, 1);
    EXPECT_FALSE(back_step(g));
    EXPECT_EQ(calls, std::vector<std::string>{"first:click"});
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.current_code, 10);

    // Built later: the hooks are still there, and the back step opens it.
    recording_kind("future");
    EXPECT_NE(find_kind_hooks(g, "future"), nullptr);
    on_show("future", 20, 2);
    push_history(g);
    on_show("menu", 10, 1);
    calls.clear();
    EXPECT_TRUE(back_step(g));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:restore", "open:future"}));
    EXPECT_EQ(g.current_code, 20);

    // New hooks replace the old ones and keep the routines.
    set_kind_hooks(g, "future", recording_hooks("second"));
    EXPECT_TRUE(can_open_kind(g, "future"));
    calls.clear();
    main_form::Form_Click(g);
    EXPECT_EQ(calls, std::vector<std::string>{"second:click"});

    // Routines and hooks in one call replace both.
    register_screen_kind(g, "future", {}, {});
    EXPECT_FALSE(can_open_kind(g, "future"));
    calls.clear();
    main_form::Form_Click(g);
    push_history(g);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.history_count, 0);
}

// A kind without hooks gets the engine's defaults: it is not recorded and a
// click on the bare window does nothing.
TEST_F(ScreenKinds, AKindWithoutHooksIsNotRecordedAndIgnoresTheWindowClick) {
    recording_kind("plain");
    on_show("plain", 20, 2);
    EXPECT_EQ(find_kind_hooks(g, "plain"), nullptr);
    EXPECT_FALSE(hooks_on_show(g).window_click);
    push_history(g);
    main_form::Form_Click(g);
    EXPECT_EQ(g.history_count, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.screen_kind, "plain");
}

}  // namespace
