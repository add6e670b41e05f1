// Menu kinds of the demo as they fill and light themselves: the text list of
// a menu with a list, the order in which an icon menu's icons fly in, the lit
// item of a menu beside its text, and the caption of a scrolling strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/scenario.h"
#include "menus/hover_kinds.h"
#include "platform/labels.h"

namespace {

constexpr int kAltri = 900, kBorghi = 910, kCoste = 950, kSapori = 930;

std::vector<int32_t> list_codes(const platform::TreeList& list) {
    std::vector<int32_t> codes;
    for (int32_t r = 0; r < list.ListCount(); ++r) codes.push_back(list.ItemData(r));
    return codes;
}

// Opens the icon menu kSapori from kAltri and, every 5 ms until its fly-in has
// ended, hands `seen` the flying icon and its picture's file name while it
// shows. False when the fly-in showed no icon or did not end.
bool watch_fly_in(harness::Scenario& s,
                  const std::function<void(const platform::ImageBox&, const std::string& name)>& seen) {
    Guide& g = s.g();
    const platform::ImageBox& icon = g.main.icona[0];
    struct Watch {
        bool any = false;
        std::function<void()> step;
    };
    // The steps still due in the loop when this returns find the watch gone.
    auto w = std::make_shared<Watch>();
    w->step = [&s, &icon, &seen, weak = std::weak_ptr<Watch>(w)] {
        const auto alive = weak.lock();
        if (!alive) return;
        if (icon.Visible) {
            const std::string& f = icon.FileName();
            seen(icon, f.substr(f.find_last_of("/\\") + 1));
            alive->any = true;
        }
        s.rt().loop().schedule_in(0.005, alive->step);
    };
    s.open_item(0, kAltri);
    s.rt().loop().schedule_in(0.0, w->step);
    s.click(s.item_point(kAltri, kSapori));
    return s.advance_until([&] { return w->any && g.menu_intro_running == 0; }, 20.0);
}

}  // namespace

// A menu with a list lists the list texts below its own code; the one with a
// list and a text lists those below its parent's, the screen's own siblings.
TEST(MenuBuildGuard, AMenuWithAListListsTheTextsOfItsOwnLevel) {
    const std::string dir = harness::copy_of_demo_title();
    // "Borghi" (910) becomes a menu with a list, "Coste" (950), its child, one with a list and a text.
    for (const char* sql : {
             "update struttura set tipo='menu+lista' where codice=910",
             "update struttura set tipo='menu+lista+testo' where codice=950",
             "insert into struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) values "
             "(9001, 'altri1', 'Testo di Altri menu', 900, 'testo+lista', 0, 1),"
             "(9102, 'borghi2', 'Secondo borgo', 910, 'testo+lista', 0, 2),"
             "(9101, 'borghi1', 'Primo borgo', 910, 'testo+lista', 0, 1),"
             "(9501, 'coste1', 'Una costa', 950, 'testo+lista', 0, 1)",
         })
        ASSERT_EQ(harness::run_sql(dir, sql), "");
    harness::Scenario s(dir);
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    struct Case {
        int code;
        std::vector<int32_t> listed;
    } cases[] = {
        {kBorghi, {9101, 9102}},
        {kCoste, {9101, 9102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(s.open_code(c.code, 1.0));
        ASSERT_EQ(g.screen_kind, "menu");
        EXPECT_TRUE(g.main.lista_testo.Visible);
        EXPECT_EQ(list_codes(g.main.lista_testo), c.listed);
        ASSERT_TRUE(s.open_code(kAltri, 1.0));
    }
}

// The icons of an icon menu fly in one by one, the highest picture number first.
TEST(MenuBuildGuard, IconsFlyInFromTheHighestNumberDown) {
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "fast", "1");
    harness::Scenario s(dir);
    s.start();
    s.advance(2.0);
    const harness::Rows rows =
        harness::query(dir, "select ordine from menu_icone where codice_menu=" + std::to_string(kSapori) +
                                " and animazione=1 order by ordine desc");
    ASSERT_GE(rows.size(), 2u);
    std::vector<std::string> expected;
    for (const auto& r : rows) expected.push_back("icona" + r.at("ordine") + ".bmp");

    std::vector<std::string> flown;
    ASSERT_TRUE(watch_fly_in(s, [&](const platform::ImageBox&, const std::string& name) {
        if (flown.empty() || flown.back() != name) flown.push_back(name);
    }));
    EXPECT_EQ(flown, expected);
}

// Each flying icon slides from its start to its own place, the one placed
// beyond the stage's right edge too.
TEST(MenuBuildGuard, EachFlyingIconStopsAtItsOwnPlace) {
    const std::string dir = harness::copy_of_demo_title();
    harness::set_ini(dir, "fast", "1");
    ASSERT_EQ(harness::run_sql(dir, "update menu_icone set x=700 where codice_menu=" + std::to_string(kSapori) +
                                        " and ordine=(select max(ordine) from menu_icone where codice_menu=" +
                                        std::to_string(kSapori) + " and animazione=1)"),
              "");
    harness::Scenario s(dir);
    s.start();
    s.advance(2.0);
    const harness::Rows rows = harness::query(
        dir, "select ordine, x from menu_icone where codice_menu=" + std::to_string(kSapori) + " and animazione=1");
    ASSERT_GE(rows.size(), 2u);

    const Guide& g = s.g();
    std::map<std::string, int32_t> furthest;  // picture -> the largest left it reached, stage pixels
    ASSERT_TRUE(watch_fly_in(s, [&](const platform::ImageBox& icon, const std::string& name) {
        const int32_t left = (icon.Left - g.stage_left) / g.twips_per_pixel_x;
        auto [at, added] = furthest.emplace(name, left);
        if (!added) at->second = std::max(at->second, left);
    }));
    for (const auto& r : rows) {
        SCOPED_TRACE("icona" + r.at("ordine") + " at x " + r.at("x"));
        const auto it = furthest.find("icona" + r.at("ordine") + ".bmp");
        ASSERT_NE(it, furthest.end()) << "it never flew";
        EXPECT_EQ(it->second, std::stoi(r.at("x")));
    }
}

// A menu with a text beside it (960, moved onto the page of its parent 920) lights
// each item of the page over the item itself, whatever place its row names
// for the lit window: the own item at rest, the item under the pointer.
TEST(MenuBuildGuard, AMenuBesideItsTextLightsItemsWhereTheyStand) {
    const std::string dir = harness::copy_of_demo_title();
    // 960 stands on 920's page here, in the place of 920's third item.
    ASSERT_EQ(harness::run_sql(dir,
                               "update menu set salto = 960 where codice_menu=920 and salto=402; "
                               "update struttura set padre = 920 where codice=960; "
                               "update menu set x_menu = x + 9, y_menu = y - 30 where codice_menu=920"),
              "");
    harness::Scenario s(dir);
    ASSERT_TRUE(s.start_on(960, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menu");
    const platform::ImageBox& roll = g.main.fx_roll1;
    struct Case {
        const char* what;
        harness::Point pointer;
        int target;
        harness::Rect lit;
    } cases[] = {
        {"another item", s.item_point(920, 101), 101, s.item_rect(920, 101)},
        {"off the items", harness::bare_point(s), -10, s.item_rect(920, 960)},
        {"the other item", s.item_point(920, 103), 103, s.item_rect(920, 103)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.move(c.pointer);
        EXPECT_EQ(g.hovered_target, c.target);
        ASSERT_TRUE(roll.Visible);
        EXPECT_EQ(roll.Left, g.stage_left + c.lit.x * g.twips_per_pixel_x);
        EXPECT_EQ(roll.Top, g.stage_top + c.lit.y * g.twips_per_pixel_y);
    }
}

// A menu with a scrolling strip names the item under the pointer at the
// item's caption place, moved left so that a long caption ends at the
// stage's right edge.
TEST(MenuBuildGuard, AStripCaptionStaysInsideTheStage) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir,
                               "update struttura set tipo='menu+didaroll+scorrimento' where codice=950;"
                               "update menu set x_dida=20, y_dida=10 where codice_menu=950 and salto=101;"
                               "update menu set x_dida=600, y_dida=10 where codice_menu=950 and salto=103"),
              "");
    harness::Scenario s(dir);
    ASSERT_TRUE(s.start_on(kCoste, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menu");
    const platform::CaptionLabel& caption = g.main.didascalia;
    const int32_t right_edge = g.stage_left + 640 * g.twips_per_pixel_x;
    struct Case {
        int target;
        bool at_right_edge;
    } cases[] = {{101, false}, {103, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const harness::Rows row =
            harness::query(dir, "select x, y, l from menu where codice_menu=950 and salto=" + std::to_string(c.target));
        ASSERT_EQ(row.size(), 1u);
        // The pointer on the item, in pixels of the strip's picture.
        const int x = std::stoi(row[0].at("x")) + std::stoi(row[0].at("l")) / 2, y = std::stoi(row[0].at("y")) + 5;
        main_form::zoom_MouseMove(g, 0, 0, float(x * g.twips_per_pixel_x), float(y * g.twips_per_pixel_y));
        EXPECT_EQ(g.hovered_target, c.target);
        ASSERT_TRUE(caption.Visible);
        double w = 0, h = 0;
        platform::measure_text(caption.Caption, caption.FontName, caption.FontSize, caption.FontBold,
                               caption.FontItalic, 0, w, h);
        const int32_t width = static_cast<int32_t>(std::lround(w * g.twips_per_pixel_x));
        if (c.at_right_edge)
            EXPECT_EQ(caption.Left + width, right_edge);
        else
            EXPECT_EQ(caption.Left, g.main.finestrazoom.Left + 20 * g.twips_per_pixel_x + g.main.zoom.Left);
        EXPECT_EQ(caption.Top, g.main.finestrazoom.Top + 10 * g.twips_per_pixel_y);
    }
}

// On a scrolling strip only the rows marked for the strip answer, each under the
// pointer inside the strip's picture; every move over the strip puts the menu's
// lit item away.
TEST(MenuBuildGuard, TheStripAnswersOnlyTheRowsMarkedForIt) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir,
                               "update struttura set tipo='menu+didaroll+scorrimento' where codice=950;"
                               "update menu set tipo_hsp=1 where codice_menu=950 and salto=102"),
              "");
    harness::Scenario s(dir);
    ASSERT_TRUE(s.start_on(kCoste, 1.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "menu");
    struct Case {
        int row;  // the row of 950 under the pointer
        int target, cursor;
    } cases[] = {{101, 101, 1}, {102, -1, 0}, {103, 103, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const harness::Rows row =
            harness::query(dir, "select x, y, l, a from menu where codice_menu=950 and salto=" + std::to_string(c.row));
        ASSERT_EQ(row.size(), 1u);
        // The pointer on the row's middle, in pixels of the strip's picture.
        const int x = std::stoi(row[0].at("x")) + std::stoi(row[0].at("l")) / 2;
        const int y = std::stoi(row[0].at("y")) + std::stoi(row[0].at("a")) / 2;
        g.main.fx_roll1.Visible = true;
        main_form::zoom_MouseMove(g, 0, 0, float(x * g.twips_per_pixel_x), float(y * g.twips_per_pixel_y));
        EXPECT_EQ(g.hovered_target, c.target);
        EXPECT_EQ(g.cursor_kind, c.cursor);
        EXPECT_FALSE(g.main.fx_roll1.Visible);
    }
}
