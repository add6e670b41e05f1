#include <gtest/gtest.h>

#include <string>

#include "demo_panorama_screens.h"
#include "demo_video_screens.h"
#include "harness/scenario.h"
#include "menus/roll_clicks.h"

namespace {

// A click on `at` that opens `target`, leaving the screen of `left` on the
// history.
void click_opens(harness::Scenario& s, harness::Point at, int32_t target, int32_t left) {
    Guide& g = s.g();
    const int16_t history = g.history_count;
    s.click(at);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, target);
    ASSERT_EQ(g.history_count, history + 1);
    EXPECT_EQ(g.history[size_t(history)].code, left);
}

}  // namespace

// The demo's main menu: its item "Città d'arte" opens menu 100. The lit
// item's roll-over lies over it and takes the pointer.
TEST(RollClicksScenario, TheLitRollOverTakesTheClickAndOpensTheItemsTarget) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mainmenu");
    platform::ImageBox& roll = g.main.fx_roll1;
    const harness::Rect item = s.item_rect(0, 100);
    const harness::Point centre = item.centre();

    s.move(item.x + 8, centre.y);
    ASSERT_TRUE(roll.Visible);
    ASSERT_EQ(g.hovered_target, 100);
    EXPECT_EQ(s.rt().focus(), &roll);  // the lit item of a fixed menu takes the focus
    ASSERT_EQ(s.control_at(centre), &roll);

    // Moves over the roll-over reach the window's hover: the item stays lit.
    s.move(centre);
    s.move(item.x + item.l - 12, item.y + 2);
    EXPECT_EQ(g.pointer_x, item.x + item.l - 12);
    EXPECT_EQ(g.pointer_y, item.y + 2);
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(g.hovered_target, 100);
    EXPECT_EQ(roll.Top, g.stage_top + item.y * 15);
    EXPECT_EQ(g.cursor_kind, 1);

    // While input is blocked the click does nothing.
    g.input_ready = 0;
    s.click(centre);
    s.advance(1.0);
    EXPECT_EQ(g.screen_kind, "mainmenu");
    EXPECT_EQ(g.current_code, 0);
    EXPECT_EQ(g.history_count, 0);
    g.input_ready = 1;

    s.click(centre);
    s.advance(1.0);
    EXPECT_EQ(g.current_code, 100);
    EXPECT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(g.history_count, 1);
    EXPECT_EQ(g.history[0].kind, "mainmenu");
    EXPECT_TRUE(s.desktop().messages_shown.empty());
}

TEST(RollClicksScenario, AMoveOffTheItemHandedBackByTheRollOverIsAMiss) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    platform::ImageBox& roll = g.main.fx_roll1;
    const harness::Rect item = s.item_rect(0, 200);  // "Il Sud e le isole"
    const harness::Point inside = {item.x + 8, item.y + item.a / 2};
    s.move(inside);
    ASSERT_TRUE(roll.Visible);
    const int32_t lit = g.hovered_target;
    ASSERT_EQ(lit, 200);

    // A point of the roll-over's own frame right of the item, where no item
    // stands (as a larger sheet window would cover).
    const float off_x = float(roll.Width + 5 * 15), off_y = 10 * 15;
    main_form::fx_roll1_MouseMove(g, 0, 0, off_x, off_y);
    EXPECT_FALSE(roll.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.pointer_x, item.x + item.l + 5);
    EXPECT_EQ(g.pointer_y, item.y + 10);
    EXPECT_EQ(g.cursor_kind, 0);

    // The same move while input is blocked is not handed on.
    s.move(inside);
    ASSERT_TRUE(roll.Visible);
    g.input_ready = 0;
    main_form::fx_roll1_MouseMove(g, 0, 0, off_x, off_y);
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(g.hovered_target, lit);
}

// The zoom-roll menu 950 lights its own item "Coste" in its parent's menu on
// fx_roll1. That item answers nothing: the pointer over it, however it came
// there (straight from a tile lit on the wide picture, from an item of the
// parent's menu, or resting there since the build, which remembers the
// parent), a click opens nothing. Another item of the parent's menu, lit on
// fx_roll1, opens its own screen.
TEST(RollClicksScenario, TheZoomRollMenusOwnItemOpensNothingWhateverWasLitBefore) {
    enum class From { kBuild, kTile, kParentsItem };
    struct Case {
        const char* what;
        From from;
    };
    const Case cases[] = {
        {"right after the build", From::kBuild},
        {"straight from the tile Venezia of the wide picture", From::kTile},
        {"straight from the parent's item Roma", From::kParentsItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(950, 1.0));
        Guide& g = s.g();
        ASSERT_EQ(g.screen_kind, "menu_zoomroll");
        const int32_t parent = g.screen_table[size_t(g.current_row)].padre;
        platform::ImageBox& roll = g.main.fx_roll1;
        ASSERT_TRUE(roll.Visible);
        const harness::Point own = s.item_point(parent, 950);
        ASSERT_EQ(s.control_at(own), &roll) << "the own item is lit";
        if (c.from == From::kTile) {
            // The tile's place on the stage: pixels of the wide picture, the picture from y 105.
            const harness::Rect tile = s.item_rect(950, 103);
            const harness::Point on_tile = {tile.centre().x + g.main.zoom.Left / 15, 105 + tile.centre().y};
            ASSERT_EQ(s.control_at(on_tile), &g.main.zoom);
            s.move(on_tile);
            ASSERT_EQ(g.hovered_target, 103);
        } else if (c.from == From::kParentsItem) {
            s.move(s.item_point(parent, 101));
            ASSERT_EQ(g.hovered_target, 101);
        }
        if (c.from == From::kBuild) {
            ASSERT_EQ(g.hovered_target, parent);
        }
        s.move(own);
        EXPECT_EQ(g.hovered_target, -1);
        EXPECT_EQ(g.cursor_kind, 0);
        EXPECT_TRUE(roll.Visible) << "the own item stays lit";

        const int16_t history = g.history_count;
        s.click(own);
        s.advance(1.0);
        EXPECT_EQ(g.current_code, 950);
        EXPECT_EQ(g.history_count, history);

        // An item of the parent's menu, lit on fx_roll1, opens its screen.
        const harness::Point roma = s.item_point(parent, 101);
        s.move(roma);
        ASSERT_EQ(s.control_at(roma), &roll);
        click_opens(s, roma, 101, 950);
    }
}

// The text card 511 shows its item in its grandparent's menu on fx_roll1 and
// fx_roll2. Over the first piece the pointer gets the lens and the item under
// it becomes the target, whatever was remembered before; a click there opens
// that item, keeping the code of the card left.
TEST(RollClicksScenario, AnAncestorTextCardsLitItemGivesTheLensAndItsClickIsTheAncestorJump) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(511, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    const int32_t parent = g.screen_table[size_t(g.current_row)].padre;
    platform::ImageBox& roll = g.main.fx_roll1;
    ASSERT_TRUE(roll.Visible);
    const harness::Point on_roll = harness::inside(g, roll, roll.Width / 30, roll.Height / 30);
    ASSERT_EQ(s.control_at(on_roll), &roll);
    g.cursor_kind = 0;
    g.hovered_target = 511;  // an item lit before, elsewhere
    s.move(on_roll);
    EXPECT_EQ(g.cursor_kind, 2);
    EXPECT_EQ(g.hovered_target, parent);

    click_opens(s, on_roll, parent, 511);
    EXPECT_EQ(g.panorama_return_code, 511);
}

// On the video card and the panorama that show an ancestor's menu, the
// parent's item is lit by fx_roll3, which lies over the item as the title
// places it; a click on it opens the parent, whether the pointer came slowly
// from the bare window or straight from a sibling item (whose pieces stay
// lit). A lit item takes the pointer as the window would: coming straight
// back from the parent's item onto the sibling, or onto the screen's own item,
// the click opens that item, never the parent. On a title whose second pieces
// lie inside their items, the same holds coming straight back onto the
// sibling's second piece, still lit beside the parent's. The demo's panorama
// menu has no item for its parent: the copy gets one below its other items,
// laid out as they are.
TEST(RollClicksScenario, TheParentsLitPieceTakesTheClickAndOpensTheParent) {
    enum class Route { kSlowly, kStraightFromSibling, kBackOntoSibling, kBackOntoSiblingsSecondPiece, kOntoOwnItem };
    struct Case {
        const char* what;
        int code, menu, sibling;
        const char* kind;
        Route route;
    };
    const Case cases[] = {
        {"video card, slowly from the bare window", demo::kAncestorVideoCode, demo::kMoreVideoCode,
         demo::kRiverTextCode, "scheda_video", Route::kSlowly},
        {"video card, straight from a sibling", demo::kAncestorVideoCode, demo::kMoreVideoCode, demo::kRiverTextCode,
         "scheda_video", Route::kStraightFromSibling},
        {"video card, straight back onto the lit sibling", demo::kAncestorVideoCode, demo::kMoreVideoCode,
         demo::kMenuVideoCode, "scheda_video", Route::kBackOntoSibling},
        {"video card, straight back onto the lit sibling's second piece", demo::kAncestorVideoCode,
         demo::kMoreVideoCode, demo::kMenuVideoCode, "scheda_video", Route::kBackOntoSiblingsSecondPiece},
        {"video card, straight onto the own item", demo::kAncestorVideoCode, demo::kMoreVideoCode, demo::kMenuVideoCode,
         "scheda_video", Route::kOntoOwnItem},
        {"panorama, slowly from the bare window", demo::kPiazzaCode, demo::kPanoramaMenuCode, demo::kCollineCode,
         "panorama", Route::kSlowly},
        {"panorama, straight from a sibling", demo::kPiazzaCode, demo::kPanoramaMenuCode, demo::kCollineCode,
         "panorama", Route::kStraightFromSibling},
        {"panorama, straight back onto the lit sibling", demo::kPiazzaCode, demo::kPanoramaMenuCode, demo::kCollineCode,
         "panorama", Route::kBackOntoSibling},
        {"panorama, straight back onto the lit sibling's second piece", demo::kPiazzaCode, demo::kPanoramaMenuCode,
         demo::kCollineCode, "panorama", Route::kBackOntoSiblingsSecondPiece},
        {"panorama, straight onto the own item", demo::kPiazzaCode, demo::kPanoramaMenuCode, demo::kCollineCode,
         "panorama", Route::kOntoOwnItem},
    };
    auto check = [](const Case& c) {
        const std::string dir = harness::copy_of_demo_title();
        const harness::Rows up =
            harness::query(dir, "select padre from struttura where codice = " + std::to_string(c.code));
        ASSERT_EQ(up.size(), 1u);
        const int parent = std::stoi(up[0].at("padre"));
        if (c.route == Route::kBackOntoSiblingsSecondPiece) {
            // Each item's second piece, a strip of the sheet, 100 pixels into the item.
            ASSERT_EQ(harness::run_sql(dir,
                                       "update menu set x2_roll = coalesce(x2_roll, x_roll), y2_roll = "
                                       "coalesce(y2_roll, y_roll), l2_roll = coalesce(l2_roll, 24), a2_roll = "
                                       "coalesce(a2_roll, a_roll), x2_menu = x_menu + 100, y2_menu = y_menu "
                                       "where codice_menu = " +
                                           std::to_string(c.menu)),
                      "");
        }
        if (std::string(c.kind) == "panorama") {
            ASSERT_EQ(harness::run_sql(dir,
                                       "insert into menu (codice_menu, salto, x, y, l, a, x_roll, y_roll, l_roll, "
                                       "a_roll, x_menu, y_menu) values (" +
                                           std::to_string(c.menu) + ", " + std::to_string(parent) +
                                           ", 372, 228, 240, 40, 0, 40, 240, 40, 372, 228)"),
                      "");
        }
        const harness::Rows sibling_piece =
            harness::query(dir, "select y_roll from menu where codice_menu = " + std::to_string(c.menu) +
                                    " and salto = " + std::to_string(c.sibling));
        ASSERT_EQ(sibling_piece.size(), 1u);

        harness::Scenario s(dir);
        ASSERT_TRUE(s.start_on(c.code, 0.3));  // the video card before its clip ends
        Guide& g = s.g();
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == c.kind && g.input_ready == 1; }, 5.0))
            << g.screen_kind;
        platform::ImageBox& piece = g.main.fx_roll3;
        const harness::Rect item = s.item_rect(c.menu, parent);
        const harness::Point centre = item.centre();
        const harness::Point sibling = s.item_point(c.menu, c.sibling);
        if (c.route == Route::kSlowly) {
            for (int x = item.x - 20; x <= item.x + 8; x += 4) s.move(x, centre.y);
            s.move(centre);
        } else {
            if (c.route != Route::kOntoOwnItem) {
                s.move(sibling);
                ASSERT_EQ(g.hovered_target, c.sibling);
            }
            s.move(centre);
            if (c.route != Route::kOntoOwnItem) {
                EXPECT_EQ(g.main.fx_roll1.SourceY, std::stoi(sibling_piece[0].at("y_roll")))
                    << "the sibling's piece stays lit";
            }
        }
        ASSERT_EQ(g.hovered_target, parent);
        ASSERT_TRUE(piece.Visible);
        ASSERT_EQ(s.control_at(centre), &piece) << "the parent's piece lies over its item";

        if (c.route == Route::kSlowly) {
            // While a screen is being built the lit piece takes no click.
            const int16_t history = g.history_count;
            g.input_ready = 0;
            // A few pixels off the centre, so that the click there below is no double click.
            const harness::Point refused{centre.x - 3, centre.y};
            ASSERT_EQ(s.control_at(refused), &piece);
            s.click(refused);
            EXPECT_EQ(g.current_code, c.code);
            EXPECT_EQ(g.history_count, history);
            g.input_ready = 1;
        }

        int32_t opened = parent;
        harness::Point at = centre;
        if (c.route == Route::kBackOntoSibling) {
            opened = c.sibling;
            at = sibling;
        } else if (c.route == Route::kBackOntoSiblingsSecondPiece) {
            opened = c.sibling;
            const platform::ImageBox& second = g.main.fx_roll2;
            ASSERT_TRUE(second.Visible);
            at = harness::inside(g, second, second.Width / 30, second.Height / 30);
            const harness::Rect sibling_item = s.item_rect(c.menu, c.sibling);
            ASSERT_TRUE(sibling_item.x < at.x && at.x < sibling_item.x + sibling_item.l && sibling_item.y < at.y &&
                        at.y < sibling_item.bottom())
                << "the second piece lies inside its item";
        } else if (c.route == Route::kOntoOwnItem) {
            opened = c.code;
            at = s.item_point(c.menu, c.code);
        }
        if (opened != parent) {
            s.move(at);
            const platform::ImageBox& lit =
                c.route == Route::kBackOntoSiblingsSecondPiece ? g.main.fx_roll2 : g.main.fx_roll1;
            ASSERT_EQ(s.control_at(at), &lit) << "the item lit before lies under the pointer";
        }

        const int16_t history = g.history_count;
        s.click(at);
        EXPECT_TRUE(s.advance_until([&] { return g.current_code == opened && g.input_ready == 1; }, 5.0))
            << g.current_code;
        ASSERT_EQ(g.history_count, history + 1);
        EXPECT_EQ(g.history[size_t(history)].kind, c.kind);
        EXPECT_EQ(g.panorama_return_code, c.code);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

// On the zoom-roll menu 950 the tile of Firenze on the wide picture and
// Firenze's item of the parent's menu lead to the same card. The tile lit,
// the pointer straight onto that item: the item lights on fx_roll1 and a
// click there opens the card, as after any other move.
TEST(RollClicksScenario, AParentsItemLightsAndOpensStraightFromTheTileWithItsTarget) {
    constexpr int32_t kFirenze = 102;
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(950, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menu_zoomroll");
    const int32_t parent = g.screen_table[size_t(g.current_row)].padre;
    // The tile's place on the stage: pixels of the wide picture, the picture from y 105.
    const harness::Rect tile = s.item_rect(950, kFirenze);
    const harness::Point on_tile = {tile.centre().x + g.main.zoom.Left / 15, 105 + tile.centre().y};
    ASSERT_EQ(s.control_at(on_tile), &g.main.zoom);
    s.move(on_tile);
    ASSERT_EQ(g.hovered_target, kFirenze);
    ASSERT_TRUE(g.main.roll_zoom.Visible) << "the tile is lit";

    const harness::Rect item = s.item_rect(parent, kFirenze);
    s.move(item.centre());
    platform::ImageBox& roll = g.main.fx_roll1;
    EXPECT_TRUE(roll.Visible);
    EXPECT_EQ(roll.Left, g.stage_left + item.x * 15) << "the item is lit";
    EXPECT_EQ(roll.Top, g.stage_top + item.y * 15);
    EXPECT_EQ(g.cursor_kind, 1);
    ASSERT_EQ(s.control_at(item.centre()), &roll);
    click_opens(s, item.centre(), kFirenze, 950);
}
