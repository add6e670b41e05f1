// The menu kinds beyond the plain menus, walked in the demo title with the
// pointer as a user would: each lights and names its items, opens one, and
// saves a screenshot of itself.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_menu_kinds.h"
#include "demo_pictures.h"
#include "harness/scenario.h"
#include "text/text_links.h"

namespace {

std::string file_of(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// A walk from the main menu to "Altri menu" (900), then to one of its items
// (910, 912, 920, 930, 940); the places of items come from the title's tables.
struct Walk {
    harness::Scenario s;
    explicit Walk(int item = 0, const std::string& dir = harness::demo_title_dir()) : s(dir) {
        s.start();
        s.advance(2.0);
        EXPECT_EQ(g().screen_kind, "mainmenu");
        s.open_item(0, 900);
        EXPECT_EQ(g().current_code, 900);
        if (item) {
            s.open_item(900, item);
            EXPECT_EQ(g().current_code, item);
        }
    }
    // A walk on another copy of the title, to "Altri menu".
    explicit Walk(const std::string& dir) : Walk(0, dir) {}
    Guide& g() { return s.g(); }
    harness::Point item(int menu, int target) { return s.item_point(menu, target); }
    harness::Point icon(int menu, int target) {
        return s.spot_rect(harness::HotSpots::menu_icone, menu, target).centre();
    }
    void hover(harness::Point p) {
        s.move(p);
        s.advance(0.1);
    }
    void click(harness::Point p, double settle = 1.5) {
        s.click(p);
        s.advance(settle);
    }
    // The pointer comes to the item, then clicks it.
    void open(harness::Point p) {
        hover(p);
        click(p);
    }
    // A click on "Sapori" (930) in "Altri menu" that lets its build run on.
    void click_icon_menu() { s.click(item(900, 930)); }
};

const demo::DemoMenuKindPlaces& places() { return demo::demo_menu_kind_places(); }

// A copy of the demo whose INI switch fast is on: icon menus let their icons fly in.
std::string demo_with_fast_on() {
    const std::string dir = harness::copy_of_demo_title();
    std::ifstream in(dir + "/miravo.ini");
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::ofstream out(dir + "/miravo.ini", std::ios::trunc);
    out << std::regex_replace(text.str(), std::regex("fast *= *0"), "fast=1");
    return dir;
}

TEST(MenuKindsScenario, NoRollMenuNamesItsItemsAndOpensOne) {
    Walk w(910);
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menunoroll");
    w.hover(w.item(910, 101));
    EXPECT_EQ(g.hovered_target, 101);
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Roma");
    // At the caption place of the item's row.
    const harness::Rows dida =
        harness::query(w.s.title_dir(), "select x_dida, y_dida from menu where codice_menu=910 and salto=101");
    ASSERT_EQ(dida.size(), 1u);
    EXPECT_EQ(g.main.didascalia.Left, g.stage_left + std::stoi(dida[0].at("x_dida")) * g.twips_per_pixel_x);
    EXPECT_EQ(g.main.didascalia.Top, g.stage_top + std::stoi(dida[0].at("y_dida")) * g.twips_per_pixel_y);
    w.s.screenshot("menu_kinds_menunoroll");
    w.hover({320, 300});
    EXPECT_FALSE(g.main.didascalia.Visible);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);
    w.click(w.item(910, 102));
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, 102);
}

TEST(MenuKindsScenario, WorldMapOpensFromAMenuAndAClickGoesBack) {
    Walk w(910);
    Guide& g = w.g();
    w.hover(w.item(910, 55555));
    EXPECT_EQ(g.hovered_target, 55555);
    EXPECT_FALSE(g.main.didascalia.Visible);  // the world map has no screen row to name
    w.click(w.item(910, 55555));
    ASSERT_EQ(g.screen_kind, "mondo");
    EXPECT_EQ(g.current_code, 910);  // the map keeps naming the screen it came from
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_TRUE(g.background_path.empty());  // the next screen reloads its background
    w.hover({300, 300});
    EXPECT_EQ(g.cursor_kind, 1);
    w.s.screenshot("menu_kinds_mondo");
    w.click({300, 300});
    EXPECT_EQ(g.screen_kind, "menunoroll");
    EXPECT_EQ(g.current_code, 910);
    EXPECT_EQ(file_of(g.background_path), "borghi_sfd.bmp");
}

// "Il mondo" shows the world page of the screen it is clicked on: 910's own item, and the same item
// shown by 950 (the zoom-roll menu under 910, which shows its parent's items).
TEST(MenuKindsScenario, WorldMapShowsThePageOfTheScreenItIsOpenedFrom) {
    struct Case {
        int screen;
        const char* page;
    };
    for (const Case& c : {Case{910, "borghi_m.jpg"}, Case{950, "coste_m.jpg"}}) {
        SCOPED_TRACE(c.screen);
        Walk w(910);
        Guide& g = w.g();
        if (c.screen != 910) w.open(w.item(910, c.screen));
        ASSERT_EQ(g.current_code, c.screen);
        w.open(w.item(910, 55555));
        ASSERT_EQ(g.screen_kind, "mondo");
        EXPECT_TRUE(std::ifstream(w.s.title_dir() + "/media/mondo/" + c.page).good()) << c.page;
        // The page's sea fills the stage: a stage left black (or white) shows no page.
        cairo_surface_t* frame = w.s.rt().render();
        cairo_surface_flush(frame);
        int page = 0, samples = 0;
        for (int y = 100; y < 400; y += 20)
            for (int x = 20; x < 620; x += 20, ++samples) {
                const int px = int(g.stage_left / 15) + x, py = int(g.stage_top / 15) + y;
                const unsigned char* row =
                    cairo_image_surface_get_data(frame) + py * cairo_image_surface_get_stride(frame);
                const uint32_t p = reinterpret_cast<const uint32_t*>(row)[px] & 0xFFFFFFu;
                if (p != 0 && p != 0xFFFFFFu) ++page;
            }
        EXPECT_GT(page, samples * 9 / 10) << "no world page shown from " << c.screen;
    }
}

TEST(MenuKindsScenario, WorldMapWithoutItsPictureLeavesTheStageAnsweringAndGoesBack) {
    const std::string dir = harness::copy_of_demo_title();
    std::remove((dir + "/media/mondo/borghi_m.jpg").c_str());
    Walk w(910, dir);
    Guide& g = w.g();
    w.open(w.item(910, 55555));
    ASSERT_EQ(g.screen_kind, "mondo");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_FALSE(g.main.sfondo.Visible);
    w.click({300, 300});
    EXPECT_EQ(g.screen_kind, "menunoroll");
}

TEST(MenuKindsScenario, CaptionBoxesOfAnIconNoRollMenu) {
    Walk w(912);
    Guide& g = w.g();
    // Its narrated slide show leads in; a click skips it.
    ASSERT_TRUE(w.s.advance_until([&g] { return g.input_ready == 1; }, 5.0));
    if (g.screen_kind == "slide_audio") w.s.click(320, 240);
    ASSERT_TRUE(w.s.advance_until([&g] { return g.screen_kind == "menunoroll" && g.input_ready == 1; }, 10.0));
    w.hover(w.icon(912, 203));
    EXPECT_EQ(g.hovered_target, 203);
    ASSERT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Sicilia");
    EXPECT_EQ(g.main.didascalia.Height, 40 * g.twips_per_pixel_y);  // a_dida 25 raised to 40
    EXPECT_TRUE(g.main.didascalia.WordWrap);
    w.s.screenshot("menu_kinds_menunoroll_didagabbia");
    w.click(w.icon(912, 201));
    EXPECT_EQ(g.current_code, 201);
    // Back on a caption layout of one line: the close put wrap and size mode back.
    EXPECT_FALSE(g.main.didascalia.WordWrap);
    EXPECT_TRUE(g.main.didascalia.AutoSize);
}

TEST(MenuKindsScenario, MenuInsideItsParentLightsParentItemsAndNamesItsOwn) {
    Walk w(920);
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menunoroll_menuroll");
    EXPECT_EQ(g.hovered_target, 900);  // the parent's code, left by the build
    // The parent's entry for this screen is lit and is the idle window.
    ASSERT_TRUE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.main.fx_roll1.Top, g.idle_roll.top);
    EXPECT_EQ(g.idle_roll.top, g.stage_top + w.s.item_rect(900, 920).y * g.twips_per_pixel_y);
    EXPECT_EQ(file_of(g.main.fx_roll2.FileName()), "altri.bmp");  // the parent's sprite
    EXPECT_TRUE(g.main.fx_roll2.Visible);
    // An own item: its title in the region colours, where the build put the caption.
    w.hover(w.item(920, 101));
    EXPECT_EQ(g.hovered_target, 101);
    ASSERT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Roma");
    EXPECT_EQ(g.main.didascalia.Left, g.stage_left + 380 * g.twips_per_pixel_x);
    // A parent's item: its window from the parent's sheet.
    const harness::Point parent_item = w.item(900, 910);
    w.hover(parent_item);
    EXPECT_EQ(g.hovered_target, 910);
    EXPECT_EQ(g.main.fx_roll1.Top, g.stage_top + w.s.item_rect(900, 910).y * g.twips_per_pixel_y);
    w.s.screenshot("menu_kinds_menunoroll_menuroll");
    // Leaving every item puts the own entry back.
    w.hover({430, 260});
    EXPECT_EQ(g.main.fx_roll1.Top, g.idle_roll.top);
    EXPECT_EQ(g.hovered_target, -1);
    // The lit parent's item takes the click.
    w.open(parent_item);
    EXPECT_EQ(g.screen_kind, "menunoroll");
    EXPECT_EQ(g.current_code, 910);
    EXPECT_FALSE(g.main.fx_roll2.Visible);  // the sprite left with its screen
}

// On a menu inside its parent's menu the lit item lies under its roll-over,
// which takes the click: an item naming the world map opens it, and one
// naming the narration spot starts the screen's narration, as a click on the
// window would.
TEST(MenuKindsScenario, TheLitWorldMapAndNarrationItemsOfAMenuInsideItsParentAnswer) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "update menu set salto=55555 where codice_menu=900 and salto=930"), "");
    ASSERT_EQ(harness::run_sql(dir, "update menu set salto=-100 where codice_menu=900 and salto=940"), "");
    Walk w(920, dir);
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menunoroll_menuroll");
    const double left = g.stage_left / 15.0, top = g.stage_top / 15.0;

    const harness::Point world = w.item(900, 55555);
    w.hover(world);
    ASSERT_EQ(g.hovered_target, 55555);
    ASSERT_EQ(w.s.rt().control_at(left + world.x, top + world.y), &g.main.fx_roll1) << "the item is lit";
    w.click(world);
    ASSERT_EQ(g.screen_kind, "mondo");
    w.click({300, 300});  // any click on the world map goes back
    ASSERT_EQ(g.screen_kind, "menunoroll_menuroll");

    const harness::Point narration = w.item(900, -100);
    w.hover({300, 440});
    w.hover(narration);
    ASSERT_EQ(g.hovered_target, -100);
    ASSERT_EQ(w.s.rt().control_at(left + narration.x, top + narration.y), &g.main.fx_roll1);
    w.click(narration);
    EXPECT_EQ(g.screen_kind, "menunoroll_menuroll");
    EXPECT_EQ(file_of(g.main.SoundPlayer1.FileName), "laghi.wav");
}

// The sail of "Laghi" crosses its lake for as long as the menu is on show:
// the music moving on to its next tracks leaves it sailing.
TEST(MenuKindsScenario, TheSpriteOfAnAnimatedMenuSailsOnThroughTheNextTracks) {
    Walk w(920);
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menunoroll_menuroll");
    const platform::ImageBox& sprite = g.main.fx_roll2;
    // The frames the sprite shows over a second and a half.
    auto frames_shown = [&] {
        std::set<std::vector<int32_t>> seen;
        for (int i = 0; i < 15; ++i) {
            w.s.advance(0.1);
            if (sprite.Visible) seen.insert({sprite.SourceX, sprite.SourceY, sprite.Left, sprite.Top});
        }
        return seen.size();
    };
    EXPECT_GE(frames_shown(), 2u);
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change);
        const int16_t track = g.current_track;
        ASSERT_TRUE(w.s.advance_until([&] { return g.current_track != track; }, 60.0));
        EXPECT_GE(frames_shown(), 2u);
        EXPECT_EQ(g.screen_kind, "menunoroll_menuroll");
    }
}

// "Dolomiti" (960) stands beside its text under the card "Cortina d'Ampezzo" (403), whose text
// links to it.
constexpr int kBesideCard = 403, kBesideText = 960;

TEST(MenuKindsScenario, MenuBesideATextLightsTheParentsItemsAndOpensThem) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(kBesideCard));
    Guide& g = s.g();
    follow_text_link(g, kBesideText * 10 + 1);
    s.advance(1.5);
    ASSERT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(g.current_code, kBesideText);
    EXPECT_EQ(file_of(g.background_path), "cortina_sfd.bmp");  // the parent's page
    EXPECT_TRUE(g.main.testo[0].Visible);
    s.move(s.item_point(kBesideCard, kBesideCard));
    s.advance(0.1);
    EXPECT_EQ(g.hovered_target, kBesideCard);
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    s.screenshot("menu_kinds_menudoppio_testo");
    s.move({150, 400});
    s.advance(0.1);
    EXPECT_EQ(g.hovered_target, -10);
    EXPECT_EQ(g.hovered_roll_code, kBesideText);  // the own item lit again
    // Off the items the own item is shown on every move, also when it is the one lit already.
    g.main.fx_roll1.Visible = false;
    s.move({151, 400});
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.hovered_target, -10);
    EXPECT_EQ(g.cursor_kind, 0);
    s.click({150, 400});
    s.advance(1.5);
    EXPECT_EQ(g.current_code, kBesideText);  // an empty place opens nothing
    const harness::Point card = s.item_point(kBesideCard, kBesideCard);
    s.move(card);
    s.advance(0.1);
    s.click(card);
    s.advance(1.5);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, kBesideCard);
}

// The caption that 920 shows at its fixed place stands clear of every item painted on its page,
// and the text that 960 shows in its fixed box clear of every item painted on its own.
TEST(MenuKindsScenario, FixedCaptionAndTextStandClearOfTheItemsOfTheirPage) {
    Walk w(920);
    Guide& g = w.g();
    auto on_stage = [&g](const platform::Control& c) {
        return harness::Rect{(c.Left - g.stage_left) / g.twips_per_pixel_x, (c.Top - g.stage_top) / g.twips_per_pixel_y,
                             c.Width / g.twips_per_pixel_x, c.Height / g.twips_per_pixel_y};
    };
    auto overlap = [](const harness::Rect& a, const harness::Rect& b) {
        return a.x < b.x + b.l && b.x < a.x + a.l && a.y < b.y + b.a && b.y < a.y + a.a;
    };
    w.hover(w.item(920, 103));
    ASSERT_TRUE(g.main.didascalia.Visible);
    const harness::Rect caption = on_stage(g.main.didascalia);
    for (int menu : {900, 920})
        for (int target : harness::menu_targets(w.s.title_dir(), menu))
            EXPECT_FALSE(overlap(caption, w.s.item_rect(menu, target)))
                << "caption over item " << target << " of " << menu;
    ASSERT_TRUE(w.s.open_code(kBesideText));
    ASSERT_TRUE(g.main.testo[0].Visible);
    const harness::Rect text = on_stage(g.main.testo[0]);
    for (int target : harness::menu_targets(w.s.title_dir(), kBesideCard))
        EXPECT_FALSE(overlap(text, w.s.item_rect(kBesideCard, target))) << "text over item " << target;
}

TEST(MenuKindsScenario, ZoomRollMenuScrollsAndOpensAnItemOfItsWidePicture) {
    Walk w(910);
    w.open(w.item(910, 950));
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menu_zoomroll");
    EXPECT_EQ(g.current_code, 950);
    EXPECT_TRUE(g.main.finestrazoom.Visible);
    EXPECT_EQ(g.main.zoom.PictureWidth(), places().zoom_picture_width);
    // From another kind the picture starts at 0: only the right arrow.
    EXPECT_FALSE(g.main.scrollup[0].Visible);
    EXPECT_TRUE(g.main.scrolldown[0].Visible);
    EXPECT_TRUE(g.main.fx_roll1.Visible);  // the parent's entry "Coste"
    EXPECT_EQ(g.main.fx_roll1.Left, g.stage_left + w.s.item_rect(910, 950).x * g.twips_per_pixel_x);

    const demo::DemoPoint item = places().zoom_items[1];
    w.hover({item.x, 105 + item.y});
    EXPECT_EQ(g.hovered_target, 102);
    EXPECT_TRUE(g.main.roll_zoom.Visible);
    EXPECT_EQ(w.s.rt().focus(), &g.main.roll_zoom);  // the lit item takes the focus
    EXPECT_EQ(g.main.didascalia.Caption, "Firenze");
    EXPECT_EQ(g.main.didascalia.Top, g.stage_top + 75 * g.twips_per_pixel_y);
    // The caption stands clear of the parent menu's items that the page shows.
    const harness::Rect caption{(g.main.didascalia.Left - g.stage_left) / g.twips_per_pixel_x, 75,
                                g.main.didascalia.Width / g.twips_per_pixel_x,
                                g.main.didascalia.Height / g.twips_per_pixel_y};
    for (int target : harness::menu_targets(w.s.title_dir(), 910)) {
        const harness::Rect it = w.s.item_rect(910, target);
        EXPECT_FALSE(caption.x < it.x + it.l && it.x < caption.x + caption.l && caption.y < it.y + it.a &&
                     it.y < caption.y + caption.a)
            << "caption over the parent's item " << target;
    }
    // The lit window lies over the item and passes the pointer on: it stays lit.
    w.hover({item.x + 5, 105 + item.y + 5});
    EXPECT_TRUE(g.main.roll_zoom.Visible);
    EXPECT_EQ(g.hovered_target, 102);
    w.s.screenshot("menu_kinds_menu_zoomroll");

    // Holding the right arrow moves the picture; the left arrow appears.
    platform::ArrowShape& right = g.main.scrolldown[0];
    const double ax = right.form_x_px() + 3, ay = right.form_y_px() + 7;
    w.s.rt().pointer_move(ax, ay);
    w.s.rt().pointer_down(ax, ay);
    w.s.advance(0.4);
    w.s.rt().pointer_up(ax, ay);
    w.s.advance(0.1);
    EXPECT_LT(g.main.zoom.Left, 0);
    EXPECT_TRUE(g.main.scrollup[0].Visible);
    // Items keep answering where they now stand: the picture's own pixels.
    const int shift = -g.main.zoom.Left / g.twips_per_pixel_x;
    const demo::DemoPoint far = places().zoom_items[3];
    ASSERT_GT(far.x - shift, 0);
    ASSERT_LT(far.x - shift, 640);
    w.hover({far.x - shift, 105 + far.y});
    EXPECT_EQ(g.hovered_target, 201);
    EXPECT_EQ(g.main.roll_zoom.Left, g.main.zoom.Left + (far.x - 90) * g.twips_per_pixel_x);
    w.click({far.x - shift, 105 + far.y});
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, 201);
    // After the close the arrows are the text arrows again.
    EXPECT_EQ(g.main.scrollup[0].ShapeKind, 10);
    EXPECT_EQ(g.main.scrollup[0].Width, 14 * g.twips_per_pixel_x);
}

// The caption of every tile of the wide picture, the longest too, stands on its plate at (8, 75)
// and clear of the parent menu's row beside it.
TEST(MenuKindsScenario, ZoomRollCaptionOfEveryTileStandsOnItsPlateClearOfTheParentsItems) {
    Walk w(910);
    w.open(w.item(910, 950));
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menu_zoomroll");
    const int* p = places().zoom_caption_plate;
    const harness::Rect plate{p[0], p[1], p[2], p[3]};
    platform::ArrowShape& right = g.main.scrolldown[0];
    for (const demo::DemoPoint& tile : places().zoom_items) {
        // The strip moved on until the tile is in view; the pointer off it, then on it.
        while (tile.x + g.main.zoom.Left / g.twips_per_pixel_x > 560) {
            const double ax = right.form_x_px() + 3, ay = right.form_y_px() + 7;
            w.s.rt().pointer_move(ax, ay);
            w.s.rt().pointer_down(ax, ay);
            w.s.advance(0.1);
            w.s.rt().pointer_up(ax, ay);
            ASSERT_TRUE(right.Visible) << "the strip stops before tile " << tile.x;
        }
        w.hover({320, 460});
        w.hover({int(tile.x + g.main.zoom.Left / g.twips_per_pixel_x), 105 + tile.y});
        ASSERT_TRUE(g.main.didascalia.Visible) << "tile " << tile.x;
        const harness::Rect caption{(g.main.didascalia.Left - g.stage_left) / g.twips_per_pixel_x,
                                    (g.main.didascalia.Top - g.stage_top) / g.twips_per_pixel_y,
                                    g.main.didascalia.Width / g.twips_per_pixel_x,
                                    g.main.didascalia.Height / g.twips_per_pixel_y};
        const std::string name = g.main.didascalia.Caption;
        EXPECT_TRUE(caption.x >= plate.x && caption.x + caption.l <= plate.x + plate.l && caption.y >= plate.y &&
                    caption.y + caption.a <= plate.y + plate.a)
            << name << " [" << caption.x << "," << caption.y << " " << caption.l << "x" << caption.a
            << "] is not on its plate";
        for (int target : harness::menu_targets(w.s.title_dir(), 910)) {
            const harness::Rect it = w.s.item_rect(910, target);
            EXPECT_FALSE(caption.x < it.x + it.l && it.x < caption.x + caption.l && caption.y < it.y + it.a &&
                         it.y < caption.y + caption.a)
                << name << " over the parent's item " << target;
        }
    }
}

// On the wide picture only the zoom-roll menu's own rows answer: a place that a row of
// the parent's menu names answers nothing there. Every move over the picture puts the
// parent's entry of this screen back into the lit window, over an item too.
TEST(MenuKindsScenario, WidePictureAnswersOnlyItsOwnRowsAndBringsBackTheParentsEntry) {
    Walk w(910);
    w.open(w.item(910, 950));
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menu_zoomroll");
    ASSERT_EQ(g.main.zoom.Left, 0);
    const platform::ImageBox& lit = g.main.fx_roll1;
    auto shows_own_entry = [&] {
        return lit.Visible && lit.SourceX == g.idle_roll.source_x && lit.SourceY == g.idle_roll.source_y &&
               lit.Width == g.idle_roll.width && lit.Height == g.idle_roll.height;
    };
    ASSERT_TRUE(shows_own_entry());

    // A place of the picture inside a row of the parent's menu and outside every own row.
    auto rects = [&](const std::string& where) {
        std::vector<harness::Rect> out;
        for (const auto& r : harness::query(w.s.title_dir(), "select x, y, l, a from menu where " + where))
            out.push_back({std::stoi(r.at("x")), std::stoi(r.at("y")), std::stoi(r.at("l")), std::stoi(r.at("a"))});
        return out;
    };
    const std::vector<harness::Rect> own = rects("codice_menu=950");
    const int window_h = g.main.finestrazoom.Height / g.twips_per_pixel_y;
    std::optional<harness::Point> parents_place;
    for (const harness::Rect& p : rects("codice_menu=910 and salto<>950"))
        for (int y = p.y + 1; y < p.bottom() && !parents_place; ++y)
            for (int x = p.x + 1; x < p.x + p.l && !parents_place; ++x) {
                bool clear = x < 640 && y < window_h;
                for (const harness::Rect& o : own)
                    clear = clear && !(x >= o.x && x <= o.x + o.l && y >= o.y && y <= o.bottom());
                if (clear) parents_place = harness::Point{x, y};
            }
    ASSERT_TRUE(parents_place) << "a place of the parent's rows clear of the picture's items";

    // A sibling on the page lights; straight from it onto that place of the picture: nothing answers
    // there, and the parent's entry of this screen is lit again.
    w.hover(w.item(910, 101));
    ASSERT_EQ(g.hovered_target, 101);
    ASSERT_FALSE(shows_own_entry());
    w.s.move(harness::inside(g, g.main.zoom, parents_place->x, parents_place->y));
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_FALSE(g.main.roll_zoom.Visible);
    EXPECT_TRUE(shows_own_entry());

    // Over an item of the picture, on every move, also when the item is the one already shown.
    const harness::Point item = own.front().centre();
    w.s.move(harness::inside(g, g.main.zoom, item.x, item.y));
    EXPECT_EQ(g.cursor_kind, 1);
    const int32_t shown = g.hovered_target;
    EXPECT_GT(shown, 0);
    g.main.fx_roll1.Visible = false;
    w.s.move(harness::inside(g, g.main.zoom, item.x + 1, item.y));
    EXPECT_EQ(g.hovered_target, shown);
    EXPECT_TRUE(shows_own_entry());
}

// An item of the wide picture opens only a screen of the tree: one that
// names the narration spot or the world map does nothing when clicked.
TEST(MenuKindsScenario, WidePictureItemsOfTheNarrationOrTheWorldMapOpenNothing) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "update menu set salto=-100 where codice_menu=950 and salto=101"), "");
    ASSERT_EQ(harness::run_sql(dir, "update menu set salto=55555 where codice_menu=950 and salto=102"), "");
    Walk w(910, dir);
    w.open(w.item(910, 950));
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menu_zoomroll");
    const int16_t history = g.history_count;
    const std::string sound = g.main.SoundPlayer1.FileName;
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        const demo::DemoPoint item = places().zoom_items[k];
        w.hover({item.x, 105 + item.y});
        EXPECT_EQ(g.hovered_target, k == 0 ? -100 : 55555);
        w.click({item.x, 105 + item.y});
        EXPECT_EQ(g.screen_kind, "menu_zoomroll");
        EXPECT_EQ(g.current_code, 950);
        EXPECT_EQ(g.history_count, history);
        EXPECT_EQ(g.main.SoundPlayer1.FileName, sound);
    }
    // A screen of the tree still opens.
    const demo::DemoPoint item = places().zoom_items[2];
    w.open({item.x, 105 + item.y});
    EXPECT_EQ(g.current_code, 103);
}

TEST(MenuKindsScenario, IconMenuNamesItsIconsUnderThemAndOpensOne) {
    Walk w(930);
    Guide& g = w.g();
    ASSERT_EQ(g.screen_kind, "menu_icone");
    EXPECT_EQ(g.menu_intro_running, 0);
    EXPECT_EQ(file_of(g.background_path), "sapori_sfd.bmp");  // fast off: no fly-in
    EXPECT_EQ(g.caption_top, g.stage_top + (200 + 42) * g.twips_per_pixel_y);
    w.hover(w.icon(930, 101));  // ordine 1, the leftmost
    EXPECT_EQ(g.hovered_target, 101);
    EXPECT_EQ(g.hovered_icon_order, 1);
    ASSERT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Roma");
    EXPECT_EQ(g.main.didascalia.Top, g.caption_top);
    EXPECT_EQ(g.main.didascalia.Left, g.stage_left + 112 * g.twips_per_pixel_x);  // the icon's left edge
    w.s.screenshot("menu_kinds_menu_icone");
    w.click(w.icon(930, 55555));  // the world map
    EXPECT_EQ(g.screen_kind, "mondo");
    w.click({300, 300});
    ASSERT_EQ(g.screen_kind, "menu_icone");  // back: no fly-in
    w.open(w.icon(930, 201));
    EXPECT_EQ(g.current_code, 201);
}

// The fly-in runs inside the build, whose waits let the loop run: what
// happens meanwhile is seen from events scheduled on the loop.
struct DuringFlyIn {
    int intro = -1, ready = -1;
    bool icon_shown = false;
    std::string background;
    int32_t left1 = 0, left2 = 0;
};

TEST(MenuKindsScenario, IconsFlyInOnTheFastSwitchPacedByTheClock) {
    Walk w(demo_with_fast_on());
    Guide& g = w.g();
    ASSERT_EQ(g.fast_mode, 1);
    DuringFlyIn seen;
    platform::EventLoop& loop = w.s.rt().loop();
    loop.schedule_in(0.7, [&] {
        seen.intro = g.menu_intro_running;
        seen.ready = g.input_ready;
        seen.icon_shown = g.main.icona[0].Visible;
        seen.background = file_of(g.background_path);
        seen.left1 = g.main.icona[0].Left;
        w.s.move(320, 400);
    });
    loop.schedule_in(0.8, [&] { seen.left2 = g.main.icona[0].Left; });
    w.click_icon_menu();
    w.s.advance(10.0);
    EXPECT_EQ(seen.intro, 1);
    EXPECT_EQ(seen.ready, 1);  // clicks are taken while the icons fly
    EXPECT_TRUE(seen.icon_shown);
    EXPECT_EQ(seen.background, "sapori_ico.bmp");
    // Paced by the clock: about 0.1 s of frames of 4 steps of 3 pixels.
    const int moved = (seen.left2 - seen.left1) / g.twips_per_pixel_x;
    EXPECT_GE(moved, 48);
    EXPECT_LE(moved, 84);
    EXPECT_EQ(g.cursor_kind, 1);  // the hand everywhere during the fly-in
    ASSERT_EQ(g.screen_kind, "menu_icone");
    EXPECT_EQ(g.menu_intro_running, 0);
    EXPECT_EQ(file_of(g.background_path), "sapori_sfd.bmp");
    EXPECT_FALSE(g.main.icona[0].Visible);
    EXPECT_EQ(g.Data1.row_count(), 4u);
    w.hover(w.icon(930, 203));
    EXPECT_EQ(g.hovered_target, 203);
    w.s.screenshot("menu_kinds_menu_icone_after_fly_in");
}

TEST(MenuKindsScenario, AClickDuringTheFlyInEndsIt) {
    Walk w(demo_with_fast_on());
    Guide& g = w.g();
    DuringFlyIn seen;
    w.s.rt().loop().schedule_in(0.7, [&] {
        seen.intro = g.menu_intro_running;
        seen.icon_shown = g.main.icona[0].Visible;
        w.s.click(320, 400);
    });
    w.click_icon_menu();
    w.s.advance(3.0);
    ASSERT_EQ(seen.intro, 1);
    ASSERT_TRUE(seen.icon_shown);
    EXPECT_EQ(g.screen_kind, "menu_icone");
    EXPECT_EQ(g.menu_intro_running, 0);
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_FALSE(g.main.icona[0].Visible);
    EXPECT_EQ(file_of(g.background_path), "sapori_sfd.bmp");
    EXPECT_EQ(g.Data1.row_count(), 4u);  // the final query
    w.hover(w.icon(930, 101));
    EXPECT_EQ(g.hovered_target, 101);
}

// A command taken during the fly-in: the screen it opens is not touched by
// the fly-in, and it is a screen like any other afterwards: the curtain bar
// drops from the top band, and its pointer and clicks act as they do there.
TEST(MenuKindsScenario, AScreenOpenedDuringTheFlyInIsNotTouchedByIt) {
    struct Command {
        const char* label;
        const char* kind;
        const char* background;
        // The pointer and a click on the new screen, as on any visit.
        std::function<void(Walk&)> as_usual;
    };
    const std::vector<Command> commands = {
        {"mainmenu", "mainmenu", "men_sfd.bmp",
         [](Walk& w) {
             w.hover(w.item(0, 100));
             EXPECT_EQ(w.g().hovered_target, 100);
             EXPECT_EQ(w.g().cursor_kind, 1);
         }},
        {"indice", "indice", "indice.bmp",
         [](Walk& w) {
             w.hover({519, 19});  // the album button lights
             EXPECT_TRUE(w.g().main.fx_roll2.Visible);
             w.click({519, 19});
             EXPECT_EQ(w.g().screen_kind, "album");
         }},
        {"aiuto", "help", "help1.jpg",
         [](Walk& w) {
             w.click({623, 50});  // the next-page arrow
             EXPECT_EQ(w.g().help_page, 2);
             EXPECT_EQ(file_of(w.g().background_path), "help2.jpg");
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.label);
        Walk w(demo_with_fast_on());
        Guide& g = w.g();
        DuringFlyIn seen;
        w.s.rt().loop().schedule_in(0.7, [&] {
            seen.intro = g.menu_intro_running;
            for (const demo::CommandLabel& l : demo::command_bar())
                if (l.name == std::string(c.label)) w.s.click((l.x1 + l.x2) / 2, 466);
        });
        w.click_icon_menu();
        w.s.advance(10.0);
        ASSERT_EQ(seen.intro, 1);
        EXPECT_EQ(g.screen_kind, c.kind);
        EXPECT_EQ(file_of(g.background_path), c.background);
        EXPECT_EQ(g.skip_next_build, 0);
        EXPECT_EQ(g.menu_intro_running, 0);
        EXPECT_FALSE(g.main.icona[0].Visible);
        EXPECT_EQ(g.input_ready, 1);

        w.hover({320, 4});
        EXPECT_TRUE(g.main.tendina.Visible) << "the curtain bar does not drop";
        w.hover({320, 240});
        EXPECT_FALSE(g.main.tendina.Visible);
        c.as_usual(w);
    }
}

TEST(MenuKindsScenario, IconMapLightsRegionsAndIconsAndOpensThem) {
    Walk w(940);
    Guide& g = w.g();
    // Its lead-in clip plays first; its end builds the map.
    EXPECT_EQ(g.screen_kind, "sigla_video");
    ASSERT_TRUE(w.s.advance_until([&] { return g.screen_kind == "menu_icone" && g.input_ready == 1; }, 10.0));
    EXPECT_TRUE(g.main.sfondo.Visible);  // the background keeps its hot-spot map
    EXPECT_EQ(file_of(g.main.fx_roll1.FileName()), "isole_rol1.bmp");
    w.hover({places().icon_map_regions[0].x, places().icon_map_regions[0].y});  // inside Campania's outline
    EXPECT_EQ(g.hovered_target, 201);
    EXPECT_EQ(g.hovered_hotspot_id, 1);
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "Napoli");
    w.hover(w.icon(940, 203));
    EXPECT_EQ(g.hovered_target, 203);
    EXPECT_EQ(g.hovered_hotspot_id, 2);  // the icon lit its region
    EXPECT_EQ(g.cursor_kind, 1);
    w.s.screenshot("menu_kinds_icon_map");
    w.hover({600, 420});
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    w.open(w.icon(940, 203));
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, 203);
    EXPECT_TRUE(g.main.sfondo.HotSpotFile().empty());
}

// The icon map's background takes the moves over the stage: the top band opens the
// curtain only while the picture is as high as the screen; while the icons fly in every
// move gives the hand and changes nothing; and a row's region answers before the row's
// icon, so a pointer on both lights the region without the hand.
TEST(MenuKindsScenario, IconMapBackgroundTakesTheTopBandTheIntroAndARowsRegionFirst) {
    const std::string dir = harness::copy_of_demo_title();
    const demo::DemoPoint region = places().icon_map_regions[0];  // inside area 1, Napoli's region
    // Napoli's icon laid over its own region.
    ASSERT_EQ(harness::run_sql(dir, "update menu_icone set x=" + std::to_string(region.x - 20) + ", y=" +
                                        std::to_string(region.y - 20) + " where codice_menu=940 and salto=201"),
              "");
    Walk w(940, dir);
    Guide& g = w.g();
    ASSERT_TRUE(w.s.advance_until([&] { return g.screen_kind == "menu_icone" && g.input_ready == 1; }, 10.0));
    platform::ImageBox& sfondo = g.main.sfondo;
    ASSERT_TRUE(sfondo.Visible);
    const harness::Point bare{600, 420};

    // The top band.
    ASSERT_EQ(sfondo.Height, w.s.rt().screen_height_twips());
    w.hover({300, 4});
    EXPECT_TRUE(g.main.tendina.Visible);
    w.hover(bare);
    EXPECT_FALSE(g.main.tendina.Visible);
    sfondo.Height -= g.twips_per_pixel_y;
    w.hover({300, 4});
    EXPECT_FALSE(g.main.tendina.Visible);
    sfondo.Height += g.twips_per_pixel_y;

    // The icon intro.
    w.hover(bare);
    ASSERT_EQ(g.cursor_kind, 0);
    g.menu_intro_running = 1;
    w.hover({region.x, region.y});
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    g.menu_intro_running = 0;

    // The region before the icon of the same row.
    w.hover(bare);
    ASSERT_EQ(g.cursor_kind, 0);
    w.s.move(region.x, region.y);
    EXPECT_EQ(g.hovered_hotspot_id, 1);
    EXPECT_EQ(g.hovered_target, 201);
    EXPECT_TRUE(g.main.fx_roll1.Visible);
    EXPECT_EQ(g.cursor_kind, 0);
}

// A stage point of the picture on show inside area `hid` of its hot-spot map.
harness::Point point_in_area(Guide& g, int hid) {
    for (int y = 40; y < 460; y += 2)
        for (int x = 20; x < 620; x += 2)
            if (g.main.sfondo.hot_spot_at(x, y) == hid && g.main.sfondo.hot_spot_at(x + 3, y + 3) == hid &&
                g.main.sfondo.hot_spot_at(x - 3, y - 3) == hid)
                return {x, y};
    ADD_FAILURE() << "no point inside area " << hid;
    return {0, 0};
}

// A region remembered as lit on the screen before (the map screen's, or the icon map's
// own before one of its cards) is nothing on the icon map built anew: the pointer in
// Capri's region (area 2), where it rested while the map came in, lights the region
// and a click opens Capri.
TEST(MenuKindsScenario, IconMapAnswersItsIconsWhateverRegionWasLitBefore) {
    struct Case {
        const char* name;
        std::function<void(Walk&)> reach;  // ends with the icon map on its way
    };
    const Case cases[] = {
        {"after the map screen",
         [](Walk& w) {
             w.click(harness::label_point(w.g(), w.g().main.lbl_indietro));
             w.s.open_item(0, 300);
             ASSERT_EQ(w.g().screen_kind, "mappa");
             w.hover(point_in_area(w.g(), 2));
             ASSERT_EQ(w.g().hovered_hotspot_id, 2);
             w.click(harness::label_point(w.g(), w.g().main.lbl_indietro));
             w.s.open_item(0, 900);
             w.s.click(w.item(900, 940));
         }},
        {"back from the card it opened",
         [](Walk& w) {
             w.s.open_item(900, 940);
             ASSERT_TRUE(
                 w.s.advance_until([&] { return w.g().screen_kind == "menu_icone" && w.g().input_ready == 1; }, 10.0));
             w.open(w.icon(940, 203));
             ASSERT_EQ(w.g().current_code, 203);
             w.s.click(harness::label_point(w.g(), w.g().main.lbl_indietro));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walk w;
        Guide& g = w.g();
        c.reach(w);
        if (HasFatalFailure()) return;
        const harness::Point region{places().icon_map_regions[1].x, places().icon_map_regions[1].y};
        w.s.move(region);
        ASSERT_TRUE(w.s.advance_until([&] { return g.screen_kind == "menu_icone" && g.input_ready == 1; }, 10.0));
        w.hover(region);
        EXPECT_EQ(g.hovered_target, 203);
        EXPECT_EQ(g.hovered_hotspot_id, 2);
        EXPECT_TRUE(g.main.fx_roll1.Visible);
        w.click(region);
        EXPECT_EQ(g.screen_kind, "scheda_testoimg");
        EXPECT_EQ(g.current_code, 203);
    }
}
}  // namespace
