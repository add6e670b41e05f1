// Menus of the demo title as a user meets them: the captions of a menu inside
// its parent, the narration spot of a no-roll menu, and where the icon menu
// names its icons after they have flown in.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"

namespace {

// The demo's "Altri menu" (900) and its screens.
constexpr int kAltri = 900, kBorghi = 910, kLaghi = 920, kSapori = 930;

}  // namespace

// "I laghi" (920) sits inside its parent's menu: its own items name their
// screens in the region colours, the unvisited colour until the screen has
// been seen, the visited one afterwards.
TEST(MenusGuard, AMenuInsideItsParentNamesItsItemsInTheRegionColours) {
    // Region colours of their own, told apart from the caption colours.
    const std::string dir = harness::copy_of_demo_title();
    for (const char* sql : {"update parametri set valore='10' where variabile='r_regione_novista'",
                            "update parametri set valore='200' where variabile='g_regione_novista'",
                            "update parametri set valore='30' where variabile='b_regione_novista'",
                            "update parametri set valore='220' where variabile='r_regione_vista'",
                            "update parametri set valore='20' where variabile='g_regione_vista'",
                            "update parametri set valore='40' where variabile='b_regione_vista'"})
        ASSERT_EQ(harness::run_sql(dir, sql), "");
    harness::Scenario s(dir);
    ASSERT_TRUE(s.start_on(kLaghi));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menunoroll_menuroll");
    ASSERT_NE(g.colour_region_unvisited, g.colour_region_visited);
    ASSERT_NE(g.colour_region_unvisited, g.colour_caption_unvisited);
    ASSERT_NE(g.colour_region_visited, g.colour_caption_visited);
    platform::CaptionLabel& caption = g.main.didascalia;

    s.move(s.item_point(kLaghi, 101));
    ASSERT_TRUE(caption.Visible);
    EXPECT_EQ(caption.Caption, "Roma");
    EXPECT_EQ(caption.ForeColor, static_cast<platform::Color>(g.colour_region_unvisited));
    EXPECT_TRUE(caption.FontBold);

    // Rome seen, then back on the menu.
    ASSERT_TRUE(s.open_code(101));
    ASSERT_TRUE(s.open_code(kLaghi));
    s.move(200, 300);
    s.move(s.item_point(kLaghi, 101));
    ASSERT_TRUE(caption.Visible);
    EXPECT_EQ(caption.Caption, "Roma");
    EXPECT_EQ(caption.ForeColor, static_cast<platform::Color>(g.colour_region_visited));
    // Venice, not seen yet, keeps the unvisited colour.
    s.move(s.item_point(kLaghi, 103));
    EXPECT_EQ(caption.Caption, "Venezia");
    EXPECT_EQ(caption.ForeColor, static_cast<platform::Color>(g.colour_region_unvisited));
}

// A no-roll menu with a narration spot: the pointer coming straight from an
// item onto the spot gives the hand and makes the spot the target, and the
// item's caption stays where it was.
TEST(MenusGuard, TheNarrationSpotOfANoRollMenuLeavesTheCaptionShown) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir,
                               "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_dida, y_dida)"
                               " values (910, -100, 400, 300, 60, 40, 1, 400, 350)"),
              "");
    harness::Scenario s(dir);
    ASSERT_TRUE(s.start_on(kBorghi));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menunoroll");
    platform::CaptionLabel& caption = g.main.didascalia;

    s.move(s.item_point(kBorghi, 101));
    ASSERT_TRUE(caption.Visible);
    ASSERT_EQ(caption.Caption, "Roma");
    const int32_t left = caption.Left, top = caption.Top;

    s.move(430, 320);  // straight onto the narration spot
    EXPECT_EQ(g.hovered_target, -100);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_TRUE(caption.Visible);
    EXPECT_EQ(caption.Caption, "Roma");
    EXPECT_EQ(caption.Left, left);
    EXPECT_EQ(caption.Top, top);

    // Off every item: no caption, no target.
    s.move(300, 460);
    EXPECT_FALSE(caption.Visible);
    EXPECT_EQ(g.hovered_target, -1);
}

// After the icons of "Sapori" have flown in, an icon's caption stands 42 px
// below the lowest icon that flew, not below an icon that was there all along.
TEST(MenusGuard, AfterTheFlyInCaptionsStandBelowTheIconsThatFlew) {
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "fast", "1");
    // The world-map icon stays in place, lower than the others.
    ASSERT_EQ(harness::run_sql(dir, "update menu_icone set animazione=0, y=300 where codice_menu=930 and salto=55555"),
              "");
    harness::Scenario s(dir);
    s.start();
    s.advance(2.0);
    s.open_item(0, kAltri);
    s.click(s.item_point(kAltri, kSapori));
    s.advance(10.0);
    Guide& g = s.g();
    ASSERT_EQ(g.fast_mode, 1);
    ASSERT_EQ(g.screen_kind, "menu_icone");
    ASSERT_EQ(g.menu_intro_running, 0);
    const harness::Rect icon = s.spot_rect(harness::HotSpots::menu_icone, kSapori, 101);
    ASSERT_EQ(icon.y, 200);
    s.move(icon.centre());
    ASSERT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Roma");
    EXPECT_EQ(g.main.didascalia.Top, g.stage_top + (200 + 42) * g.twips_per_pixel_y);

    // The same menu with the switch off (no fly-in): every icon counts.
    ASSERT_TRUE(s.open_code(101));
    g.fast_mode = 0;
    ASSERT_TRUE(s.open_code(kSapori));
    ASSERT_EQ(g.screen_kind, "menu_icone");
    s.move(icon.centre());
    ASSERT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Top, g.stage_top + (300 + 42) * g.twips_per_pixel_y);
}
