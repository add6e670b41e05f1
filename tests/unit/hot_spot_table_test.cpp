#include <gtest/gtest.h>

#include <vector>

#include "app/wired_guide.h"
#include "db_fixture.h"
#include "menus/hot_spots.h"

namespace {

platform::RuntimeOptions headless() {
    platform::RuntimeOptions o;
    o.headless = true;
    return o;
}

// Screens: 1 (top, parent 0) > 11 > 111 > 1111, a chain four levels deep.
// Each level carries a strip in its table; 1111 has two own spots, one of them
// the same rectangle as its parent's strip.
const char* kRows =
    "insert into hotspot_menu values (1111, 5001, 10, 10, 20, 20);"
    "insert into hotspot_menu values (1111, 5002, 100, 100, 0, 30);"
    "insert into hotspot_menu_padre values (111, 6001, 10, 10, 20, 20);"
    "insert into hotspot_menu_nonno values (11, 7001, 200, 10, 20, 20);"
    "insert into hotspot_menu_bisnonno values (1, 8001, 300, 10, 20, 20);"
    "insert into hotspot_menu values (0, 9001, 556, 12, 68, 68);"
    "insert into hotspot_menu_padre values (0, 9999, 0, 0, 640, 480);";

struct HotSpotTable : ::testing::Test {
    TempDir dir;
    platform::Runtime rt{headless()};
    WiredGuide g{rt};

    void SetUp() override {
        std::string db = dir.file("t.mdb");
        ASSERT_TRUE(make_fixture_db(db, kRows));
        ASSERT_NO_FATAL_FAILURE(open_record_sets(g, db));
        struct {
            int32_t code, parent;
        } screens[] = {{1, 0}, {11, 1}, {111, 11}, {1111, 111}};
        int i = 0;
        for (auto s : screens) {
            g.screen_table[i].codice = s.code;
            g.screen_table[i].padre = s.parent;
            ++i;
        }
    }

    void show(int32_t code) {
        g.current_code = code;
        for (int i = 0; i < kScreenRows; ++i)
            if (g.screen_table[i].codice == code) g.current_row = i;
    }

    std::vector<int32_t> targets() const {
        std::vector<int32_t> t;
        for (int i = 1; i <= g.hot_spot_count; ++i) t.push_back(g.hot_spot_table[i].salto);
        return t;
    }
};

}  // namespace

TEST_F(HotSpotTable, ADeepScreenGathersItsOwnSpotsThenEachAncestorsStrip) {
    show(1111);
    load_hot_spot_table(g);
    EXPECT_EQ(targets(), (std::vector<int32_t>{5001, 5002, 6001, 7001, 8001}));
    // x2 = x + l, y2 = y + a.
    const HotSpot& own = g.hot_spot_table[1];
    EXPECT_EQ(own.x1, 10);
    EXPECT_EQ(own.y1, 10);
    EXPECT_EQ(own.x2, 30);
    EXPECT_EQ(own.y2, 30);
    // Afterwards the walk leaves the great-grandparent's code and its row.
    EXPECT_EQ(g.hovered_target, 1);
    EXPECT_EQ(g.target_row, 0);
}

TEST_F(HotSpotTable, ATopLevelMenuReadsNoParentTableAndACodeWithoutRowEndsTheWalk) {
    show(1);
    load_hot_spot_table(g);
    // Parent code 0 reads no table. The walk goes on from the row of code 0:
    // here the first unused row of the table, whose parent is 0 as well.
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(g.hovered_target, 0);
    EXPECT_EQ(g.target_row, 4);

    // A parent that has no row ends the walk at once.
    g.screen_table[1].padre = 4242;
    show(11);
    load_hot_spot_table(g);
    EXPECT_TRUE(targets().empty());
    EXPECT_EQ(g.hovered_target, 4242);
    EXPECT_EQ(g.target_row, -1);
}

TEST_F(HotSpotTable, TheMainMenuKeepsOnlyItsOwnSpotsWhateverWasShownBefore) {
    show(1111);
    load_hot_spot_table(g);
    g.hovered_target = 77, g.target_row = 3;
    g.current_code = 0;  // the main menu keeps current_row of the screen before it
    load_hot_spot_table(g);
    EXPECT_EQ(targets(), (std::vector<int32_t>{9001}));
    EXPECT_EQ(g.hovered_target, 77);
    EXPECT_EQ(g.target_row, 3);
}

TEST_F(HotSpotTable, TheTableHoldsFortySpotsAndSkipsTheRest) {
    std::string sql;
    for (int i = 0; i < 45; ++i)
        sql += "insert into hotspot_menu values (11, " + std::to_string(100 + i) + ", 1, 1, 5, 5);";
    sql += "insert into hotspot_menu values (11, 555, NULL, 1, 5, 5);";
    TempDir other;
    std::string db = other.file("many.mdb");
    ASSERT_TRUE(make_fixture_db(db, sql));
    g.Data1.Close();
    g.Data1.DatabaseName = db;
    ASSERT_TRUE(g.Data1.Open());
    show(11);
    load_hot_spot_table(g);
    EXPECT_EQ(g.hot_spot_count, kHotSpotCapacity);
    EXPECT_EQ(g.hot_spot_table[kHotSpotCapacity].salto, 139);
}
