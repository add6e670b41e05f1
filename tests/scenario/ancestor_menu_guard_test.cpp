// The menu of an ancestor drawn behind a panorama, a video card and a text
// card: which pieces light under the pointer, what the parent's item does, and
// when leaving an item puts the screen's own item back.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"

namespace {

constexpr int kHand = 1, kDefault = 0;

// The four items given to the ancestor menu, all in one band of bare window:
// the screen's own item, its parent's, one whose second piece matches the
// own item's (its first does not) and one whose first piece matches (its
// second does not). Each piece's source y tells which item it shows.
struct Item {
    const char* what;
    int x;
    int y_roll, y2_roll;
};
constexpr int kItemY = 440, kItemW = 40, kItemH = 24;
constexpr Item kOwn{"own", 40, 100, 200}, kParent{"parent", 120, 110, 210}, kTwin{"second piece alike", 200, 120, 200},
    kAlike{"first piece alike", 280, 100, 230};

std::string item_row(int menu, int target, const Item& it) {
    auto n = [](int v) { return std::to_string(v); };
    return "insert into menu (codice_menu, salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, "
           "x2_roll, y2_roll, l2_roll, a2_roll, x2_menu, y2_menu) values (" +
           n(menu) + ", " + n(target) + ", " + n(it.x) + ", " + n(kItemY) + ", " + n(kItemW) + ", " + n(kItemH) +
           ", 0, " + n(it.y_roll) + ", 30, 10, " + n(it.x) + ", 20, 0, " + n(it.y2_roll) + ", 20, 10, " + n(it.x) +
           ", 34)";
}

struct Screen {
    const char* name;
    int code;
    const char* kind;
    bool parent_piece;  // the parent's item shows the third piece and leaves the two as they are
    bool both_pieces;   // leaving an item compares the first piece too
};

}  // namespace

TEST(AncestorMenuGuard, PiecesFollowThePointerAndComeBackAsEachScreenCompares) {
    const Screen screens[] = {
        {"panorama on its parent's menu", 701, "panorama", true, true},
        {"video card on its grandparent's menu", 9941, "scheda_video", true, false},
        {"text card on its grandparent's menu", 511, "scheda_testoimg", false, false},
    };
    for (const Screen& sc : screens) {
        SCOPED_TRACE(sc.name);
        const std::string dir = harness::copy_of_demo_title();
        const harness::Rows up =
            harness::query(dir,
                           "select s.padre as parent, p.padre as grandparent, s.tipo as tipo from struttura s "
                           "join struttura p on p.codice = s.padre where s.codice = " +
                               std::to_string(sc.code));
        ASSERT_EQ(up.size(), 1u);
        const int parent = std::stoi(up[0].at("parent"));
        const bool own_parent = up[0].at("tipo").find("menupadre") == std::string::npos;
        const int menu = own_parent ? parent : std::stoi(up[0].at("grandparent"));
        // Two targets that are neither the screen nor its parent.
        const int twin = 101, alike = 102;
        ASSERT_EQ(harness::run_sql(dir, "delete from menu where codice_menu=" + std::to_string(menu)), "");
        for (auto [target, item] :
             {std::pair{sc.code, kOwn}, std::pair{parent, kParent}, std::pair{twin, kTwin}, std::pair{alike, kAlike}})
            ASSERT_EQ(harness::run_sql(dir, item_row(menu, target, item)), "");

        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on(sc.code, 0.3));  // before the clip ends
        Guide& g = s.g();
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == sc.kind && g.input_ready == 1; }, 5.0))
            << g.screen_kind;
        platform::ImageBox &first = g.main.fx_roll1, &second = g.main.fx_roll2, &third = g.main.fx_roll3;
        auto at = [&](const Item& it) { return harness::Point{it.x + kItemW / 2, kItemY + kItemH / 2}; };
        const harness::Point bare{400, kItemY + kItemH / 2};
        auto shows = [&](const Item& one, const Item& two) {
            EXPECT_TRUE(first.Visible);
            EXPECT_TRUE(second.Visible);
            EXPECT_EQ(first.SourceY, one.y_roll) << "first piece shows " << one.what;
            EXPECT_EQ(second.SourceY, two.y2_roll) << "second piece shows " << two.what;
        };

        s.move(bare);
        EXPECT_EQ(g.hovered_target, -1);
        EXPECT_EQ(g.cursor_kind, kDefault);
        shows(kOwn, kOwn);

        // The parent's item.
        s.move(at(kParent));
        EXPECT_EQ(g.hovered_target, parent);
        EXPECT_EQ(g.cursor_kind, kHand);
        if (sc.parent_piece) {
            EXPECT_TRUE(third.Visible);
            shows(kOwn, kOwn);
        } else {
            EXPECT_FALSE(third.Visible);
            shows(kParent, kParent);
        }
        s.move(bare);
        EXPECT_FALSE(third.Visible);
        shows(kOwn, kOwn);

        if (sc.parent_piece) {
            // Straight from another item onto the parent's: the parent's piece
            // comes up and the two pieces keep the item met on the way; the
            // parent's piece takes the focus on the video card.
            for (const Item& from : {kTwin, kAlike}) {
                SCOPED_TRACE(from.what);
                s.move(at(from));
                shows(from, from);
                s.move(at(kParent));
                EXPECT_EQ(g.hovered_target, parent);
                EXPECT_TRUE(third.Visible);
                EXPECT_EQ(third.SourceY, kParent.y_roll) << "the third piece shows the parent's item";
                EXPECT_EQ(third.Left, g.stage_left + kParent.x * 15);
                shows(from, from);
                s.move(bare);
            }
            s.move(at(kParent));
            if (std::string(sc.kind) == "scheda_video") {
                EXPECT_EQ(s.rt().focus(), &third);
            }
            s.move(bare);
        }

        // An item whose second piece is the own item's: on leaving it the
        // screens that compare only the second piece keep it on show.
        s.move(at(kTwin));
        EXPECT_EQ(g.hovered_target, twin);
        shows(kTwin, kTwin);
        s.move(bare);
        EXPECT_EQ(g.hovered_target, -1);
        if (sc.both_pieces)
            shows(kOwn, kOwn);
        else
            shows(kTwin, kTwin);

        // An item whose first piece is the own item's: every screen puts the own item back.
        s.move(at(kAlike));
        EXPECT_EQ(g.hovered_target, alike);
        shows(kAlike, kAlike);
        s.move(bare);
        shows(kOwn, kOwn);

        if (std::string(sc.kind) == "scheda_video") {
            // While a menu still builds itself, a move gives the hand and changes nothing else.
            g.menu_intro_running = 1;
            s.move(at(kTwin));
            EXPECT_EQ(g.cursor_kind, kHand);
            EXPECT_EQ(g.hovered_target, -1);
            shows(kOwn, kOwn);
            g.menu_intro_running = 0;
            // Off the items no icon stays hovered.
            g.hovered_icon_order = 3;
            s.move(bare);
            EXPECT_EQ(g.hovered_icon_order, -1);
            EXPECT_EQ(g.cursor_kind, kDefault);
            // Straight from another item onto the parent's, a click opens the parent.
            s.move(at(kAlike));
            s.move(at(kParent));
            shows(kAlike, kAlike);
            s.click(at(kParent));
            EXPECT_TRUE(s.advance_until([&] { return g.current_code == parent && g.input_ready == 1; }, 3.0))
                << g.current_code;
        }
    }
}
