// The panorama screen on the demo title, driven with the pointer: the view
// turns towards the pointer, tilt and zoom stop at the screen's bounds, a
// short click on a hot spot opens its card and back shows the view again.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "demo_panorama.h"
#include "demo_panorama_screens.h"
#include "demo_pictures.h"
#include "demo_video_screens.h"
#include "engine/history.h"
#include "engine/screen_opener.h"
#include "harness/scenario.h"
#include "platform/panorama.h"

namespace {

struct View {
    double pan = 0, tilt = 0, roll = 0, zoom = 0;
};

class PanoramaScenario : public ::testing::Test {
protected:
    std::unique_ptr<harness::Scenario> sp;
    harness::Scenario& s() { return *sp; }
    Guide& g() { return sp->g(); }
    platform::PanoramaBox& box() { return g().main.panorama; }

    void SetUp() override { sp = std::make_unique<harness::Scenario>(); }

    // The box in stage pixels.
    int bx() { return (box().Left - g().stage_left) / 15; }
    int by() { return (box().Top - g().stage_top) / 15; }
    int bw() { return box().Width / 15; }
    int bh() { return box().Height / 15; }
    void at_box(int x, int y) { s().move(bx() + x, by() + y); }
    void centre() { at_box(bw() / 2, bh() / 2); }

    View view() {
        View v;
        platform::GX_GetVisDir(v.pan, v.tilt, v.roll, v.zoom);
        return v;
    }

    // From the main menu: the item "Panorami", then its item that opens `code`.
    void open_from_menu(int code) {
        s().start();
        s().advance(2.0);
        ASSERT_EQ(g().screen_kind, "mainmenu");
        s().open_item(0, demo::kPanoramaMenuCode);
        ASSERT_EQ(g().screen_kind, "menu");
        ASSERT_EQ(g().current_code, demo::kPanoramaMenuCode);
        s().open_item(demo::kPanoramaMenuCode, code);
        ASSERT_EQ(g().screen_kind, "panorama");
        ASSERT_EQ(g().input_ready, 1);
    }

    // The box pixel where a picture point is seen now.
    bool box_point(double px, double py, int& x, int& y) {
        const platform::PanoramaImage* p = platform::current_panorama();
        if (!p) return false;
        View v = view();
        double fx, fy;
        if (!p->picture_to_box({v.pan, v.tilt, v.zoom}, bw(), bh(), px, py, fx, fy)) return false;
        x = int(fx), y = int(fy);
        return x >= 0 && y >= 0 && x < bw() && y < bh();
    }

    // The box's middle rows as grey levels, one per box column.
    std::vector<double> middle_band() {
        cairo_surface_t* f = s().rt().render();
        cairo_surface_flush(f);
        const unsigned char* data = cairo_image_surface_get_data(f);
        const int stride = cairo_image_surface_get_stride(f);
        std::vector<double> band(size_t(bw()), 0.0);
        for (int y = bh() / 2 - 20; y < bh() / 2 + 20; ++y)
            for (int x = 0; x < bw(); ++x) {
                uint32_t p = reinterpret_cast<const uint32_t*>(data + (by() + y) * stride)[bx() + x];
                band[size_t(x)] += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            }
        return band;
    }
};

// The shift (box pixels) that best maps `before` onto `after`: negative when
// the picture moved left.
int best_shift(const std::vector<double>& before, const std::vector<double>& after) {
    const int n = int(before.size());
    int best = 0;
    double best_cost = 1e300;
    for (int d = -n / 3; d <= n / 3; ++d) {
        double cost = 0;
        int count = 0;
        for (int x = 0; x < n; ++x) {
            const int x2 = x + d;
            if (x2 < 0 || x2 >= n) continue;
            cost += std::fabs(before[size_t(x)] - after[size_t(x2)]);
            ++count;
        }
        if (count > n / 2 && cost / count < best_cost) best_cost = cost / count, best = d;
    }
    return best;
}

double turned(double from, double to) { return std::remainder(to - from, 360.0); }

TEST_F(PanoramaScenario, TurnsRightUnderThePointerAndAHotSpotOpensItsCard) {
    open_from_menu(demo::kPiazzaCode);
    ASSERT_NE(platform::current_panorama(), nullptr);
    EXPECT_TRUE(box().Visible);
    EXPECT_EQ(box().MousePointer, platform::kPointerSizeAll);
    EXPECT_EQ(g().main.timer_scroll_lista.Interval(), 200);
    // The ancestor menu's item of this panorama is lit.
    EXPECT_TRUE(g().main.fx_roll1.Visible);
    EXPECT_EQ(g().hovered_target, demo::kPanoramaMenuCode);

    centre();
    s().advance(0.3);
    const View v0 = view();
    EXPECT_EQ(v0.zoom, 70);
    const std::vector<double> before = middle_band();

    // Held right of the centre, the view turns right (the pan falls) and the
    // picture slides left; a resting pointer keeps it turning (the timer replays it).
    at_box(bw() * 9 / 10, bh() / 2);
    s().advance(0.4);
    const View v1 = view();
    EXPECT_LT(turned(v0.pan, v1.pan), -5);
    const int shift = best_shift(before, middle_band());
    EXPECT_LT(shift, -10);
    s().advance(0.4);
    EXPECT_LT(turned(v1.pan, view().pan), -5);
    s().screenshot("panorama_turned");

    // Back in the centre it stops.
    centre();
    s().advance(0.3);
    const View v2 = view();
    s().advance(0.5);
    EXPECT_EQ(view().pan, v2.pan);

    // Face the church and click it.
    const demo::DemoPanoramaHotSpot& church = demo::piazza_hot_spots().at(0);
    ASSERT_EQ(church.target, demo::kPiazzaChurchTarget);
    const platform::PanoramaImage* p = platform::current_panorama();
    const double cx = church.x + church.width / 2.0, cy = church.y + church.height / 2.0;
    platform::GX_SetVisDir((p->pan0() - cx) * 360.0 / p->width(), 3.4, 0, 72.6, 1);
    const View facing = view();
    int x = 0, y = 0;
    ASSERT_TRUE(box_point(cx, cy, x, y));
    at_box(x, y);
    EXPECT_EQ(g().hovered_target, demo::kPiazzaChurchTarget);
    EXPECT_EQ(g().cursor_kind, 1);  // the hand
    EXPECT_EQ(box().MousePointer, platform::kPointerDefault);
    s().rt().pointer_down(bx() + x, by() + y);
    EXPECT_EQ(box().MousePointer, platform::kPointerSizeNS);
    s().rt().pointer_up(bx() + x + 5, by() + y + 5);
    s().advance(1.5);
    EXPECT_EQ(g().screen_kind, "scheda_testoimg");
    EXPECT_EQ(g().current_code, demo::kPiazzaChurchTarget);
    EXPECT_FALSE(box().Visible);
    EXPECT_EQ(platform::current_panorama(), nullptr);
    EXPECT_FALSE(g().main.timer_scroll_lista.Enabled());

    // Back: the same panorama with the view it had, tilt and zoom whole
    // (the pointer rests over the window, so nothing turns it).
    s().move(620, 300);
    ASSERT_TRUE(back_step(g()));
    s().advance(1.5);
    ASSERT_EQ(g().screen_kind, "panorama");
    EXPECT_EQ(g().current_code, demo::kPiazzaCode);
    const View back = view();
    EXPECT_NEAR(back.pan, facing.pan, 1e-9);
    EXPECT_EQ(back.tilt, 3);
    EXPECT_EQ(back.zoom, 73);
}

TEST_F(PanoramaScenario, PressAndReleaseRules) {
    open_from_menu(demo::kPiazzaCode);
    const demo::DemoPanoramaHotSpot& church = demo::piazza_hot_spots().at(0);
    const platform::PanoramaImage* p = platform::current_panorama();
    ASSERT_NE(p, nullptr);
    const double cx = church.x + church.width / 2.0, cy = church.y + church.height / 2.0;
    centre();
    platform::GX_SetVisDir((p->pan0() - cx) * 360.0 / p->width(), 0, 0, 70, 1);
    int x = 0, y = 0;
    ASSERT_TRUE(box_point(cx, cy, x, y));
    at_box(x, y);
    ASSERT_EQ(g().hovered_target, demo::kPiazzaChurchTarget);

    // Released 11 pixels from the press: a drag that ends, nothing opens.
    s().rt().pointer_down(bx() + x, by() + y);
    EXPECT_EQ(g().panorama_drag_mode, 2);
    s().rt().pointer_up(bx() + x + 11, by() + y);
    s().advance(0.5);
    EXPECT_EQ(g().screen_kind, "panorama");
    EXPECT_EQ(g().panorama_drag_mode, 0);

    // A drag downwards widens the view while the button is held, and the
    // release stops the zoom.
    centre();
    const View v0 = view();
    s().rt().pointer_down(bx() + bw() / 2 + 1, by() + bh() / 2);
    s().rt().pointer_move(bx() + bw() / 2 + 1, by() + bh() - 5);
    s().advance(0.3);
    const View v1 = view();
    EXPECT_GT(v1.zoom, v0.zoom);
    EXPECT_NEAR(v1.tilt, v0.tilt, 1e-9);  // dragging zooms instead of tilting
    s().rt().pointer_up(bx() + bw() / 2 + 1, by() + bh() - 5);
    const double z = view().zoom;
    s().advance(0.6);
    EXPECT_EQ(view().zoom, z);
    EXPECT_EQ(g().panorama_drag_mode, 0);

    // Exactly 10 pixels away on the hot spot: a click.
    centre();
    platform::GX_SetVisDir((p->pan0() - cx) * 360.0 / p->width(), 0, 0, 70, 1);
    ASSERT_TRUE(box_point(cx, cy, x, y));
    at_box(x, y);
    s().rt().pointer_down(bx() + x, by() + y);
    s().rt().pointer_up(bx() + x + 10, by() + y - 10);
    s().advance(1.5);
    EXPECT_EQ(g().screen_kind, "scheda_testoimg");
}

TEST_F(PanoramaScenario, TiltStopsAtTheScreensBound) {
    open_from_menu(demo::kPiazzaCode);  // tilt between -20 and 20
    centre();
    s().advance(0.3);
    at_box(bw() / 2, 2);  // above the centre zone, in its column
    s().advance(3.0);
    const double tilt = view().tilt;
    // It rose until the bound stopped it: 20, or less where the picture ends first.
    EXPECT_GT(tilt, 1);
    EXPECT_LT(tilt, 30);
    s().advance(1.0);
    EXPECT_EQ(view().tilt, tilt);
    // The pointer over the window outside the box stops the view.
    at_box(bw() * 9 / 10, bh() / 2);
    s().advance(0.3);
    s().move(bx() + bw() + 20, by() + bh() / 2);
    const double pan = view().pan;
    s().advance(0.5);
    EXPECT_EQ(view().pan, pan);
    EXPECT_EQ(g().pointer_over_panorama, 0);
}

TEST_F(PanoramaScenario, ThePanoramaWithoutHotSpotsOpensThroughItsLeadIn) {
    open_from_menu(demo::kCollineCode);  // "slide+panorama": its lead-in is skipped until it is built
    EXPECT_EQ(g().current_code, demo::kCollineCode);
    ASSERT_NE(platform::current_panorama(), nullptr);
    EXPECT_TRUE(platform::current_panorama()->hot_spots().empty());
    EXPECT_FALSE(g().main.fx_roll1.Visible);  // no ancestor menu, no pieces
    // Anywhere in the box: the four-way pointer, no target.
    at_box(bw() * 3 / 4, bh() / 3);
    EXPECT_EQ(g().hovered_target, -1);
    EXPECT_EQ(box().MousePointer, platform::kPointerSizeAll);
    EXPECT_EQ(s().rt().cursor_shown(), platform::system_cursor(platform::kPointerSizeAll));
}

// A panorama without an ancestor menu or a card page of its own stands on its
// own page however it is reached: through its show, and back from the main
// menu or the index, whose pictures would otherwise stay painted around it.
TEST_F(PanoramaScenario, APanoramaWithoutAnAncestorMenuStandsOnItsOwnPageHoweverItIsReached) {
    s().start();
    s().advance(2.0);
    s().open_item(0, demo::kPanoramaMenuCode);
    s().open_item(demo::kPanoramaMenuCode, demo::kCollineCode, 0.05);
    auto settle = [&](const char* kind) {
        EXPECT_TRUE(s().advance_until([&] { return g().input_ready == 1 && g().build_pending == 0; }, 5.0));
        if (g().screen_kind.rfind("slide", 0) == 0) s().click(320, 240);  // the show is skipped
        ASSERT_TRUE(s().advance_until([&] { return g().screen_kind == kind && g().input_ready == 1; }, 10.0))
            << kind << ", on show: " << g().screen_kind;
        s().advance(0.5);
    };
    auto command = [&](const std::string& stem) {
        for (const demo::CommandLabel& c : demo::command_bar())
            if (stem == c.name) return s().click((c.x1 + c.x2) / 2, 466);
        ADD_FAILURE() << "no command " << stem;
    };
    // The frame outside the panorama box, as grey levels.
    auto around_box = [&] {
        cairo_surface_t* f = s().rt().render();
        cairo_surface_flush(f);
        const unsigned char* data = cairo_image_surface_get_data(f);
        const int stride = cairo_image_surface_get_stride(f);
        const int left = g().stage_left / 15, top = g().stage_top / 15;
        std::vector<int> out;
        for (int y = 0; y < 455; y += 3)
            for (int x = 0; x < 640; x += 3) {
                if (x >= bx() && x < bx() + bw() && y >= by() && y < by() + bh()) continue;
                const uint32_t p = reinterpret_cast<const uint32_t*>(data + (top + y) * stride)[left + x];
                out.push_back(int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
            }
        return out;
    };
    const std::string own = std::string(demo::kPanoramaColline) + "_sfd.bmp";
    auto on_own_page = [&] {
        const std::string& p = g().background_path;
        return p.size() >= own.size() && p.compare(p.size() - own.size(), own.size(), own) == 0;
    };

    settle("panorama");
    EXPECT_TRUE(on_own_page()) << g().background_path;
    const std::vector<int> forward = around_box();

    command("mainmenu");
    settle("mainmenu");
    command("indietro");
    settle("panorama");
    EXPECT_EQ(g().current_code, demo::kCollineCode);
    EXPECT_TRUE(on_own_page()) << g().background_path;
    EXPECT_EQ(around_box(), forward);

    command("indice");
    settle("indice");
    command("indietro");
    settle("panorama");
    EXPECT_TRUE(on_own_page()) << g().background_path;
    EXPECT_EQ(around_box(), forward);
}

// A panorama left through its menu keeps nothing of itself on the screens
// that follow, unless the next is a panorama that takes its viewer over:
// neither its lit item, nor its box, nor its view turning under the pointer.
// Three routes from 701's menu: straight to the next panorama (702 has no
// slides in the demo), through a slide show before it (the copy gives 702
// slides), and to a card (the copy gives the menu an item for one).
TEST_F(PanoramaScenario, APanoramaLeftThroughItsMenuLeavesNothingOfItselfOnTheNext) {
    struct Route {
        const char* what;
        const char* sql;
        int target;
        const char* over;  // the kind opened first: the show, the card; "" straight to the panorama
    };
    const Route routes[] = {
        {"straight to the next panorama", "", demo::kCollineCode, ""},
        {"through the show before the next panorama",
         "insert into slide (codice_slide, tempo, nome_slide, img, effetto, ritardo, grain, x, y) values "
         "(702, 3000, 'dolomiti', '01.bmp', 22, 5, 5, 0, 0), (702, 99000, 'dolomiti', '02.bmp', 22, 5, 5, 0, 0)",
         demo::kCollineCode, "slide"},
        {"to a card",
         "insert into menu (codice_menu, salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu) "
         "values (700, 995, 372, 228, 240, 40, 0, 40, 240, 40, 372, 228)",
         995, "scheda_testoimg"},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        const std::string dir = harness::copy_of_demo_title();
        if (*r.sql) {
            ASSERT_EQ(harness::run_sql(dir, r.sql), "");
        }
        sp.reset();
        sp = std::make_unique<harness::Scenario>(dir);
        open_from_menu(demo::kPiazzaCode);
        forms::MainForm& m = g().main;
        const harness::Point box_centre{bx() + bw() / 2, by() + bh() / 2};
        const harness::Rect item = s().item_rect(demo::kPanoramaMenuCode, r.target);
        ASSERT_FALSE(item.empty());
        s().move(item.centre());
        ASSERT_EQ(g().hovered_target, r.target);
        ASSERT_TRUE(m.fx_roll1.shown()) << "the item under the pointer is lit";
        s().click(item.centre());
        auto lit = [&] {
            std::string l;
            for (const platform::ImageBox* c : {&m.fx_roll1, &m.fx_roll2, &m.fx_roll3})
                if (c->shown()) l += c->Name + " ";
            return l;
        };
        ASSERT_TRUE(s().advance_until([&] { return g().input_ready == 1 && g().build_pending == 0; }, 5.0));
        if (*r.over) {
            ASSERT_EQ(g().screen_kind.rfind(r.over, 0), 0u) << g().screen_kind;
            EXPECT_EQ(lit(), "");
            EXPECT_FALSE(box().shown()) << "the box over the next screen";
            EXPECT_EQ(platform::current_panorama(), nullptr) << "the view still open";
            s().move(box_centre);
            EXPECT_NE(s().control_at(box_centre), &box());
            // A show gives the hand everywhere (a click moves on); a card not where the box was.
            if (std::string(r.over) != "slide") {
                EXPECT_NE(g().cursor_kind, 1) << "a hand where the box was";
            }
        }
        if (r.target != demo::kCollineCode) continue;
        if (*r.over) s().click(320, 240);  // the show is skipped
        ASSERT_TRUE(s().advance_until([&] { return g().screen_kind == "panorama" && g().input_ready == 1; }, 10.0));
        s().advance(0.5);
        ASSERT_EQ(g().current_code, demo::kCollineCode);
        EXPECT_TRUE(box().shown());
        EXPECT_EQ(lit(), "") << "on the next panorama";
        s().move(item.centre());
        EXPECT_NE(g().cursor_kind, 1) << "a hand where the item was lit";
        EXPECT_EQ(lit(), "");
    }
}

// A panorama left through its menu for a screen that takes its viewer over (a
// panorama, a video card) keeps the box on show until that screen's build
// replaces the view or takes the box down; its lit item stays only where the
// next screen lights its own ("videoaudio+menupadre", a panorama of a menu
// with an item for it) or keeps the pieces ("videoaudio+menunonno"). Any other
// kind has the box closed at once. The copy gives the Panorami menu an item
// for each target, beside the piazza's box, and adds the rows the demo lacks.
TEST_F(PanoramaScenario, APanoramaKeepsItsBoxOnlyForAScreenThatTakesItOver) {
    enum class Lit { nothing, kept, own_item };
    struct Route {
        const char* layout;
        int target;
        const char* kind;
        bool keeps_box;
        Lit lit;
    };
    constexpr int kMenuCard = 9721, kGreatGrandparentCard = 99411, kCardOffMenu = 99412;
    constexpr int kPanoramaWithItem = 7031, kPanoramaOffMenu = 7032;
    const Route routes[] = {
        {"video", demo::kVideoCardCode, "scheda_video", true, Lit::nothing},
        {"video+pulsanti", demo::kVideoButtonsCode, "scheda_video", true, Lit::nothing},
        {"menu+video+pulsanti", kMenuCard, "scheda_video", true, Lit::nothing},
        {"video+testopadre", demo::kParentTextVideoCode, "scheda_video", true, Lit::nothing},
        {"videofull", demo::kVideoFullCode, "scheda_video", true, Lit::nothing},
        {"videoaudio+menupadre", demo::kAncestorVideoCode, "scheda_video", true, Lit::own_item},
        {"videoaudio+menupadre, no item for it", kCardOffMenu, "scheda_video", true, Lit::nothing},
        {"videoaudio+menunonno", kGreatGrandparentCard, "scheda_video", true, Lit::kept},
        {"video+testo+img", demo::kVideoTextCode, "scheda_videotestoimg", false, Lit::nothing},
        {"panorama+menu", kPanoramaWithItem, "panorama", true, Lit::own_item},
        {"panorama+menu, no item for it", kPanoramaOffMenu, "panorama", true, Lit::nothing},
    };
    const std::string more_video = std::to_string(demo::kMoreVideoCode);
    auto screen = [](int code, const std::string& prefisso, int padre, const std::string& tipo) {
        return "insert into struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) values (" +
               std::to_string(code) + ", '" + prefisso + "', 'Scheda', " + std::to_string(padre) + ", '" + tipo +
               "', 0, 9);";
    };
    const std::string rows =
        screen(kMenuCard, "clip_b", demo::kVideoMenuCode, "menu+video+pulsanti") +
        screen(kGreatGrandparentCard, "tevere", demo::kAncestorVideoCode, "videoaudio+menunonno") +
        screen(kCardOffMenu, "tevere", demo::kRiverMenuCode, "videoaudio+menupadre") +
        screen(kPanoramaWithItem, demo::kPanoramaPiazza, demo::kMoreVideoCode, "panorama+menu") +
        screen(kPanoramaOffMenu, demo::kPanoramaPiazza, demo::kMoreVideoCode, "panorama+menu") +
        // The panorama's item in "Altri video" stands where the clip's is.
        "insert into menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, "
        "y_menu, x2_roll, y2_roll, l2_roll, a2_roll, x2_menu, y2_menu) select codice_menu, " +
        std::to_string(kPanoramaWithItem) +
        ", x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, x2_roll, y2_roll, l2_roll, "
        "a2_roll, x2_menu, y2_menu from menu where codice_menu = " +
        more_video + " and salto = " + std::to_string(demo::kAncestorVideoCode) + ";";
    for (const Route& r : routes) {
        SCOPED_TRACE(r.layout);
        const std::string dir = harness::copy_of_demo_title();
        // The Panorami menu's item for the target, under the piazza's.
        const std::string sql = rows +
                                "insert into menu (codice_menu, salto, x, y, l, a, x_roll, y_roll, l_roll, a_roll, "
                                "x_menu, y_menu) values (700, " +
                                std::to_string(r.target) + ", 372, 228, 240, 40, 0, 40, 240, 40, 372, 228);";
        ASSERT_EQ(harness::run_sql(dir, sql), "") << sql;
        sp.reset();
        sp = std::make_unique<harness::Scenario>(dir);
        open_from_menu(demo::kPiazzaCode);
        forms::MainForm& m = g().main;
        auto lit = [&] {
            std::string l;
            for (const platform::ImageBox* c : {&m.fx_roll1, &m.fx_roll2, &m.fx_roll3})
                if (c->shown()) l += c->Name + " ";
            return l;
        };
        const harness::Rect item = s().item_rect(demo::kPanoramaMenuCode, r.target);
        s().move(item.centre());
        ASSERT_EQ(g().hovered_target, r.target);
        ASSERT_TRUE(m.fx_roll1.shown());
        const std::string lit_on_panorama = lit();
        const int32_t roll_left = m.fx_roll1.Left, roll_top = m.fx_roll1.Top;
        s().click(item.centre());

        // Until the next screen is built, its background coming in.
        int waits = 0, box_shown = 0;
        const bool built = s().advance_until(
            [&] {
                if (g().screen_kind != r.kind) return false;
                if (g().input_ready == 1 && g().build_pending == 0) return true;
                ++waits;
                if (box().shown() && platform::current_panorama()) ++box_shown;
                return false;
            },
            10.0);
        ASSERT_TRUE(built) << g().screen_kind;
        ASSERT_EQ(g().current_code, r.target);
        ASSERT_GT(waits, 0) << "the next screen built at once";
        EXPECT_EQ(box_shown, r.keeps_box ? waits : 0) << "of " << waits << " waits, the box was on show";

        if (std::string(r.kind) == "panorama") {
            EXPECT_TRUE(box().shown());
            ASSERT_NE(platform::current_panorama(), nullptr);
        } else {
            EXPECT_FALSE(box().shown());
            EXPECT_EQ(platform::current_panorama(), nullptr) << "the view still open";
        }
        switch (r.lit) {
            case Lit::nothing:
                EXPECT_EQ(lit(), "") << "the panorama's item lit on the next screen";
                break;
            case Lit::kept:
                EXPECT_EQ(lit(), lit_on_panorama);
                EXPECT_EQ(m.fx_roll1.Left, roll_left);
                EXPECT_EQ(m.fx_roll1.Top, roll_top);
                break;
            case Lit::own_item: {
                const harness::Rows own =
                    harness::query(dir, "select x_menu, y_menu from menu where codice_menu = " + more_video +
                                            " and salto = " + std::to_string(r.target));
                ASSERT_EQ(own.size(), 1u);
                EXPECT_TRUE(m.fx_roll1.shown());
                EXPECT_EQ(m.fx_roll1.Left, std::stoi(own[0].at("x_menu")) * 15 + g().stage_left);
                EXPECT_EQ(m.fx_roll1.Top, std::stoi(own[0].at("y_menu")) * 15 + g().stage_top);
                break;
            }
        }
    }
}

TEST(PanoramaScenarioBadFile, AMissingPanoramaLeavesAnEmptyUsableScreen) {
    const std::string dir = harness::copy_of_demo_title();
    std::filesystem::remove(std::filesystem::path(dir) / "media" / "video" /
                            (std::string(demo::kPanoramaPiazza) + ".pan"));
    harness::Scenario s(dir);
    s.start();
    s.advance(2.0);
    s.open_item(0, demo::kPanoramaMenuCode);
    s.open_item(demo::kPanoramaMenuCode, demo::kPiazzaCode);
    Guide& g = s.g();
    EXPECT_EQ(g.screen_kind, "panorama");
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_LT(g.panorama_handle, 0);
    EXPECT_EQ(platform::current_panorama(), nullptr);
    ASSERT_FALSE(s.desktop().messages_shown.empty());
    EXPECT_NE(s.desktop().messages_shown.back().find("piazza.pan mancante"), std::string::npos);
    // Moves and clicks over the empty box do nothing; back still works.
    s.move(150, 250);
    s.click(150, 250);
    s.advance(0.5);
    EXPECT_EQ(g.screen_kind, "panorama");
    ASSERT_TRUE(back_step(g));
    s.advance(1.5);
    EXPECT_EQ(g.screen_kind, "menu");
}

}  // namespace
