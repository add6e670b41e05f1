#include "menus/hover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/wired_guide.h"
#include "db_fixture.h"
#include "engine/screen_kinds.h"
#include "menus/hover_kinds.h"
#include "menus/hover_menus.h"
#include "menus/menu.h"
#include "platform/labels.h"

namespace {

using HoverFunction = void (*)(Guide&);

// Menu 10: a column of items. Field order of the inserts below:
// codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, x_dida, y_dida.
// Menu 20: an ancestor menu with two-piece roll-overs for the screen 8 (parent 7).
const char* kRows =
    "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu,"
    " x_dida, y_dida) values"
    " (10, 101, 100, 100, 50, 20, 1, 0, 0, 60, 30, 95, 95, 160, 105),"
    " (10, 102, 100, 140, 50, 20, 2, 0, 30, 60, 30, 95, 135, 600, 145),"
    " (10, 103, 120, 100, 50, 20, 1, 0, 60, 60, 30, 115, 95, 170, 105),"  // under 101's right half
    " (10, 104, null, 200, 50, 20, 1, 0, 90, 60, 30, 95, 195, 160, 205),"
    " (10, 105, 300, 300, 40, 40, 1, 0, 120, 60, 30, 300, 300, null, null),"
    " (10, 55555, 400, 300, 40, 40, 1, 0, 150, 60, 30, 400, 300, 400, 350),"
    " (10, null, 500, 300, 40, 40, 1, 0, 180, 60, 30, 500, 300, 500, 350);"
    "insert into menu (codice_menu, salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu,"
    " x2_roll, y2_roll, l2_roll, a2_roll, x2_menu, y2_menu) values"
    " (20, 7, 10, 10, 100, 20, 0, 0, 100, 20, 10, 10, 0, 0, 30, 20, 120, 10),"
    " (20, 8, 10, 40, 100, 20, 0, 20, 100, 20, 10, 40, 0, 20, 30, 20, 120, 40),"
    " (20, 9, 10, 70, 100, 20, 0, 40, 100, 20, 10, 70, 0, 40, 30, 20, 120, 70);"
    "insert into hotspot_menu (codice_menu, salto, x, y, l, a) values (10, 900, 90, 90, 40, 40);";

// A guide on a display of w x h pixels with the stage centred on it, the
// fixture's rows in both data controls, and a small screen table.
struct Rig {
    TempDir dir;
    std::unique_ptr<platform::Runtime> rt;
    std::unique_ptr<WiredGuide> gp;
    Guide& g;

    explicit Rig(int w = 800, int h = 600)
        : rt(std::make_unique<platform::Runtime>(
              platform::RuntimeOptions{.headless = true, .screen_width = w, .screen_height = h})),
          gp(std::make_unique<WiredGuide>(*rt)),
          g(*gp) {
        std::string db = dir.file("t.mdb");
        EXPECT_TRUE(make_fixture_db(db, kRows));
        for (platform::RecordSet* rs : {&g.Data1, &g.Data2}) {
            rs->DatabaseName = db;
            EXPECT_TRUE(rs->Open());
        }
        g.main.Width = w * 15;
        g.main.Height = h * 15;
        g.main.Show();
        g.stage_left = static_cast<int16_t>((w - 640) / 2 * 15);
        g.stage_top = static_cast<int16_t>((h - 480) / 2 * 15);
        g.media_root = dir.path.string() + "/";
        g.colour_caption_visited = platform::rgb(1, 2, 3);
        g.colour_caption_unvisited = platform::rgb(4, 5, 6);
        row(0, 10, "menu", "Menu");
        row(1, 101, "testo+img", "Alpha", 1);
        row(2, 102, "testo+img", "A title long enough to run past the right edge of the stage");
        row(3, 105, "testo+img", "Epsilon");
        row(4, 8, "testo+menupadre", "Card");
        g.screen_table[4].padre = 7;
        g.screen_kind = "menu";
        g.current_code = 10;
        g.current_row = 0;
        g.input_ready = 1;
        g.hovered_target = -1;
        g.Data1.query("select * from menu where codice_menu=" + platform::sql_num(10));
    }

    void row(int i, int32_t code, const std::string& tipo, const std::string& testo, int16_t visited = 0) {
        ScreenRow& r = g.screen_table[i];
        r.codice = code;
        r.tipo = tipo;
        r.testo = testo;
        r.visited = visited;
    }

    // A move over the window at stage pixels (px, py).
    void move(double px, double py) {
        main_form::Form_MouseMove(g, 0, 0, float(g.stage_left + px * 15), float(g.stage_top + py * 15));
    }
    // A move at screen pixels.
    void move_screen(double sx, double sy) { main_form::Form_MouseMove(g, 0, 0, float(sx * 15), float(sy * 15)); }
    void load_table() {
        g.hot_spot_table[1] = {10, 900, 90, 90, 130, 130};
        g.hot_spot_table[2] = {10, 901, 100, 100, 200, 200};
        g.hot_spot_count = 2;
    }
};

}  // namespace

TEST(HoverSteps, HotSpotTableHitIsStrictAndTheLowerIndexWins) {
    Rig r;
    Guide& g = r.g;
    EXPECT_EQ(find_hot_spot_at(g, 110, 110), 0);  // empty table
    r.load_table();
    struct {
        int16_t x, y, want;
    } cases[] = {{110, 110, 1}, {90, 110, 0}, {130, 110, 2}, {110, 90, 0}, {150, 150, 2}, {200, 150, 0}, {150, 199, 2}};
    for (auto c : cases) EXPECT_EQ(find_hot_spot_at(g, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(HoverSteps, FindRowAtWalksInOrderAndMissesOnEdgesNullsAndEmptyResults) {
    Rig r;
    platform::RecordSet& rs = r.g.Data1;
    struct {
        int16_t x, y;
        int32_t want;  // 0: miss
    } cases[] = {{110, 110, 101}, {130, 110, 101}, {160, 110, 103}, {100, 110, 0},  {150, 110, 103},
                 {110, 100, 0},   {110, 120, 0},   {120, 210, 0},   {310, 310, 105}};
    for (auto c : cases) {
        bool hit = find_row_at(rs, c.x, c.y);
        EXPECT_EQ(hit, c.want != 0) << c.x << "," << c.y;
        if (hit) {
            EXPECT_EQ(rs.Fields("salto").int32(), c.want);
        } else {
            EXPECT_TRUE(rs.Eof());
        }
    }
    // An extra condition skips rows that would otherwise hit.
    EXPECT_FALSE(
        find_row_at(rs, 110, 150, [](const platform::RecordSet& row) { return row.Fields("tipo_hsp").int16() == 1; }));
    ASSERT_TRUE(rs.query("select * from menu where codice_menu=" + platform::sql_num(999)));
    EXPECT_FALSE(find_row_at(rs, 110, 110));
}

TEST(HoverFrame, BlockedInputOnlyRecordsThePointerRoundedHalfToEven) {
    Rig r;
    Guide& g = r.g;
    g.input_ready = 0;
    g.cursor_kind = 1;
    g.pointer_over_panorama = 1;
    main_form::Form_MouseMove(g, 0, 0, float(g.stage_left + 7.5 * 15), float(g.stage_top + 6.5 * 15));
    EXPECT_EQ(g.pointer_x, 8);
    EXPECT_EQ(g.pointer_y, 6);
    r.move_screen(100, 2);  // top band
    EXPECT_EQ(g.pointer_x, 100 - 80);
    EXPECT_EQ(g.pointer_y, 2 - 60);
    EXPECT_FALSE(g.main.tendina.Visible);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_EQ(g.pointer_over_panorama, 1);
}

TEST(HoverFrame, TheScreenEdgeBandsOpenTheCurtainOrDoNothing) {
    Rig r;
    Guide& g = r.g;
    g.cursor_kind = 1;
    g.pointer_over_panorama = 1;
    // Top band of an 800 x 600 display: above the stage, so the default cursor too.
    r.move_screen(300, 5);
    EXPECT_TRUE(g.main.tendina.Visible);
    EXPECT_EQ(g.main.children().back(), &g.main.tendina);
    EXPECT_EQ(g.curtain_levels[0].hovered, -1);
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_EQ(g.pointer_over_panorama, 0);

    // The bottom band changes nothing, not even an open curtain or the cursor.
    g.main.tenda1.Visible = true;
    g.cursor_kind = 1;
    g.main.Line2.Visible = true;
    r.move_screen(300, 595);
    EXPECT_TRUE(g.main.tendina.Visible);
    EXPECT_TRUE(g.main.tenda1.Visible);
    EXPECT_TRUE(g.main.Line2.Visible);
    EXPECT_EQ(g.cursor_kind, 1);

    // Below the band the curtain closes and the command underline goes.
    r.move(20, 20);
    EXPECT_FALSE(g.main.tendina.Visible);
    EXPECT_FALSE(g.main.tenda1.Visible);
    EXPECT_FALSE(g.main.Line2.Visible);
}

TEST(HoverFrame, ShowsAndTheMenuIntroKeepTheBandsOff) {
    struct {
        const char* kind;
        int32_t code;
        int16_t intro;
        bool opens;
    } cases[] = {{"quibavi", 0, 0, false},      {"sigla_cd_video", 0, 0, false},
                 {"slide_velk", 0, 0, false},   {"slide_noaudio", -1, 0, false},
                 {"slide_noaudio", 5, 0, true}, {"menu", 10, 1, false},
                 {"mappa", 3, 0, true}};
    Rig r(640, 480);
    Guide& g = r.g;
    for (auto c : cases) {
        g.screen_kind = c.kind;
        g.current_code = c.code;
        g.menu_intro_running = c.intro;
        g.main.tendina.Visible = false;
        r.move_screen(300, 3);
        EXPECT_EQ(g.main.tendina.Visible, c.opens) << c.kind;
        // In the bottom band a show runs the frame on: the curtain is closed.
        g.main.tendina.Visible = true;
        r.move_screen(300, 476);
        EXPECT_EQ(g.main.tendina.Visible, c.opens) << c.kind;
    }
}

TEST(HoverFrame, OutsideTheStageOnlyTheDefaultCursor) {
    Rig r;  // 800 x 600: the stage's edges lie outside the screen-edge bands
    Guide& g = r.g;
    g.hot_spot_table[1] = {0, 900, -10, -10, 700, 500};  // would hold every point
    g.hot_spot_count = 1;
    for (auto [x, y] : {std::pair{0, 100}, {640, 100}, {100, 0}, {100, 480}}) {
        g.cursor_kind = 1;
        g.hovered_target = -1;
        r.move(x, y);
        EXPECT_EQ(g.cursor_kind, 0) << x << "," << y;
        EXPECT_EQ(g.hovered_target, -1);
    }
    g.screen_kind = "scheda_videomenu";
    g.main.finestrazoom.Visible = true;
    r.move(0, 100);
    EXPECT_FALSE(g.main.finestrazoom.Visible);
}

TEST(HoverFrame, AHotSpotTableEntrySetsTheTargetOnceAndWinsOverTheRows) {
    Rig r;
    Guide& g = r.g;
    r.load_table();
    r.move(110, 110);  // also over the item 101
    EXPECT_EQ(g.hovered_target, 900);
    EXPECT_EQ(g.target_row, -1);  // no screen row for 900
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_FALSE(g.main.fx_roll1.Visible);

    // Within the same entry nothing changes after the first move.
    g.target_row = 77;
    r.move(115, 112);
    EXPECT_EQ(g.target_row, 77);

    g.hot_spot_table[2].salto = 101;
    r.move(140, 140);
    EXPECT_EQ(g.hovered_target, 101);
    EXPECT_EQ(g.target_row, 1);
}

// An own item met on the window names its screen in the caption on a menu
// inside its parent's menu; the zoom-roll menu's own items answer on its wide
// picture only, so there the same row names nothing.
TEST(HoverFrame, AnOwnItemOnTheWindowNamesItselfExceptOnTheZoomRollMenu) {
    const struct {
        const char* kind;
        bool caption;
    } cases[] = {{"menunoroll_menuroll", true}, {"menu_zoomroll", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Rig r;
        Guide& g = r.g;
        g.screen_kind = c.kind;
        g.main.didascalia.Visible = false;
        r.move(310, 310);  // item 105 of menu 10, the menu on show
        EXPECT_EQ(g.hovered_target, 105);
        EXPECT_EQ(g.main.didascalia.Visible, c.caption);
        EXPECT_EQ(g.main.didascalia.Caption == "Epsilon", c.caption);
    }
}

TEST(HoverFrame, DispatchFollowsTheKindAndTheLayoutKey) {
    Rig r;
    Guide& g = r.g;
    // The hover entry of the kind on show, as a plain function.
    auto entry = [&g]() -> HoverFunction {
        const auto* f = kind_on_show(g).hover.target<HoverFunction>();
        return f ? *f : nullptr;
    };
    EXPECT_EQ(menu_hover_branch(g), &hover_menu_items);
    g.screen_kind = "mainmenu";
    g.screen_table[0].tipo = "menu1+testo";  // the main menu ignores the row
    EXPECT_EQ(entry(), &hover_main_menu_items);
    g.screen_kind = "menu";
    EXPECT_EQ(menu_hover_branch(g), &hover_menu_with_text);
    g.screen_table[0].tipo = "menudoppio+testo";
    EXPECT_EQ(menu_hover_branch(g), &hover_menu_with_text);

    // A kind without a branch: the move ends after the frame.
    g.screen_kind = "mappa";
    g.cursor_kind = 1;
    r.move(110, 110);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.cursor_kind, 1);
}

TEST(MenuHover, AnItemLightsOnceAndLeavingEveryItemRestoresTheIdleState) {
    Rig r;
    Guide& g = r.g;
    g.main.roll_zoom.Visible = true;
    r.move(110, 110);
    platform::ImageBox& roll = g.main.fx_roll1;
    EXPECT_FALSE(g.main.roll_zoom.Visible);
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(g.hovered_target, 101);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_EQ(roll.SourceX, 0);
    EXPECT_EQ(roll.SourceY, 0);
    EXPECT_EQ(roll.Width, 60 * 15);
    EXPECT_EQ(roll.Height, 30 * 15);
    EXPECT_EQ(roll.Left, g.stage_left + 95 * 15);
    EXPECT_EQ(roll.Top, g.stage_top + 95 * 15);
    EXPECT_FALSE(g.main.didascalia.Visible);  // "menu" has no captions

    // Within the lit item nothing is touched.
    roll.SourceY = 777;
    r.move(112, 115);
    EXPECT_EQ(roll.SourceY, 777);

    // The overlapping item further down the rows lights where the first does not reach.
    r.move(160, 110);
    EXPECT_EQ(g.hovered_target, 103);
    EXPECT_EQ(roll.SourceY, 60);

    g.main.didascalia.Visible = true;
    r.move(100, 110);  // on the left edge of 101: no item
    EXPECT_FALSE(roll.Visible);
    EXPECT_FALSE(g.main.didascalia.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);
}

TEST(MenuHover, AnItemWhoseTargetIsAlreadyRememberedOrNullDoesNotLight) {
    Rig r;
    Guide& g = r.g;
    g.hovered_target = 101;
    r.move(110, 110);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    r.move(510, 310);  // salto Null
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.hovered_target, 101);
    r.move(50, 50);
    r.move(110, 110);
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    // The narration spot and the world map light like any item.
    r.move(410, 310);
    EXPECT_EQ(g.hovered_target, 55555);
    EXPECT_EQ(g.main.fx_roll1.SourceY, 150);
}

TEST(MenuHover, CaptionsStandAtTheirPlaceAndStayInsideTheStage) {
    Rig r;
    Guide& g = r.g;
    g.screen_table[0].tipo = "menurighe+didaroll";
    platform::CaptionLabel& c = g.main.didascalia;
    c.Alignment = 1;
    r.move(110, 110);
    EXPECT_TRUE(c.Visible);
    EXPECT_EQ(c.Caption, "Alpha");
    EXPECT_TRUE(c.FontBold);
    EXPECT_EQ(c.ForeColor, platform::rgb(1, 2, 3));  // visited
    EXPECT_EQ(c.Left, g.stage_left + 160 * 15);
    EXPECT_EQ(c.Top, g.stage_top + 105 * 15);
    EXPECT_EQ(c.Alignment, 0);
    EXPECT_EQ(g.target_row, 1);
    EXPECT_EQ(g.main.FontName, c.FontName);

    // Moving within the item keeps the caption.
    r.move(112, 112);
    EXPECT_TRUE(c.Visible);

    // A caption too wide for its place ends at the stage's right edge.
    c.Alignment = 1;
    r.move(110, 150);
    EXPECT_EQ(c.ForeColor, platform::rgb(4, 5, 6));
    EXPECT_EQ(g.target_row, 2);
    double w = 0, h = 0;
    platform::measure_text(c.Caption, c.FontName, c.FontSize, true, false, 0, w, h);
    EXPECT_EQ(c.Left, g.stage_left + 640 * 15 - std::lround(w * 15));
    EXPECT_LT(c.Left, g.stage_left + 600 * 15);
    EXPECT_EQ(c.Alignment, 1);

    // No caption place: hidden, and target_row keeps its value.
    r.move(310, 310);
    EXPECT_EQ(g.hovered_target, 105);
    EXPECT_FALSE(c.Visible);
    EXPECT_EQ(g.target_row, 2);

    // A target without a screen row shows an empty caption.
    r.move(410, 310);
    EXPECT_EQ(g.target_row, -1);
    EXPECT_EQ(c.Caption, "");
}

TEST(MenuHover, TheMainMenuTakesPlainItemsWhateverRowIsCurrent) {
    Rig r;
    Guide& g = r.g;
    g.screen_kind = "mainmenu";
    g.current_code = 0;
    g.screen_table[0].tipo = "slideaudio+menu+didaroll+scorrimento";
    r.move(110, 150);  // tipo_hsp 2: would not light on a scrolling menu
    EXPECT_EQ(g.hovered_target, 102);
    EXPECT_FALSE(g.main.didascalia.Visible);
}

TEST(MenuHover, ScrollingMenusLightOnlyStageItemsAndRedrawOnEveryMove) {
    Rig r;
    Guide& g = r.g;
    struct {
        const char* key;
        bool caption;
    } layouts[] = {{"slideaudio+menu+didaroll+scorrimento", true},
                   {"slideaudio+menu+didaroll+testo+scorrimento", true},
                   {"menu+didaroll+scorrimento", false}};
    for (auto l : layouts) {
        g.screen_table[0].tipo = l.key;
        g.main.didascalia.Visible = false;
        r.move(110, 150);  // a strip row (tipo_hsp 2)
        EXPECT_FALSE(g.main.fx_roll1.Visible) << l.key;
        EXPECT_EQ(g.hovered_target, -1);
        r.move(110, 110);
        EXPECT_TRUE(g.main.fx_roll1.Visible);
        EXPECT_EQ(g.hovered_target, 101);
        EXPECT_EQ(g.main.didascalia.Visible, l.caption) << l.key;
        g.main.fx_roll1.SourceY = 777;
        r.move(112, 112);
        EXPECT_EQ(g.main.fx_roll1.SourceY, 0) << l.key;
        r.move(50, 50);
    }
}

TEST(HoverSteps, AncestorRollMovesBothPiecesAndFallsBackToTheScreensOwnItem) {
    Rig r;
    Guide& g = r.g;
    g.current_code = 8;
    g.current_row = 4;
    g.Data2.query("select * from menu where codice_menu=" + platform::sql_num(20));
    platform::ImageBox &p1 = g.main.fx_roll1, &p2 = g.main.fx_roll2;

    g.pointer_x = 50, g.pointer_y = 80;
    EXPECT_TRUE(show_ancestor_roll(g, true, AncestorRedraw::kBothPieces));
    EXPECT_EQ(g.hovered_target, 9);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_EQ(p1.SourceY, 40);
    EXPECT_EQ(p2.SourceY, 40);
    EXPECT_EQ(p2.Width, 30 * 15);
    EXPECT_EQ(p2.Left, g.stage_left + 120 * 15);
    EXPECT_TRUE(p1.Visible && p2.Visible);

    // The parent's item with the parent test: fx_roll3 comes up, and the
    // pieces stay on item 9.
    g.pointer_y = 20;
    EXPECT_TRUE(show_ancestor_roll(g, true, AncestorRedraw::kBothPieces));
    EXPECT_EQ(g.hovered_target, 7);
    EXPECT_TRUE(g.main.fx_roll3.Visible);
    EXPECT_EQ(p1.SourceY, 40);
    EXPECT_EQ(p2.SourceY, 40);
    // Without it the parent's item draws like any other.
    EXPECT_TRUE(show_ancestor_roll(g, false, AncestorRedraw::kBothPieces));
    EXPECT_EQ(p1.SourceY, 0);

    // A miss puts the pieces back on item 8 when they show another.
    g.pointer_y = 200;
    EXPECT_FALSE(show_ancestor_roll(g, true, AncestorRedraw::kBothPieces));
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(p1.SourceY, 20);
    EXPECT_EQ(p1.Top, g.stage_top + 40 * 15);
    EXPECT_EQ(p2.SourceY, 20);

    // The second-piece comparison ignores a first piece that differs.
    p1.SourceY = 555;
    EXPECT_FALSE(show_ancestor_roll(g, false, AncestorRedraw::kSecondPieceOnly));
    EXPECT_EQ(p1.SourceY, 555);
    EXPECT_FALSE(show_ancestor_roll(g, false, AncestorRedraw::kBothPieces));
    EXPECT_EQ(p1.SourceY, 20);

    // No item for the current screen: nothing drawn, nothing fails.
    g.current_code = 4242;
    g.hovered_target = 9;
    p2.SourceY = 333;
    EXPECT_FALSE(show_ancestor_roll(g, false, AncestorRedraw::kBothPieces));
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(p2.SourceY, 333);
}

TEST(HoverSteps, IdleRollIsRedrawnOnlyWhenHiddenOrDifferent) {
    Rig r;
    Guide& g = r.g;
    g.idle_roll = {5, 6, 1000, 2000, 300, 400};
    platform::ImageBox& c = g.main.fx_roll1;
    restore_idle_roll(g, c, IdleRollComparison::kSourceAndSize);
    EXPECT_TRUE(c.Visible);
    EXPECT_EQ(c.SourceX, 5);
    EXPECT_EQ(c.SourceY, 6);
    EXPECT_EQ(c.Left, 1000);
    EXPECT_EQ(c.Top, 2000);
    EXPECT_EQ(c.Width, 300);
    EXPECT_EQ(c.Height, 400);

    // Only the compared fields count.
    c.Left = 1;
    restore_idle_roll(g, c, IdleRollComparison::kSourceAndSize);
    EXPECT_EQ(c.Left, 1);
    restore_idle_roll(g, c, IdleRollComparison::kPlace);
    EXPECT_EQ(c.Left, 1000);
    c.SourceY = 99;
    restore_idle_roll(g, c, IdleRollComparison::kPlace);
    EXPECT_EQ(c.SourceY, 99);
    c.Visible = false;
    restore_idle_roll(g, c, IdleRollComparison::kPlace);
    EXPECT_EQ(c.SourceY, 6);

    // A screen with no idle window of its own hides the control.
    g.idle_roll = {};
    restore_idle_roll(g, c, IdleRollComparison::kPlace);
    EXPECT_FALSE(c.Visible);
}

TEST(HoverSteps, FullPicturePanelHandlesTheBandsOnlyOnA640By480Display) {
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}}) {
        Rig r(w, h);
        Guide& g = r.g;
        g.cursor_kind = 1;
        main_form::fullpict_MouseMove(g, 0, 0, 0, 3 * 15);
        EXPECT_EQ(g.cursor_kind, 0);
        EXPECT_EQ(g.main.tendina.Visible, w == 640) << w;

        g.main.tenda2.Visible = true;
        main_form::fullpict_MouseMove(g, 0, 0, 0, float((h - 3) * 15));  // bottom band
        EXPECT_TRUE(g.main.tenda2.Visible);
        main_form::fullpict_MouseMove(g, 0, 0, 0, 200 * 15);
        EXPECT_EQ(g.main.tenda2.Visible, w != 640) << w;
        EXPECT_FALSE(g.main.tendina.Visible);

        // A running show keeps the bar shut on its top band.
        g.screen_kind = "slide_velk";
        main_form::fullpict_MouseMove(g, 0, 0, 0, 3 * 15);
        EXPECT_FALSE(g.main.tendina.Visible);
    }
}
