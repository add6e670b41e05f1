// Every control a user sees answers a click at once: lit items open what
// they light, quick clicks on arrows move what they point at, a pointer left
// resting after a screen change finds the item under it, and what a click
// brings up is on the screen before the guide waits for the next input.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "demo_menu_kinds.h"
#include "demo_panorama_screens.h"
#include "demo_pictures.h"
#include "demo_video_screens.h"
#include "engine/toolbar.h"
#include "harness/scenario.h"
#include "menus/hover.h"

namespace {

platform::RuntimeOptions painting() {
    platform::RuntimeOptions o = harness::Scenario::headless();
    o.paint_frames = true;  // turns of the loop present frames, as with a window
    return o;
}

struct Answers : ::testing::Test {
    harness::Scenario s{harness::demo_title_dir(), painting()};
    Guide& g() { return s.g(); }
    forms::MainForm& m() { return s.g().main; }

    void SetUp() override {
        s.start();
        s.advance(2.0);
        ASSERT_EQ(g().screen_kind, "mainmenu");
    }
    // Stage pixels of a control's centre.
    harness::Point centre(const platform::Control& c) {
        return {int(c.form_x_px() - g().stage_left / 15.0 + c.Width / 30.0),
                int(c.form_y_px() - g().stage_top / 15.0 + c.Height / 30.0)};
    }
    // A command of the bar, clicked at its painted caption.
    harness::Point command(const std::string& stem) {
        for (const demo::CommandLabel& c : demo::command_bar())
            if (stem == c.name) return {(c.x1 + c.x2) / 2, 466};
        ADD_FAILURE() << "no command " << stem;
        return {};
    }
    bool settle_on(const std::string& kind, double limit = 10.0) {
        const bool ok = s.advance_until([&] { return g().screen_kind == kind && g().input_ready == 1; }, limit);
        s.advance(0.5);
        return ok;
    }
    // A lead-in show skipped with a click once it takes input; then its screen settles.
    void skip_show(const std::string& kind) {
        ASSERT_TRUE(s.advance_until([this] { return g().input_ready == 1 && g().build_pending == 0; }, 5.0));
        if (g().screen_kind.rfind("slide", 0) == 0) s.click(320, 240);
        ASSERT_TRUE(settle_on(kind)) << kind << ", on show: " << g().screen_kind;
    }
    // A lit item of the menu in `rows` opens what it lights.
    void expect_lit_item_opens(platform::RecordSet& rows) {
        const auto items = items_in(rows);
        ASSERT_FALSE(items.empty());
        const auto [at, target] = items.front();
        s.move(at.x - 3, at.y);
        s.move(at);
        EXPECT_EQ(g().hovered_target, target);
        EXPECT_EQ(g().cursor_kind, 1);
        EXPECT_TRUE(m().fx_roll1.Visible || m().fx_roll2.Visible) << "the item lights";
        s.click(at);
        s.advance(1.0);
        EXPECT_EQ(g().current_code, target);
    }
    // The rows of Data1 (the screen's own menu) other than the screen itself: their centres and targets.
    std::vector<std::pair<harness::Point, int32_t>> items_in(platform::RecordSet& rs) {
        std::vector<std::pair<harness::Point, int32_t>> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            auto salto = rs.Fields("salto").try_int32();
            auto x = rs.Fields("x").try_int32(), y = rs.Fields("y").try_int32();
            auto l = rs.Fields("l").try_int32(), a = rs.Fields("a").try_int32();
            if (!salto || !x || !y || !l || !a || *salto < 1 || *salto == g().current_code) continue;
            out.push_back({{*x + *l / 2, *y + *a / 2}, *salto});
        }
        return out;
    }
};

// Clicking "Uscita" shows its question in the very turn of the click: the box
// is painted before the guide sleeps, not when the next event comes.
TEST_F(Answers, TheExitQuestionIsOnTheScreenBeforeTheGuideWaits) {
    const int64_t before = s.rt().frames_presented();
    bool box_painted = false, box_shown = false;
    // The first thing the modal loop runs: the box must be on the screen by then.
    s.rt().loop().schedule_in(0.001, [&] {
        box_shown = g().notfound.is_shown();
        const platform::PixelRect a = s.rt().last_frame_area();
        const int bx = g().notfound.Left / 15, by = g().notfound.Top / 15;
        box_painted = s.rt().frames_presented() > before && a.x <= bx && a.y <= by &&
                      a.x + a.w >= bx + g().notfound.Width / 15 && a.y + a.h >= by + g().notfound.Height / 15;
        g().notfound.Hide();
    });
    s.click(command("uscita"));
    EXPECT_TRUE(box_shown);
    EXPECT_TRUE(box_painted) << "frames " << s.rt().frames_presented() - before;
}

// A quick click on a list arrow or on the strip arrow of a zoom-roll menu
// moves the list or the strip once, as a quick click on a text arrow does.
TEST_F(Answers, AQuickClickOnAListArrowOrTheStripArrowMovesItOnce) {
    s.open_item(0, 500);
    s.open_item(500, 503);
    ASSERT_TRUE(settle_on("scheda_lista"));
    ASSERT_TRUE(m().scrolldown[1].Visible);
    const int32_t top = m().lista_testo.TopIndex();
    s.click(centre(m().scrolldown[1]));
    EXPECT_EQ(m().lista_testo.TopIndex(), top + 2);
    s.advance(0.5);
    EXPECT_EQ(m().lista_testo.TopIndex(), top + 2) << "the click is over: the list stays";
    s.click(centre(m().scrollup[1]));
    EXPECT_EQ(m().lista_testo.TopIndex(), top);

    s.click(command("mainmenu"));
    ASSERT_TRUE(settle_on("mainmenu"));
    s.open_item(0, 900), s.open_item(900, 910), s.open_item(910, 950);
    ASSERT_TRUE(settle_on("menu_zoomroll"));
    ASSERT_TRUE(m().scrolldown[0].Visible);
    const int32_t left = m().zoom.Left;
    s.click(centre(m().scrolldown[0]));
    EXPECT_EQ(m().zoom.Left, left - 15 * 15);
}

// After a lead-in is skipped with a click, the item of the new screen under
// the resting pointer answers a click without a move.
TEST_F(Answers, AfterALeadInIsSkippedTheItemUnderTheRestingPointerAnswers) {
    s.open_item(0, 400, 0.05);
    ASSERT_TRUE(s.advance_until([this] { return g().screen_kind == "slide_audio" && g().input_ready == 1; }, 5.0));
    // Skipped with a click where the menu has an item.
    const harness::Rect item = s.item_rect(400, 401);
    s.click(item.centre());
    ASSERT_TRUE(settle_on("menu"));
    EXPECT_EQ(g().hovered_target, 401);
    const double x = s.rt().pointer_x(), y = s.rt().pointer_y();
    s.rt().pointer_down(x, y);
    s.rt().pointer_up(x, y);
    s.advance(0.5);
    EXPECT_EQ(g().current_code, 401);
}

// A screen that follows a lead-in keeps the commands of the screen it was
// opened from (the lead-in hides them only while it plays); going back
// brings a screen back with the commands it had.
TEST_F(Answers, CommandsComeBackAfterALeadInAndWithAScreenBroughtBack) {
    s.open_item(0, 400, 0.05);
    ASSERT_TRUE(s.advance_until([this] { return g().screen_kind == "slide_audio" && g().input_ready == 1; }, 5.0));
    EXPECT_FALSE(m().lbl_aiuto.Visible) << "a lead-in shows no commands";
    s.click(320, 240);
    ASSERT_TRUE(settle_on("menu"));
    s.open_item(400, 508, 0.05);
    skip_show("scheda_doppiotestoimg");
    for (const platform::Label* l : {&m().lbl_aiuto, &m().lbl_indice, &m().lbl_indietro, &m().lbl_mainmenu,
                                     &m().lbl_sceltamusica, &m().lbl_uscita})
        EXPECT_TRUE(l->Visible) << l->Name;
    s.click(command("indietro"));
    ASSERT_TRUE(settle_on("menu"));
    EXPECT_EQ(g().current_code, 400);

    // The map (no mode of its own) left for a card (all eight) and brought back: the map's own.
    s.click(command("mainmenu"));
    ASSERT_TRUE(settle_on("mainmenu"));
    s.open_item(0, 300);
    ASSERT_TRUE(settle_on("mappa"));
    const bool copy = m().lbl_copia.Visible, print = m().lbl_stampa.Visible, menu = m().lbl_mainmenu.Visible;
    const demo::MapRegion& r = demo::demo_map_regions().at(0);
    s.click(r.x + r.l / 2, r.y + r.a / 2);
    ASSERT_TRUE(settle_on("scheda_testoimg"));
    ASSERT_TRUE(m().lbl_copia.Visible);
    s.click(command("indietro"));
    ASSERT_TRUE(settle_on("mappa"));
    EXPECT_EQ(m().lbl_copia.Visible, copy);
    EXPECT_EQ(m().lbl_stampa.Visible, print);
    EXPECT_EQ(m().lbl_mainmenu.Visible, menu);
}

// Back brings a screen back with the commands it had, whatever screen the back
// is taken from: the main menu (which hides its own "Menu" command), help, the
// music choice, the index, a card; and the main menu brought back by a back
// has its own commands. 910 has no command mode of its own: what it shows is
// what it was left with.
TEST_F(Answers, BackBringsAScreenBackWithItsCommandsFromEveryScreen) {
    auto shown = [this] {
        std::string r;
        for (const platform::Label* l : {&m().lbl_aiuto, &m().lbl_copia, &m().lbl_indice, &m().lbl_indietro,
                                         &m().lbl_mainmenu, &m().lbl_sceltamusica, &m().lbl_stampa, &m().lbl_uscita})
            r += l->Visible ? 'x' : '-';
        return r;
    };
    struct Route {
        const char* name;
        // Commands clicked on 910, each with the kind it opens; then back once per command.
        std::vector<std::pair<const char*, const char*>> away;
    };
    const Route routes[] = {
        {"from the main menu", {{"mainmenu", "mainmenu"}}},
        {"from help", {{"aiuto", "help"}}},
        {"from the music choice", {{"musica", "scelta_musica"}}},
        {"from the index", {{"indice", "indice"}}},
        {"from the main menu, itself brought back from the index", {{"mainmenu", "mainmenu"}, {"indice", "indice"}}},
        {"from a card", {}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        s.open_item(0, 900);
        s.open_item(900, 910);
        ASSERT_TRUE(settle_on("menunoroll"));
        const std::string on_910 = shown();
        ASSERT_EQ(on_910, "x-xxxx-x") << "the commands of the menu before";
        std::vector<std::string> left_with;
        if (r.away.empty()) {
            s.open_item(910, 101);
            ASSERT_TRUE(settle_on("scheda_testoimg"));
            left_with.push_back(on_910);
        }
        for (const auto& [stem, kind] : r.away) {
            left_with.push_back(shown());
            s.click(command(stem));
            ASSERT_TRUE(settle_on(kind));
        }
        while (!left_with.empty()) {
            s.click(command("indietro"));
            s.advance(1.0);
            ASSERT_TRUE(s.advance_until([this] { return g().input_ready == 1 && g().build_pending == 0; }, 10.0));
            s.advance(0.5);
            EXPECT_EQ(shown(), left_with.back()) << "back onto " << g().screen_kind;
            left_with.pop_back();
        }
        ASSERT_EQ(g().current_code, 910);
        // The "Menu" the bar draws answers.
        s.click(command("mainmenu"));
        EXPECT_TRUE(settle_on("mainmenu")) << "Menu on 910 does nothing";
        if (g().screen_kind != "mainmenu") {
            main_form::lbl_mainmenu_Click(g());
            ASSERT_TRUE(settle_on("mainmenu"));
        }
    }
}

// Back takes the underline of "Indietro" away with the screen it leaves, while the next
// background still comes in. Once the screen is built, the pointer resting on the label
// underlines it again only while the history holds a screen: back onto the main menu
// empties it and leaves neither the underline nor the hand.
TEST_F(Answers, BackTakesTheUnderlineAwayWithTheScreenItLeaves) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> route;  // menu, item: from the main menu
        const char *from, *back_on;
        bool underlined_after;
    } cases[] = {
        {"onto the main menu", {{0, 100}}, "menu", "mainmenu", false},
        {"onto a menu", {{0, 100}, {100, 101}}, "scheda_testoimg", "menu", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [menu, item] : c.route) s.open_item(menu, item);
        ASSERT_TRUE(settle_on(c.from));
        s.move(command("indietro"));
        ASSERT_TRUE(m().Line2.Visible);
        s.click(command("indietro"));
        ASSERT_EQ(g().build_pending, 1) << "the next background is still coming in";
        EXPECT_FALSE(m().Line2.Visible);
        ASSERT_TRUE(settle_on(c.back_on));
        EXPECT_EQ(m().Line2.Visible, c.underlined_after);
        EXPECT_EQ(g().cursor_kind == 1, c.underlined_after);
    }
    EXPECT_EQ(g().history_count, 1);
}

// The items of the parent's menu beside a card or a panorama light under the
// pointer and open what they light.
TEST_F(Answers, TheLitItemsOfTheParentsMenuOnAPictureCardOpenWhatTheyLight) {
    s.open_item(0, 400, 0.05);
    skip_show("menu");
    s.open_item(400, 404, 0.05);
    skip_show("scheda_menu_img");
    expect_lit_item_opens(g().Data1);
}

TEST_F(Answers, TheLitItemsBesideAClipBetweenIconsOpenWhatTheyLight) {
    s.open_item(0, 900), s.open_item(900, demo::kVideoMenuCode);
    s.open_item(demo::kVideoMenuCode, demo::kVideoIconsCode, 0.05);
    ASSERT_TRUE(settle_on("videoaudio_icone"));
    expect_lit_item_opens(g().Data1);
}

// The panorama's menu rows give the first piece of their roll-over only.
TEST_F(Answers, TheMenuBesideAPanoramaLightsAndOpensWhatItLights) {
    s.open_item(0, demo::kPanoramaMenuCode), s.open_item(demo::kPanoramaMenuCode, demo::kPiazzaCode);
    ASSERT_TRUE(settle_on("panorama"));
    expect_lit_item_opens(g().Data2);
}

// On the icon map that follows a lead-in clip, "Indietro" goes back after a
// region was hovered: it does not open the region's card.
TEST_F(Answers, BackFromTheIconMapAfterHoveringARegionGoesBack) {
    s.open_item(0, 900);
    s.open_item(900, 940, 0.05);
    ASSERT_TRUE(settle_on("menu_icone", 20.0));
    const demo::DemoPoint sicily = demo::demo_menu_kind_places().icon_map_regions[1];
    s.move(sicily.x, sicily.y);
    ASSERT_EQ(g().hovered_target, 203);
    s.click(command("indietro"));
    s.advance(1.5);
    EXPECT_EQ(g().current_code, 900);
    EXPECT_EQ(g().screen_kind, "menu");
}

// Over the lit region of a map the pointer leaves the region where the
// roll-over's box reaches beyond it: the region goes out and a click there
// opens nothing.
TEST_F(Answers, AMapRegionGoesOutWhereItsRollOverReachesBeyondIt) {
    s.open_item(0, 300);
    ASSERT_TRUE(settle_on("mappa"));
    const demo::MapRegion& r = demo::demo_map_regions().at(0);
    s.move(r.x + r.l / 2, r.y + r.a / 2);
    ASSERT_TRUE(m().fx_roll1.Visible);
    ASSERT_EQ(g().hovered_target, 301);
    // A point of the roll-over's box outside the region.
    harness::Point outside{-1, -1};
    const int id = m().sfondo.hot_spot_at(r.x + r.l / 2, r.y + r.a / 2);
    for (int y = r.y + 2; y < r.y + r.a - 2 && outside.x < 0; y += 3)
        for (int x = r.x + 2; x < r.x + r.l - 2; x += 3)
            if (m().sfondo.hot_spot_at(x, y) != id && s.control_at({x, y}) == &m().fx_roll1) {
                outside = {x, y};
                break;
            }
    ASSERT_GE(outside.x, 0) << "the roll-over's box lies within its region";
    s.move(outside);
    EXPECT_FALSE(m().fx_roll1.Visible);
    s.click(outside);
    s.advance(1.0);
    EXPECT_EQ(g().screen_kind, "mappa");
}

// On the zoom-roll menu the lit tile moves with the wide picture while the
// strip arrow is held.
TEST_F(Answers, TheLitTileMovesWithTheWidePicture) {
    s.open_item(0, 900), s.open_item(900, 910), s.open_item(910, 950);
    ASSERT_TRUE(settle_on("menu_zoomroll"));
    const demo::DemoPoint tile = demo::demo_menu_kind_places().zoom_items[0];
    // Picture pixels: the wide picture starts at the window's left edge.
    const int x = int(m().finestrazoom.form_x_px() - g().stage_left / 15.0) + tile.x;
    const int y = int(m().finestrazoom.form_y_px() - g().stage_top / 15.0) + tile.y;
    s.move(x, y);
    ASSERT_TRUE(m().roll_zoom.Visible);
    const int32_t on_picture = m().roll_zoom.Left - m().zoom.Left;
    const harness::Point arrow = centre(m().scrolldown[0]);
    const double ax = arrow.x + g().stage_left / 15.0, ay = arrow.y + g().stage_top / 15.0;
    s.rt().pointer_move(ax, ay);
    s.rt().pointer_down(ax, ay);
    s.advance(0.2);
    s.rt().pointer_up(ax, ay);
    ASSERT_LT(m().zoom.Left, 0);
    EXPECT_EQ(m().roll_zoom.Left - m().zoom.Left, on_picture);
}

}  // namespace
