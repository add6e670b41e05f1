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

    // The record of a kind "future" whose hooks record what the engine asks of them.
    ScreenKind recording_record(const std::string& tag, bool with_open) {
        ScreenKind r{.save_history = [](Guide& gg, HistoryEntry& e) { e.code = gg.current_code; },
                     .restore_history =
                         [this, tag](Guide& gg, const HistoryEntry& e) {
                             calls.push_back(tag + ":restore");
                             gg.current_code = e.code;
                             return true;
                         },
                     .window_click = [this, tag](Guide&) { calls.push_back(tag + ":click"); }};
        if (with_open)
            r.open = [this](Guide& gg) {
                calls.push_back("open:future");
                gg.screen_kind = "future";
            };
        return r;
    }
};

// A kind is one record: registered again it is replaced whole, and the file
// that registered it is kept as its owner.
TEST_F(ScreenKinds, ARecordIsRegisteredAndReplacedWhole) {
    // Without an open routine the screen is recorded and clicked as its record
    // says, but a back step to it opens nothing (the entry is used up).
    register_screen_kind(g, "future", recording_record("first", false));
    EXPECT_FALSE(can_open_kind(g, "future"));
    on_show("future", 20, 2);
    main_form::Form_Click(g);
    push_history(g);
    on_show("menu", 10, 1);
    EXPECT_FALSE(back_step(g));
    EXPECT_EQ(calls, std::vector<std::string>{"first:click"});
    EXPECT_EQ(g.history_count, 0);
    EXPECT_EQ(g.current_code, 10);

    // With one, the back step restores and opens it.
    register_screen_kind(g, "future", recording_record("second", true));
    ASSERT_NE(find_screen_kind(g, "future"), nullptr);
    EXPECT_TRUE(find_screen_kind(g, "future")->owner.ends_with("screen_kinds_test.cpp"));
    on_show("future", 20, 2);
    push_history(g);
    on_show("menu", 10, 1);
    calls.clear();
    EXPECT_TRUE(back_step(g));
    EXPECT_EQ(calls, (std::vector<std::string>{"second:restore", "open:future"}));
    EXPECT_EQ(g.current_code, 20);

    // An empty record replaces routines and hooks alike.
    register_screen_kind(g, "future", {});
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
    EXPECT_FALSE(kind_on_show(g).window_click);
    EXPECT_FALSE(kind_on_show(g).save_history);
    push_history(g);
    main_form::Form_Click(g);
    EXPECT_EQ(g.history_count, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g.screen_kind, "plain");
}

}  // namespace
