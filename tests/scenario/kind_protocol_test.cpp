// The protocol every screen kind keeps, over the kinds the screen opener opens
// on the demo: a screen of the kind opens, and while its background comes in,
// or while its build waits, the user opens another screen. The second is on
// show, complete (built, input let through) and nothing the first showed is
// left over it: the controls on show are those of the second screen opened
// after the first had finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/dispatch_tables.h"
#include "engine/screen_kinds.h"
#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_video_screens.h"
#include "platform/log.h"

namespace {

// The text card that every case opens second.
constexpr int kSecondCode = 101;

struct KindCase {
    std::string kind;
    int code = 0;  // a row whose layout key the opener routes to the kind; 0: no row found
    int row = 0;
    std::string sql;  // what a copy of the demo changes to have that row; empty: the demo has it
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.kind << " on code " << c.code << (c.sql.empty() ? "" : " (" + c.sql + ")");
}

// The kinds of the opener's table (final, lead-in and alternative kinds), in the table's order.
std::vector<std::string> kinds_of_the_opener() {
    std::vector<std::string> kinds;
    for (const OpenerRow& r : opener_table())
        for (const std::string* kind : {&r.lead_in, &r.final_kind, &r.final_kind_win31, &r.final_kind_unvisited})
            if (!kind->empty() && std::find(kinds.begin(), kinds.end(), *kind) == kinds.end()) kinds.push_back(*kind);
    return kinds;
}

// Whether the opener's table routes `key` to `kind` (as its final, lead-in or alternative kind).
bool routes_to(const std::string& key, const std::string& kind) {
    for (const OpenerRow& r : opener_table()) {
        if (std::find(r.keys.begin(), r.keys.end(), key) == r.keys.end()) continue;
        return kind == r.lead_in || kind == r.final_kind || kind == r.final_kind_win31 ||
               kind == r.final_kind_unvisited;
    }
    return false;
}

// The rows the demo may lack: in a copy of the demo, a row whose pictures,
// texts and clips serve the kind takes a layout key that opens it.
struct StandIn {
    const char* kind;
    const char* key;
    int code;
};
const StandIn kStandIns[] = {
    // The card with a narrated clip beside its text, on the row of the card whose clip plays
    // under the music: the same page, clip and text.
    {kind::scheda_videoaudiotestoimg, layout::videoaudio_testo_img, demo::kVideoTextCode},
};

// The case of a kind of the opener: a row of the demo whose layout key the
// opener routes to it, else a stand-in row in a copy. A kind with neither
// still has its case (one for each kind of the opener's table, listed without
// the demo at hand), which fails.
KindCase case_of(const std::string& kind) {
    const harness::Rows rows =
        harness::query(harness::demo_title_dir(), "select codice, tipo from struttura order by rowid");
    auto row_of = [&](int code) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (std::stoi(rows[i].at("codice")) == code) return int(i);
        return -1;
    };
    KindCase c{kind, 0, 0, {}};
    for (size_t i = 0; i < rows.size() && c.code == 0; ++i)
        if (routes_to(rows[i].at("tipo"), kind)) c.code = std::stoi(rows[i].at("codice")), c.row = int(i);
    for (const StandIn& in : kStandIns) {
        if (c.code != 0 || kind != in.kind || !routes_to(in.key, kind) || row_of(in.code) < 0) continue;
        c.code = in.code, c.row = row_of(in.code);
        c.sql = "update struttura set tipo='" + std::string(in.key) + "' where codice=" + std::to_string(in.code);
    }
    return c;
}

// The title a case runs on: the demo, or a copy with its stand-in row.
std::string title_of(const KindCase& c) {
    if (c.sql.empty()) return harness::demo_title_dir();
    const std::string dir = harness::copy_of_demo_title();
    EXPECT_EQ(harness::run_sql(dir, c.sql), "");
    return dir;
}

// The controls of the main window on show, by name and index.
std::set<std::string> controls_on_show(const platform::Control& c) {
    std::set<std::string> names;
    for (const platform::Control* child : c.children()) {
        if (child->shown())
            names.insert(child->Name + (child->Index >= 0 ? "(" + std::to_string(child->Index) + ")" : ""));
        const std::set<std::string> inner = controls_on_show(*child);
        names.insert(inner.begin(), inner.end());
    }
    return names;
}

enum class Interrupt { NoFirstScreen, None, DuringTransition, DuringBuild };

bool card_ready(const Guide& g) {
    return g.current_code == kSecondCode && g.screen_kind == kind::scheda_testoimg && g.input_ready == 1 &&
           g.build_pending == 0;
}

// Opens the kind of the case on the main menu, then the text card: after the
// first screen has finished, during its background's transition or at its
// build's first pause. Returns the controls on show once the card is ready.
std::set<std::string> open_then_card(const KindCase& c, Interrupt when) {
    harness::Scenario s(title_of(c));
    Guide& g = s.g();
    s.start();
    s.advance(1.0);
    bool opened_in_build = false, posted = false;
    if (when == Interrupt::DuringBuild && g.screen_kinds[c.kind].build) {
        // The card opens at the build's first pause (or right after a build that has none).
        ScreenKind& record = g.screen_kinds[c.kind];
        auto build = record.build;
        record.build = [build, &opened_in_build, &posted](Guide& gg) {
            // Once: the card may be of the same kind (and the engine calls a copy of the routine).
            if (!posted)
                gg.rt.loop().post([&gg, &opened_in_build] {
                    opened_in_build = true;
                    jump_to_code(gg, kSecondCode);
                });
            posted = true;
            if (build) build(gg);
        };
    }
    if (when == Interrupt::NoFirstScreen) {
        EXPECT_TRUE(jump_to_code(g, kSecondCode));
    } else {
        g.current_code = c.code;
        g.current_row = c.row;
        EXPECT_TRUE(open_kind(g, c.kind));
    }
    if (when == Interrupt::DuringTransition) {
        // The background is coming in: nothing is built yet.
        s.advance(0.05);
        EXPECT_TRUE(jump_to_code(g, kSecondCode));
    } else if (when == Interrupt::DuringBuild) {
        // A first screen that does not build, or not here (a show without
        // slides goes straight on), has the card opened as after a finished one.
        s.advance(3.0);
        if (!opened_in_build) {
            EXPECT_TRUE(jump_to_code(g, kSecondCode));
        }
    } else if (when == Interrupt::None) {
        // The first screen finishes: built (a kind whose build is left out
        // never lets input through), or its show or clip running, or what
        // its clip leads to.
        s.advance(3.0);
        EXPECT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 8.0)) << "on show: " << g.screen_kind;
        EXPECT_TRUE(jump_to_code(g, kSecondCode));
    }
    EXPECT_TRUE(s.advance_until([&] { return card_ready(g); }, 15.0))
        << "on show: " << g.screen_kind << " code " << g.current_code << " input " << g.input_ready;
    s.advance(1.0);
    EXPECT_TRUE(card_ready(g)) << "on show: " << g.screen_kind << " code " << g.current_code;
    return controls_on_show(g.main);
}

class KindProtocol : public ::testing::TestWithParam<std::string> {};

TEST_P(KindProtocol, ASecondScreenOpenedDuringTheTransitionOrTheBuildIsCompleteAndUncovered) {
    const KindCase c = case_of(GetParam());
    SCOPED_TRACE(::testing::PrintToString(c));
    ASSERT_NE(c.code, 0) << "no row of the demo opens " << c.kind << ", and no stand-in row is given for it";
    {
        harness::Scenario s;
        const ScreenKind* record = find_screen_kind(s.g(), c.kind);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->open);
        // A kind that builds shows something, and closes it.
        if (record->build) {
            EXPECT_TRUE(record->close) << c.kind << " builds but has no close";
        }
    }
    // The card on its own, and the card once the first screen has finished.
    const std::set<std::string> card_alone = open_then_card(c, Interrupt::NoFirstScreen);
    const std::set<std::string> after_finished = open_then_card(c, Interrupt::None);
    ASSERT_FALSE(card_alone.empty());
    for (Interrupt when : {Interrupt::DuringTransition, Interrupt::DuringBuild}) {
        SCOPED_TRACE(when == Interrupt::DuringTransition ? "during the transition" : "during the build");
        const std::set<std::string> shown = open_then_card(c, when);
        // Complete: everything the card shows on its own is there.
        for (const std::string& name : card_alone) EXPECT_TRUE(shown.count(name)) << name << " missing";
        // Uncovered: nothing that the card does not show after the finished first screen either.
        for (const std::string& name : shown) EXPECT_TRUE(after_finished.count(name)) << name << " left on show";
    }
}

// With GUIDA_LOG=screens a title maker follows the flow: each open, build and close.
TEST(ScreensLog, NotesEachOpenBuildAndClose) {
    harness::Scenario s;
    platform::log::set_channels("screens");
    ::testing::internal::CaptureStderr();
    s.start();
    s.advance(1.0);
    ASSERT_TRUE(s.open_code(kSecondCode, 2.0));
    const std::string said = ::testing::internal::GetCapturedStderr();
    platform::log::set_channels("");
    const std::string expected =
        "guida [screens]: open mainmenu (code 0, row 0)\n"
        "guida [screens]: close sigla_cd_video\n"
        "guida [screens]: build mainmenu (code 0)\n"
        "guida [screens]: open scheda_testoimg (code 101, row 1)\n"
        "guida [screens]: close mainmenu\n"
        "guida [screens]: build scheda_testoimg (code 101)\n";
    ASSERT_GE(said.size(), expected.size()) << said;
    EXPECT_EQ(said.substr(said.size() - expected.size()), expected) << said;
}

INSTANTIATE_TEST_SUITE_P(OpenerKinds, KindProtocol, ::testing::ValuesIn(kinds_of_the_opener()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
