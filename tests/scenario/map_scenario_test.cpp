#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "demo_pictures.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "harness/scenario.h"

// The demo's map 300 "Carta d'Italia": five areas in "italia_sfd.hsp", rows of
// regioni for areas 1 to 3 (targets 301 to 303); areas 4 and 5 have none.

namespace {

std::string file_of(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// A stage point inside area `hid` of the map on show, away from its edge.
std::pair<int, int> point_in_area(const Guide& g, int hid) {
    for (const demo::MapRegion& r : demo::demo_map_regions()) {
        if (r.hid != hid) continue;
        for (int y = r.y + 2; y < r.y + r.a - 2; ++y)
            for (int x = r.x + 2; x < r.x + r.l - 2; ++x) {
                bool inside = true;
                for (int dy = -2; dy <= 2 && inside; ++dy)
                    for (int dx = -2; dx <= 2 && inside; ++dx)
                        inside = g.main.sfondo.hot_spot_at(x + dx, y + dy) == hid;
                if (inside) return {x, y};
            }
    }
    ADD_FAILURE() << "no point inside area " << hid;
    return {0, 0};
}

// A stage point of the map that lies in no area and outside every roll-over window.
std::pair<int, int> point_outside_areas(const Guide& g) {
    for (int y = 100; y < 460; y += 5)
        for (int x = 20; x < 620; x += 5) {
            if (g.main.sfondo.hot_spot_at(x, y) >= 0) continue;
            bool clear = true;
            for (const demo::MapRegion& r : demo::demo_map_regions())
                clear = clear && !(x >= r.x - 5 && x < r.x + r.l + 5 && y >= r.y - 5 && y < r.y + r.a + 5) &&
                        !(x >= r.dida_x - 5 && x < r.dida_x + r.dida_l + 5 && y >= r.dida_y - 5 &&
                          y < r.dida_y + r.dida_a + 5);
            if (clear) return {x, y};
        }
    ADD_FAILURE() << "no point outside the areas";
    return {0, 0};
}

struct Region {
    int32_t salto;
    int16_t x_sfd, y_sfd, x_roll, y_roll, l_roll, a_roll;
};
std::optional<Region> region_row(Guide& g, int hid) {
    for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext())
        if (g.Data1.Fields("hid").int16() == hid) {
            auto f = [&](const char* n) { return g.Data1.Fields(n).int16(); };
            return Region{g.Data1.Fields("salto").int32(),
                          f("x_sfd"),
                          f("y_sfd"),
                          f("x_roll"),
                          f("y_roll"),
                          f("l_roll"),
                          f("a_roll")};
        }
    return std::nullopt;
}

void open_map(harness::Scenario& s) {
    s.start();
    s.advance(1.0);
    ASSERT_TRUE(jump_to_code(s.g(), 300));
    s.advance(1.0);
}

}  // namespace

TEST(MapScenario, TheMapOpensWithItsHotSpotMapAndRegions) {
    harness::Scenario s;
    open_map(s);
    Guide& g = s.g();
    EXPECT_EQ(g.screen_kind, "mappa");
    EXPECT_EQ(g.current_code, 300);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.hovered_hotspot_id, -1);
    ASSERT_GE(g.current_row, 0);
    EXPECT_EQ(g.screen_table[g.current_row].visited, 1);
    EXPECT_EQ(file_of(g.background_path), "italia_sfd.bmp");

    platform::ImageBox& sfondo = g.main.sfondo;
    EXPECT_TRUE(sfondo.Visible);
    EXPECT_TRUE(sfondo.HotSpotsEnabled);
    EXPECT_EQ(file_of(sfondo.HotSpotFile()), "italia_sfd.hsp");
    EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), "italia_rol1.bmp");
    EXPECT_EQ(file_of(g.main.fx_roll2.FileName()), "italia_rol2.bmp");
    EXPECT_EQ(g.main.fx_roll1.DrawMode, 0);
    EXPECT_EQ(g.main.fx_roll2.DrawMode, 0);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    int rows = 0;
    for (g.Data1.MoveFirst(); !g.Data1.Eof(); g.Data1.MoveNext()) ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(s.desktop().messages_shown.empty());
}

TEST(MapScenario, ARegionLightsUnderThePointerAndItsClickOpensItsTarget) {
    harness::Scenario s;
    open_map(s);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mappa");
    platform::ImageBox& roll1 = g.main.fx_roll1;
    platform::ImageBox& roll2 = g.main.fx_roll2;
    const auto region = region_row(g, 2);
    ASSERT_TRUE(region);

    // The first move over an area lights its region: both windows at their places.
    const auto [x, y] = point_in_area(g, 2);
    s.move(x, y);
    EXPECT_EQ(g.pointer_x, x);
    EXPECT_EQ(g.pointer_y, y);
    EXPECT_EQ(g.hovered_hotspot_id, 2);
    EXPECT_EQ(g.hovered_target, region->salto);
    ASSERT_TRUE(roll1.Visible);
    EXPECT_TRUE(roll2.Visible);
    EXPECT_EQ(roll1.SourceX, region->x_roll);
    EXPECT_EQ(roll1.SourceY, region->y_roll);
    EXPECT_EQ(roll1.Width, region->l_roll * 15);
    EXPECT_EQ(roll1.Height, region->a_roll * 15);
    EXPECT_EQ(roll1.Left, g.stage_left + region->x_sfd * 15);
    EXPECT_EQ(roll1.Top, g.stage_top + region->y_sfd * 15);
    s.screenshot("map_region_lit");

    // The lit roll-over now takes the moves over the region: the hand.
    s.move(x + 1, y);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_EQ(g.hovered_hotspot_id, 2);

    // Off every area: the roll-overs go and nothing is remembered.
    const auto [ox, oy] = point_outside_areas(g);
    s.move(ox, oy);
    EXPECT_FALSE(roll1.Visible);
    EXPECT_FALSE(roll2.Visible);
    EXPECT_EQ(g.hovered_hotspot_id, -1);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);

    // An area without a regioni row lights nothing.
    const auto [nx, ny] = point_in_area(g, 5);
    s.move(nx, ny);
    EXPECT_FALSE(roll1.Visible);
    EXPECT_EQ(g.hovered_hotspot_id, -1);
    EXPECT_EQ(g.hovered_target, -1);

    // Back on the region, a click opens its target and the map leaves sfondo bare.
    s.move(x, y);
    ASSERT_TRUE(roll1.Visible);
    s.click(x, y);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, region->salto);
    EXPECT_NE(g.screen_kind, "mappa");
    EXPECT_EQ(g.main.sfondo.HotSpotFile(), "");
    EXPECT_FALSE(g.main.sfondo.HotSpotsEnabled);
    EXPECT_EQ(g.main.fx_roll1.DrawMode, 1);

    // Back: the map attaches its hot-spot map again and a move lights the region anew.
    ASSERT_TRUE(back_step(g));
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "mappa");
    EXPECT_EQ(file_of(g.main.sfondo.HotSpotFile()), "italia_sfd.hsp");
    EXPECT_EQ(g.hovered_hotspot_id, -1);
    s.move(x, y);
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.hovered_target, region->salto);
    EXPECT_TRUE(s.desktop().messages_shown.empty());
}

// A region's name, drawn as a button, lights the region under the pointer and opens it on a click,
// the lit name on show.
TEST(MapScenario, ARegionsNameLightsItAndItsClickOpensTheRegion) {
    harness::Scenario s;
    open_map(s);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mappa");
    for (const demo::MapRegion& r : demo::demo_map_regions()) {
        if (r.target == 0) continue;
        SCOPED_TRACE(r.name);
        const int x = r.dida_x + r.dida_l / 2, y = r.dida_y + r.dida_a / 2;
        s.move(x - 1, y);
        s.move(x, y);
        EXPECT_EQ(g.hovered_hotspot_id, r.hid);
        EXPECT_TRUE(g.main.fx_roll2.Visible);
        EXPECT_EQ(s.control_at({x, y}), &g.main.fx_roll2);
        s.click(x, y);
        s.advance(1.0);
        EXPECT_EQ(g.current_code, r.target);
        ASSERT_TRUE(back_step(g));
        s.advance(1.0);
        ASSERT_EQ(g.screen_kind, "mappa");
    }
}

// Only the layout "mappa_rollunico" itself has a single sheet and no name window; the
// map after a narrated lead-in of that name has both sheets, as any other map.
TEST(MapScenario, OnlyTheSingleSheetLayoutItselfShowsNoNameWindow) {
    struct Case {
        const char* tipo;
        const char *sheet1, *sheet2;
        bool name_window;
    } cases[] = {
        {"mappa_rollunico", "italia_rol.bmp", "", false},
        {"slideaudio+mappa_rollunico", "italia_rol1.bmp", "italia_rol2.bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        harness::Scenario s;
        s.start();
        s.advance(1.0);
        Guide& g = s.g();
        const int16_t row = find_screen_row(g, 300);
        ASSERT_GE(row, 0);
        g.screen_table[row].tipo = c.tipo;
        // The map itself, as the end of its lead-in opens it.
        g.current_code = 300;
        g.current_row = row;
        ASSERT_TRUE(open_kind(g, kind::mappa));
        s.advance(1.0);
        ASSERT_EQ(g.screen_kind, "mappa");
        EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), c.sheet1);
        EXPECT_EQ(file_of(g.main.fx_roll2.FileName()), c.sheet2);

        const auto [x, y] = point_in_area(g, 1);
        s.move(x, y);
        EXPECT_TRUE(g.main.fx_roll1.Visible);
        EXPECT_EQ(g.main.fx_roll2.Visible, c.name_window);
        EXPECT_EQ(g.hovered_hotspot_id, 1);
    }
}
