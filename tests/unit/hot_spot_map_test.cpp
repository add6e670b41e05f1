/*
 * Tests the hot-spot map text format. parse_hot_spot_map reads an "HSP 1" header followed by one
 * rect or poly area per line, and area_at returns the id of the first area holding a point, or -1.
 * format_hot_spot_map writes a map back out. Blank lines, '#' comments and leading tabs are
 * skipped, and any bad line leaves the whole map empty.
 */
#include "platform/hot_spot_map.h"

#include <gtest/gtest.h>

using platform::HotSpotArea;
using platform::HotSpotMap;
using platform::parse_hot_spot_map;

TEST(HotSpotMap, ParsesRectanglesAndPolygonsFirstMatchWins) {
    HotSpotMap map = parse_hot_spot_map(
        "# regions of the island\r\n"
        "HSP 1\r\n"
        "\r\n"
        "rect 3 10 20 30 40\r\n"
        "\tpoly 5   0 0 100 0 0 100\r\n"
        "# a comment between areas\n"
        "rect 0 0 0 200 200\n");
    ASSERT_EQ(map.areas.size(), 3u);
    struct Case {
        int x, y, id;
    } cases[] = {
        {10, 20, 3},   {29, 39, 3},   {30, 39, 5}, {29, 40, 5},  // the rectangle's right and bottom edges are outside
        {1, 1, 5},     {60, 60, 0},   {98, 0, 5},  {99, 1, 0},   // the triangle's diagonal
        {199, 199, 0}, {200, 10, -1}, {-1, 5, -1},
    };
    // At (30,39) x lies on the rectangle's exclusive right edge 30, so the lookup falls through to
    // the triangle, where 30+39 < 100, giving 5.
    for (const Case& c : cases) EXPECT_EQ(map.area_at(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST(HotSpotMap, CorruptTextGivesNoArea) {
    const char* corrupt[] = {
        "",
        "rect 1 0 0 10 10\n",                         // no header
        "HSP 2\nrect 1 0 0 10 10\n",                  // unknown version
        "HSP 1\nrect 1 0 0 10\n",                     // too few numbers
        "HSP 1\nrect 1 0 0 10 10 12\n",               // too many
        "HSP 1\nrect 1 10 0 10 10\n",                 // empty rectangle
        "HSP 1\nrect -2 0 0 10 10\n",                 // negative id
        "HSP 1\nrect 1 0 0 1x 10\n",                  // not a number
        "HSP 1\nrect 1 0 0 10.5 10\n",                // not a whole number
        "HSP 1\nrect 1 0 0 99999999999 10\n",         // out of range
        "HSP 1\npoly 1 0 0 10 10\n",                  // two corners
        "HSP 1\npoly 1 0 0 10 10 5\n",                // odd coordinate count
        "HSP 1\nrect 1 0 0 10 10\ncircle 2 5 5 3\n",  // unknown kind after a good line
        "\x89PNG\r\n\x1a\n binary junk",
    };
    // One bad line empties even the good lines before it, as the trailing circle case shows.
    for (const char* text : corrupt) EXPECT_TRUE(parse_hot_spot_map(text).areas.empty()) << text;
    // A file that cannot be opened also yields an empty map.
    EXPECT_TRUE(platform::load_hot_spot_map("/nonexistent/map.hsp").areas.empty());
}

TEST(HotSpotMap, WriterOutputReadsBack) {
    HotSpotMap map;
    map.areas.push_back(HotSpotArea::rect(12, 5, 6, 50, 60));
    map.areas.push_back(HotSpotArea::polygon(7, {100, 150, 120, 90}, {10, 20, 80, 40}));
    // Its corners run axis-aligned, so it is written as a rect, and parsing that rect gives back
    // xs {0,10,10,0} and ys {0,0,10,10}.
    map.areas.push_back(HotSpotArea::polygon(8, {0, 10, 10, 0}, {0, 0, 10, 10}));  // a square: written as a rect
    std::string text = platform::format_hot_spot_map(map);
    // Polygon output interleaves the pairs: xs {100,...} and ys {10,...} become "100 10 150 20
    // ...".
    EXPECT_EQ(text, "HSP 1\nrect 12 5 6 50 60\npoly 7 100 10 150 20 120 80 90 40\nrect 8 0 0 10 10\n");
    HotSpotMap back = parse_hot_spot_map(text);
    ASSERT_EQ(back.areas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.areas[i].id, map.areas[i].id);
        EXPECT_EQ(back.areas[i].xs, map.areas[i].xs);
        EXPECT_EQ(back.areas[i].ys, map.areas[i].ys);
    }
}
