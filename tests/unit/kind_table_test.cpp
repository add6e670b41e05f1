// The table of the screen kinds: every layout key of the opener, the kind it
// opens (and the lead-in before it) and the file that registers that kind.
// Printed on every run, so that a newcomer sees where a screen lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/wired_guide.h"
#include "engine/dispatch_tables.h"
#include "engine/screen_kinds.h"
#include "harness/recording_desktop.h"

namespace {

class KindTable : public ::testing::Test {
protected:
    harness::RecordingDesktop desktop;
    platform::Runtime rt{{.headless = true, .desktop = &desktop}};
    WiredGuide g{rt};

    // "kind (file)", or "kind (NO RECORD)" when nobody registers it.
    std::string kind_and_owner(const std::string& kind) const {
        const ScreenKind* record = find_screen_kind(g, kind);
        return kind + " (" + (record && record->open ? record->owner : std::string("NO RECORD")) + ")";
    }
};

TEST_F(KindTable, EveryLayoutKeyOpensAKindThatHasARecord) {
    std::ostringstream table;
    std::vector<std::string> missing;
    auto note = [&](const std::string& kind, const std::string& where) {
        const ScreenKind* record = find_screen_kind(g, kind);
        if (!kind.empty() && (!record || !record->open)) missing.push_back(kind + " (" + where + ")");
    };
    table << std::left << std::setw(46) << "layout key" << std::setw(56) << "kind (file)"
          << "lead-in, other kinds\n";
    for (const OpenerRow& row : opener_table()) {
        std::string others;
        if (!row.lead_in.empty()) others += "after " + kind_and_owner(row.lead_in);
        if (!row.final_kind_win31.empty()) others += " win 31: " + kind_and_owner(row.final_kind_win31);
        if (!row.final_kind_unvisited.empty()) others += " unvisited: " + kind_and_owner(row.final_kind_unvisited);
        for (const std::string& key : row.keys) {
            table << std::setw(46) << ('"' + key + '"') << std::setw(56) << kind_and_owner(row.final_kind) << others
                  << "\n";
            note(row.final_kind, "opened by \"" + key + "\"");
            note(row.lead_in, "lead-in of \"" + key + "\"");
            note(row.final_kind_win31, "\"" + key + "\" with win 31");
            note(row.final_kind_unvisited, "\"" + key + "\" unvisited");
        }
    }
    std::cout << table.str();

    // Every kind that the rest of the routing data names has its record too.
    for (const LeadInRoute& r : lead_in_routes()) note(r.opens, "after a lead-in");
    const EngineRoutes& e = engine_routes();
    for (const std::string* k : {&e.main_menu, &e.world_map, &e.index, &e.music_choice}) note(*k, "an engine command");
    // A kind that builds shows something, so it closes too.
    for (const auto& [kind, record] : g.screen_kinds)
        if (record.build && !record.close) missing.push_back(kind + " (builds but has no close routine)");
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    EXPECT_TRUE(missing.empty()) << "kinds without a record or routine:\n  " << testing::PrintToString(missing);
}

// A clip that a click or its end moves on from shows the pointer its form
// over it, and a kind that gives the pointer a form over its clip says where
// the clip leads: the two entries come together. A route that holds every
// key ends the kind's routes (any after it would never act).
TEST_F(KindTable, AKindWithClipRoutesAnswersThePointerOverItsClipAndTheReverse) {
    std::vector<std::string> faults;
    for (const auto& [kind, record] : g.screen_kinds) {
        if (record.video_routes.empty() != !record.clip_hover)
            faults.push_back(kind + (record.clip_hover ? " (a pointer over its clip, no routes)"
                                                       : " (routes, no pointer over its clip)"));
        for (size_t i = 0; i + 1 < record.video_routes.size(); ++i)
            if (record.video_routes[i].keys.empty()) faults.push_back(kind + " (a route after one for every key)");
    }
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

}  // namespace
