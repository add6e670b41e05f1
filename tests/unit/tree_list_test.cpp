#include "platform/tree_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tree_file.h"
#include "unit/controls_fixture.h"

using namespace controls_test;
using platform::TreeFileRow;
using platform::TreeList;

namespace {

// A tree of 4 sections, each with 5 children, the second child with 3 grandchildren:
// 4 x (1 + 5 + 3) = 36 rows.
void fill_tree(TreeList& l) {
    for (int s = 0; s < 4; ++s) {
        l.AddItem("section " + std::to_string(s));
        l.set_ItemData(l.ListCount() - 1, 100 * (s + 1));
        for (int c = 0; c < 5; ++c) {
            l.AddItem("child " + std::to_string(c));
            l.set_ListLevel(l.ListCount() - 1, 1);
            l.set_ItemData(l.ListCount() - 1, 100 * (s + 1) + c + 1);
            if (c == 1)
                for (int g = 0; g < 3; ++g) {
                    l.AddItem("grandchild");
                    l.set_ListLevel(l.ListCount() - 1, 2);
                }
        }
    }
}

class TreeListTest : public ::testing::Test {
protected:
    platform::Runtime rt{{.headless = true}};
    ShownForm main{rt};
    TreeList list{"listaindice"};
    TreeListTest() {
        main.form.add_child(&list);
        list.Move(20 * 15, 20 * 15, 240 * 15, 100 * 15);
        list.Visible = true;
    }
    double rows_in_view() const { return 100.0 / list.row_height(0); }
};

}  // namespace

TEST_F(TreeListTest, RowsKeepTheirNumbersAcrossExpandAndCollapse) {
    fill_tree(list);
    ASSERT_EQ(list.ListCount(), 36);
    EXPECT_EQ(list.ChildCount(0), 5);
    EXPECT_EQ(list.ChildCount(2), 3);  // the second child of section 0
    EXPECT_EQ(list.ChildCount(1), 0);
    // Collapsed: only the four sections are shown, at rows 0, 9, 18, 27.
    EXPECT_TRUE(list.IsShown(9));
    EXPECT_FALSE(list.IsShown(1));
    list.set_Expanded(9, true);
    EXPECT_TRUE(list.IsShown(10));
    EXPECT_FALSE(list.IsShown(12));  // grandchild under a collapsed child
    list.set_Expanded(11, true);
    EXPECT_TRUE(list.IsShown(12));
    EXPECT_EQ(list.ItemData(10), 201);
    list.set_Expanded(9, false);
    EXPECT_FALSE(list.IsShown(12));
    EXPECT_TRUE(list.Expanded(11));  // a hidden row keeps its own state
    EXPECT_EQ(list.ItemData(10), 201);
    // Out-of-range rows read as nothing and write nothing.
    EXPECT_EQ(list.ItemData(-1), 0);
    EXPECT_EQ(list.ItemData(36), 0);
    list.set_Expanded(99, true);
    EXPECT_EQ(list.ChildCount(-5), 0);
}

TEST_F(TreeListTest, LastVisibleReachesTheEndOfACollapsedTree) {
    fill_tree(list);
    // Four shown rows fit in the view: no scrolling; LastVisible is the last row of the tree.
    ASSERT_GT(rows_in_view(), 4);
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_EQ(list.LastVisible(), list.ListCount() - 1);
    list.set_TopIndex(2);  // nothing to scroll
    EXPECT_EQ(list.TopIndex(), 0);
    // Expanded everywhere: 36 rows do not fit.
    for (int r = 0; r < list.ListCount(); ++r) list.set_Expanded(r, true);
    EXPECT_LT(list.LastVisible(), list.ListCount() - 1);
    list.set_TopIndex(10000);  // past the end: the last possible top
    EXPECT_GT(list.TopIndex(), 0);
    EXPECT_EQ(list.LastVisible(), list.ListCount() - 1);
    int16_t rect[4];
    ASSERT_TRUE(list.ItemRect(list.LastVisible(), 1, rect));
    EXPECT_LE(rect[3], 100);  // the last row lies inside the view at the end
    // Collapsing every row brings the top back to a shown row and the end in view.
    for (int r = 0; r < list.ListCount(); ++r) list.set_Expanded(r, false);
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_EQ(list.LastVisible(), list.ListCount() - 1);
}

TEST_F(TreeListTest, TopIndexStepsMoveShownRows) {
    fill_tree(list);
    list.set_Expanded(0, true);
    list.set_Expanded(9, true);
    list.set_Expanded(18, true);
    list.set_Expanded(27, true);
    // Shown: 0,1,2,6,7,8, 9,10,11,15,16,17, 18,... (grandchildren hidden).
    struct Step {
        int set, expect;
    } steps[] = {
        {2, 2},   // a shown row goes to the top
        {4, 7},   // hidden (inside 2's branch): two shown rows on from 2 -> 6, 7
        {5, 2},   // hidden, back by two from 7 -> 6, 2
        {-2, 0},  // negative: 0
        {1, 1},  {0, 0},
    };
    for (const Step& s : steps) {
        list.set_TopIndex(s.set);
        EXPECT_EQ(list.TopIndex(), s.expect) << "set " << s.set;
    }
    // Collapsing the branch that holds the top row puts its shown ancestor on top.
    list.set_TopIndex(10);
    EXPECT_EQ(list.TopIndex(), 10);
    list.set_Expanded(9, false);
    EXPECT_EQ(list.TopIndex(), 9);
}

TEST_F(TreeListTest, VScrollIsRaisedByTheUserOnlyAndNeverAgainFromItsHandler) {
    for (int i = 0; i < 40; ++i) list.AddItem("row " + std::to_string(i));
    int raised = 0;
    list.VScroll = [&](int, int, int) {
        ++raised;
        // The handler scrolls on by two, as the list handlers do; this raises nothing.
        list.set_TopIndex(list.TopIndex() + 2);
        list.ScrollByUser(1);
    };
    list.set_TopIndex(4);
    EXPECT_EQ(raised, 0);
    list.ScrollByUser(1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(list.TopIndex(), 4 + 1 + 2 + 1);
    // At the end nothing moves and nothing is raised.
    list.set_TopIndex(1000);
    int end = list.TopIndex();
    list.ScrollByUser(3);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(list.TopIndex(), end);
}

TEST_F(TreeListTest, HitTestMarksAndRectangles) {
    auto icon = platform::picture_from_surface(quadrants(16, 16, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000));
    list.set_Picture(0, icon);
    list.set_Picture(1, nullptr);
    fill_tree(list);
    list.set_ItemPicture(1, 0);  // child 0 of section 0 has the album icon
    list.set_ItemPicture(0, 1);  // an empty picture: no mark
    list.set_Expanded(0, true);
    int16_t r0[4], r1[4], t1[4];
    ASSERT_TRUE(list.ItemRect(0, 4, r0));
    ASSERT_TRUE(list.ItemRect(1, 4, r1));
    ASSERT_TRUE(list.ItemRect(1, 16, t1));
    EXPECT_EQ(r0[0], 0);
    EXPECT_EQ(r0[2], 240);
    EXPECT_EQ(r1[1], r0[3]);       // rows stack
    EXPECT_GT(t1[0], r1[0] + 16);  // the text starts after the indent and the mark
    EXPECT_GT(t1[2], t1[0]);
    double y1 = (r1[1] + r1[3]) / 2.0;
    EXPECT_EQ(list.HitTest(t1[0] + 2, y1, 1), 1);
    EXPECT_EQ(list.HitTest(t1[0] + 2, y1, 2), -1);  // text, not the mark
    EXPECT_EQ(list.HitTest(t1[0] - 8, y1, 2), 1);   // on the icon
    EXPECT_EQ(list.HitTest(5, (r0[1] + r0[3]) / 2.0, 2), -1);
    EXPECT_EQ(list.HitTest(-1, y1, 1), -1);
    // A hidden row gives its shown ancestor's rectangle; no row gives false.
    int16_t h[4];
    ASSERT_TRUE(list.ItemRect(3, 4, h));  // grandchild of collapsed row 2
    int16_t a[4];
    list.ItemRect(2, 4, a);
    EXPECT_EQ(h[1], a[1]);
    EXPECT_FALSE(list.ItemRect(99, 4, h));
    // TextAreaWidth limits the text part.
    list.TextAreaWidth = 40 * 15;
    list.ItemRect(1, 16, t1);
    EXPECT_LE(t1[2], 40);
    list.set_Expanded(0, false);  // four shown rows: nothing at the bottom of the view
    EXPECT_EQ(list.HitTest(5, 99.5, 1), -1);
}

TEST_F(TreeListTest, PressesExpandCollapseSelectAndRaiseMarkClick) {
    auto icon = platform::picture_from_surface(quadrants(16, 16, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000));
    list.set_Picture(0, icon);
    fill_tree(list);
    list.set_ItemPicture(1, 0);
    std::vector<std::string> events;
    list.Expand = [&](int32_t r) { events.push_back("expand " + std::to_string(r)); };
    list.Collapse = [&](int32_t r) { events.push_back("collapse " + std::to_string(r)); };
    list.MarkClick = [&](int32_t r) { events.push_back("mark " + std::to_string(r)); };
    list.Click = [&] { events.push_back("click " + std::to_string(list.ListIndex)); };
    const double x0 = 20, y0 = 20;  // the list's corner on the screen
    double h = list.row_height(0);
    rt.click(x0 + 4, y0 + h / 2);  // the plus box of row 0
    EXPECT_TRUE(list.Expanded(0));
    rt.click(x0 + 2 + 16 + 12 + 4, y0 + h * 1.5);  // the mark of row 1 (indent 16, box 12)
    rt.click(x0 + 200, y0 + h * 2.5);              // the text of row 2
    rt.click(x0 + 4, y0 + h / 2);                  // collapse row 0
    rt.click(x0 + 100, y0 + 99);                   // below the rows: no change of ListIndex
    std::vector<std::string> want = {"expand 0", "click 0",    "mark 1",  "click 1",
                                     "click 2",  "collapse 0", "click 0", "click 0"};
    EXPECT_EQ(events, want);
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(2));
}

TEST_F(TreeListTest, DrawsRowTextWithPango) {
    list.ItemColor = platform::rgb(255, 255, 0);
    list.AddItem("Roma");
    list.set_ItemFontSize(0, 10);
    list.set_ItemBold(0, true);
    cairo_surface_t* f = rt.render();
    int yellow = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 80; ++x) {
            uint32_t p = pixel(f, x, y);
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 80) ++yellow;
        }
    EXPECT_GT(yellow, 20);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex, -1);
    EXPECT_EQ(list.LastVisible(), -1);
}

// ---- Tree files ----

TEST(TreeFile, ReadsGoodAndBadFiles) {
    const std::string head = std::string(platform::kTreeFileHeader) + "\n";
    struct Case {
        const char* name;
        std::string bytes;
        size_t rows;
        bool ok;
        int error_line;
    } cases[] = {
        {"good", head + "0\t100\t1\t0\tCittà\n1\t101\t0\t1\tRoma\n", 2, true, 0},
        {"crlf and comments", head + "# x\r\n\r\n0\t1\t-1\t0\ta\r\n", 1, true, 0},
        {"last line without LF", head + "0\t1\t1\t0\ta\n0\t2\t1\t0\tb", 2, true, 0},
        {"empty text", head + "0\t1\t1\t0\t\n", 1, true, 0},
        {"empty file", "", 0, false, 1},
        {"no header", "0\t1\t1\t0\ta\n", 0, false, 1},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 0, false, 1},
        {"truncated row", head + "0\t1\t1\t0\ta\n1\t2\t", 1, false, 3},
        {"bad number", head + "0\t1\t1\t0\ta\nx\t2\t1\t0\tb\n0\t3\t1\t0\tc\n", 1, false, 3},
        {"data out of range", head + "0\t4294967296\t1\t0\ta\n", 0, false, 2},
        {"bad expanded flag", head + "0\t1\t1\t2\ta\n", 0, false, 2},
    };
    for (const Case& c : cases) {
        auto r = platform::parse_tree_file(c.bytes, 601);
        EXPECT_EQ(r.rows.size(), c.rows) << c.name;
        EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.error_line, c.error_line) << c.name;
    }
}

TEST(TreeFile, BoundsLevelsTextsAndRows) {
    std::string bytes = std::string(platform::kTreeFileHeader) + "\n";
    bytes += "3\t1\t1\t0\tfirst row at level 3\n";                        // clamped to 0
    bytes += "9\t2\t1\t0\t" + std::string(1000, 'x') + "\n";              // level 9 after 0: 1; text cut
    bytes += "1\t3\t1\t0\t" + std::string(254, 'a') + "\xC3\xA8" + "\n";  // cut inside è: dropped whole
    for (int i = 0; i < 10000; ++i) bytes += "0\t" + std::to_string(i) + "\t1\t0\trow\n";
    auto r = platform::parse_tree_file(bytes, 601);
    ASSERT_EQ(r.rows.size(), 601u);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.rows[0].level, 0);
    EXPECT_EQ(r.rows[1].level, 1);
    EXPECT_EQ(r.rows[1].text.size(), platform::kMaxTreeText);
    EXPECT_EQ(r.rows[2].text, std::string(254, 'a'));
    // Round trip through the writer (texts lose tabs and line ends).
    std::vector<TreeFileRow> rows = {{0, 100, 1, false, "Città\td'arte"}, {1, -5, 0, true, "Roma"}};
    auto back = platform::parse_tree_file(platform::write_tree_file(rows), 601);
    ASSERT_TRUE(back.ok);
    rows[0].text = "Città d'arte";
    EXPECT_EQ(back.rows, rows);
}

TEST_F(TreeListTest, LoadTreeFromFiles) {
    auto dir = scratch_dir("tls");
    std::vector<TreeFileRow> rows;
    for (int i = 0; i < 700; ++i) rows.push_back({i % 3, i, i % 2, i % 3 == 0, "row " + std::to_string(i)});
    std::ofstream((dir / "indice.tls").string()) << platform::write_tree_file(rows);
    EXPECT_FALSE(list.LoadTree((dir / "INDICE.TLS").string(), 601));  // resolved; more rows than the limit
    EXPECT_EQ(list.ListCount(), 601);
    EXPECT_EQ(list.ListLevel(4), 1);
    EXPECT_TRUE(list.Expanded(3));
    EXPECT_EQ(list.ItemPicture(5), 1);
    EXPECT_TRUE(list.LoadTree((dir / "indice.tls").string(), 1000));
    EXPECT_EQ(list.ListCount(), 700);
    EXPECT_FALSE(list.LoadTree((dir / "missing.tls").string()));
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_FALSE(list.LoadError.empty());
    EXPECT_FALSE(list.LoadTree(dir.string()));  // a folder
    EXPECT_EQ(list.ListCount(), 0);
    std::filesystem::remove_all(dir);
}
