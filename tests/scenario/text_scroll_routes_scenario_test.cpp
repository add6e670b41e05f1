// Where a text starts on routes across screens: a card opened forward starts at
// its first line, whatever the screens before it kept; back gives a screen the
// scroll of its own text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "harness/scenario.h"

namespace {

constexpr int kCities = 100, kRoma = 101, kFirenze = 102, kVenezia = 103, kSicilia = 203;
constexpr int kOtherMenus = 900, kNoRollMenu = 910;
constexpr int kBesideCard = 403, kMenuBesideText = 960;  // a menu with a text pane, under its card
constexpr int kExhibitions = 400, kPompei = 401;         // a menu and a card, each after its show

struct Walk {
    explicit Walk(const std::string& title = harness::copy_of_demo_title()) : s(title) {}
    harness::Scenario s;
    Guide& g() { return s.g(); }

    // Makes text file `code` of the walk's title six times as long (the demo's
    // texts on some routes are too short to scroll).
    void lengthen(int64_t code) {
        const std::string path = s.title_dir() + "/media/text/" + std::to_string(code) + ".atx";
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(text.empty()) << path;
        std::string longer;
        for (int i = 0; i < 6; ++i) longer += text;
        harness::replace_file(path, longer);
    }
    // From the main menu, Rome's card read to its end: its scroll is what a later screen must not take.
    void read_rome_to_its_end() {
        item(0, kCities), item(kCities, kRoma);
        read_to_the_end();
    }
    // A show on screen is skipped by a click once it takes input; then `kind` settles.
    void skip_show(const std::string& kind) {
        ASSERT_TRUE(s.advance_until([&] { return g().input_ready == 1 && g().build_pending == 0; }, 8.0));
        if (g().screen_kind.rfind("slide", 0) == 0) s.click(320, 240);
        ASSERT_TRUE(s.advance_until([&] { return g().screen_kind == kind && g().input_ready == 1; }, 10.0)) << kind;
        settled();
    }
    // The index's first row, its text picked (made long enough to scroll first).
    void pick_first_index_row() {
        ASSERT_EQ(g().screen_kind, "indice");
        const int32_t code = g().index_text_codes[0];
        ASSERT_GT(code, 0);
        lengthen(code);
        platform::TreeList& list = g().main.listaindice;
        int16_t rect[4];
        list.ItemRect(0, 16, rect);
        const int x = (list.Left - g().stage_left) / 15, y = (list.Top - g().stage_top) / 15;
        s.click(x + rect[0] + 4, y + (rect[1] + rect[3]) / 2);
        s.advance(0.5);
        settled();
        ASSERT_EQ(g().index_text_code, code);
    }

    bool settled() {
        return s.advance_until([&] { return g().input_ready == 1 && g().build_pending == 0; }, 8.0);
    }
    void command(const platform::Label& label) {
        s.click(harness::label_point(g(), label));
        s.advance(0.5);
        settled();
    }
    void item(int menu, int target) {
        s.open_item(menu, target, 0.5);
        settled();
    }
    // A link, or a mark of the index: the same jump.
    void jump(int code) {
        s.open_code(code, 0.5);
        settled();
    }
    // Holds the down arrow of the text until it stops at the end.
    void read_to_the_end() {
        platform::ArrowShape& down = g().main.scrolldown[0];
        ASSERT_TRUE(down.shown()) << g().current_code << ": the text does not scroll";
        const double x = down.form_x_px() + down.Width / 30.0, y = down.form_y_px() + down.Height / 30.0;
        s.rt().pointer_move(x, y);
        s.rt().pointer_down(x, y);
        EXPECT_TRUE(s.advance_until([&] { return !g().main.timer_scroll_testo.Enabled(); }, 60.0));
        s.rt().pointer_up(x, y);
        s.advance(0.2);
        ASSERT_GT(g().text_scroll[0], 0);
    }
};

struct Route {
    const char* name;
    std::function<void(Walk&)> steps;  // ends on a text loaded for a screen opened forward
    int card;                          // the card on show; -1: the index with a text picked
};
void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

class TextScrollRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(TextScrollRoutes, ACardOpenedForwardStartsAtItsFirstLine) {
    const Route& route = GetParam();
    Walk w;
    w.s.start();
    w.s.advance(1.0);
    route.steps(w);
    Guide& g = w.g();
    if (route.card < 0) {
        ASSERT_EQ(g.screen_kind, "indice");
    } else {
        ASSERT_EQ(g.current_code, route.card);
        ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    }
    ASSERT_TRUE(g.main.testo[0].Visible);
    ASSERT_TRUE(g.main.testo[0].DocHeightExceeds(g.main.testo[0].Height))
        << "the text must scroll for the check to tell";
    EXPECT_EQ(g.main.testo[0].ScrollTop(), 0) << "the text opens part-way down";
    EXPECT_EQ(g.text_scroll[0], 0);
}

// Each route reads Rome's card to its end first; the back step then restores a
// screen whose entry still holds that scroll.
INSTANTIATE_TEST_SUITE_P(Routes, TextScrollRoutes,
                         ::testing::Values(Route{"back_to_a_menu_without_a_text",
                                                 [](Walk& w) {
                                                     w.read_rome_to_its_end();
                                                     w.command(w.g().main.lbl_mainmenu);
                                                     w.item(0, kCities), w.item(kCities, kFirenze);
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().current_code, kCities);
                                                     w.item(kCities, kVenezia);
                                                 },
                                                 kVenezia},
                                           Route{"back_to_the_index_without_a_text",
                                                 [](Walk& w) {
                                                     w.read_rome_to_its_end();
                                                     w.command(w.g().main.lbl_indice);
                                                     w.jump(kVenezia);
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().screen_kind, "indice");
                                                     w.jump(kSicilia);
                                                 },
                                                 kSicilia},
                                           // Back through the menunoroll to the menu before it, whose
                                           // entry holds the scroll; then forward through both.
                                           Route{"back_through_a_menunoroll",
                                                 [](Walk& w) {
                                                     w.read_rome_to_its_end();
                                                     w.command(w.g().main.lbl_mainmenu);
                                                     w.item(0, kOtherMenus), w.item(kOtherMenus, kNoRollMenu),
                                                         w.item(kNoRollMenu, kFirenze);
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().screen_kind, "menunoroll");
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().current_code, kOtherMenus);
                                                     w.item(kOtherMenus, kNoRollMenu);
                                                     w.item(kNoRollMenu, kRoma);
                                                 },
                                                 kRoma},
                                           // The index left with no text on show comes back with none;
                                           // the first row picked on it then opens its text at the top.
                                           Route{"a_row_picked_on_an_index_brought_back_without_a_text",
                                                 [](Walk& w) {
                                                     w.read_rome_to_its_end();
                                                     w.command(w.g().main.lbl_indice);
                                                     w.command(w.g().main.lbl_mainmenu);
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().screen_kind, "indice");
                                                     ASSERT_FALSE(w.g().main.testo[0].Visible);
                                                     w.pick_first_index_row();
                                                 },
                                                 -1},
                                           Route{"back_to_a_menu_then_the_index",
                                                 [](Walk& w) {
                                                     w.read_rome_to_its_end();
                                                     w.command(w.g().main.lbl_mainmenu);
                                                     w.item(0, kCities), w.item(kCities, kFirenze);
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().current_code, kCities);
                                                     w.command(w.g().main.lbl_indice);
                                                     w.pick_first_index_row();
                                                 },
                                                 -1},
                                           Route{"back_to_a_lead_in_skipped_to_its_card",
                                                 [](Walk& w) {
                                                     w.lengthen(kPompei * 10 + 1);
                                                     w.read_rome_to_its_end();
                                                     w.command(w.g().main.lbl_mainmenu);
                                                     w.item(0, kExhibitions), w.skip_show("menu");
                                                     // Pompei's show, left for Roma's menu while it runs.
                                                     w.item(kExhibitions, kPompei);
                                                     ASSERT_EQ(w.g().screen_kind.rfind("slide", 0), 0u);
                                                     w.jump(kCities), w.item(kCities, kFirenze);
                                                     w.command(w.g().main.lbl_indietro);
                                                     ASSERT_EQ(w.g().current_code, kCities);
                                                     w.command(w.g().main.lbl_indietro);
                                                     w.skip_show("scheda_testoimg");
                                                 },
                                                 kPompei}));

// A menu with a text gets the scroll of its own text back, and so does the card
// read before it. The menu's text is made long enough to scroll.
TEST(TextScrollRoutes, BackGivesAMenuWithATextAndACardTheirOwnScroll) {
    const std::string title = harness::copy_of_demo_title();
    std::ifstream long_text(title + "/media/text/" + std::to_string(kVenezia * 10 + 1) + ".atx", std::ios::binary);
    harness::replace_file(title + "/media/text/" + std::to_string(kMenuBesideText * 10 + 1) + ".atx",
                          std::string(std::istreambuf_iterator<char>(long_text), {}));
    Walk w(title);
    w.s.start();
    w.s.advance(1.0);
    Guide& g = w.g();
    w.read_rome_to_its_end();
    const int32_t card_end = g.text_scroll[0];
    w.jump(kMenuBesideText);
    ASSERT_EQ(g.screen_kind, "menu");
    EXPECT_EQ(g.text_scroll[0], 0) << "the menu's text opens at its first line";
    w.read_to_the_end();
    const int32_t menu_end = g.text_scroll[0];
    ASSERT_NE(menu_end, card_end) << "the two ends must tell the texts apart";
    w.item(kBesideCard, kBesideCard);
    ASSERT_EQ(g.current_code, kBesideCard);
    EXPECT_EQ(g.text_scroll[0], 0);

    w.command(g.main.lbl_indietro);
    ASSERT_EQ(g.current_code, kMenuBesideText);
    EXPECT_EQ(g.main.testo[0].ScrollTop(), menu_end);
    EXPECT_EQ(g.text_scroll[0], menu_end);
    w.command(g.main.lbl_indietro);
    ASSERT_EQ(g.current_code, kRoma);
    EXPECT_EQ(g.main.testo[0].ScrollTop(), card_end);
}

}  // namespace
