// The end of every text that the demo scrolls: a held down arrow stops on the
// 16-pixel grid, at most 15 pixels short of the end of the document, and the
// demo's texts end with blank space enough that this last stop shows the last
// line of the text whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_cards.h"
#include "harness/scenario.h"

namespace {

// The last character of a pane's text that is not blank space.
int32_t last_visible_char(const platform::RichText& pane) {
    const std::u32string& text = pane.document().text();
    int32_t i = int32_t(text.size()) - 1;
    while (i >= 0 && (text[size_t(i)] == U'\n' || text[size_t(i)] == U' ' || text[size_t(i)] == U'\u00a0')) --i;
    return i;
}

// Holds the down arrow of each text pane on show that has one until it stops, and checks that
// the last line of the text lies whole inside the pane. Returns how many panes scrolled.
int expect_last_line_whole_after_holding_down(harness::Scenario& s, const std::string& what) {
    Guide& g = s.g();
    int scrolled = 0;
    for (int i = 0; i < 4; ++i) {
        platform::RichText& pane = g.main.testo[i];
        if (!pane.shown() || pane.Text().empty()) continue;
        // The four-text card has a bar for each pane; the other screens one, for their pane 0.
        const int arrow = g.screen_kind == "scheda_testi_multipli" ? i : 0;
        platform::ArrowShape& down = g.main.scrolldown[arrow];
        if (!down.shown()) continue;
        ++scrolled;
        const double x = down.form_x_px() + down.Width / 30.0, y = down.form_y_px() + down.Height / 30.0;
        s.rt().pointer_move(x, y);
        s.rt().pointer_down(x, y);
        EXPECT_TRUE(s.advance_until([&] { return !g.main.timer_scroll_testo.Enabled(); }, 60.0)) << what;
        s.rt().pointer_up(x, y);
        s.advance(0.2);

        const int32_t last = last_visible_char(pane);
        if (last < 0) {
            ADD_FAILURE() << what << ", pane " << i << ": a text of blanks only";
            continue;
        }
        double top = 0, bottom = 0;
        pane.view().range_extent(last, last + 1, top, bottom);
        const double shown_top = pane.ScrollTop() / 15.0, shown_bottom = shown_top + pane.Height / 15.0;
        EXPECT_GE(top, shown_top) << what << ", pane " << i;
        // A line cut by less than half a pixel shows whole.
        EXPECT_LE(bottom, shown_bottom + 0.5) << what << ", pane " << i << ": the last line [" << top << ", " << bottom
                                              << ") is cut by the pane's lower edge at " << shown_bottom;
        // The arrows are there for the text, not for its blank end alone.
        EXPECT_GT(bottom, pane.Height / 15.0) << what << ", pane " << i << ": the text fits its pane";
    }
    return scrolled;
}

struct Card {
    const char* name;
    int code;
};
void PrintTo(const Card& c, std::ostream* os) { *os << c.name; }

class TextEnd : public ::testing::TestWithParam<Card> {};

// Each card whose text is longer than its pane, opened as a link would open it.
TEST_P(TextEnd, AHeldDownArrowShowsTheLastLineOfTheCardsTextWhole) {
    const Card& card = GetParam();
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(card.code));
    ASSERT_EQ(s.g().input_ready, 1) << card.name;
    EXPECT_GE(expect_last_line_whole_after_holding_down(s, card.name), 1) << card.name << ": no text scrolls";
}

using namespace demo::cards;
INSTANTIATE_TEST_SUITE_P(ScrolledTexts, TextEnd,
                         ::testing::Values(Card{"Roma", 101}, Card{"Firenze", 102}, Card{"Venezia", 103},
                                           Card{"Napoli", 201}, Card{"Costiera", 202}, Card{"Sicilia", 203},
                                           Card{"Milano", 301}, Card{"Bologna", 302}, Card{"Bari", 303},
                                           Card{"Citazioni", kQuotations}, Card{"Duomo", kNarrated},
                                           Card{"QuattroTesti", kFourTexts}, Card{"Rotonda", kInDepthChildren[0]},
                                           Card{"Malcontenta", kInDepthChildren[1]},
                                           Card{"VillaBarbaro", kInDepthChildren[2]}),
                         [](const ::testing::TestParamInfo<Card>& info) { return std::string(info.param.name); });

// The index's preview of each text of its first two levels, picked with the pointer.
TEST(TextEndIndex, AHeldDownArrowShowsTheLastLineOfEveryPreviewWhole) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on_index()) << s.g().screen_kind;
    Guide& g = s.g();
    platform::TreeList& list = g.main.listaindice;
    // A click on row r: on its plus box, or on its text.
    auto click_row = [&](int32_t r, bool plus) {
        list.EnsureVisible(r);
        int16_t rect[4];
        ASSERT_TRUE(list.ItemRect(r, plus ? 4 : 16, rect));
        const harness::Point at = harness::inside(g, list, 0, (rect[1] + rect[3]) / 2);
        s.click(at.x + (plus ? 2 + 16 * list.ListLevel(r) + 3 : rect[0] + 4), at.y);
        s.advance(0.5);
    };
    for (int32_t branch : {1000, 2000, 3000}) click_row(harness::index_row(g, branch), true);
    int scrolled = 0;
    for (int32_t code : {9999, 1000, 1011, 1021, 1031, 2000, 2011, 2021, 2031, 3000, 3011, 3021, 3031, 99999}) {
        click_row(harness::index_row(g, code), false);
        ASSERT_EQ(g.index_text_code, code);
        scrolled += expect_last_line_whole_after_holding_down(s, "index text " + std::to_string(code));
    }
    EXPECT_GE(scrolled, 1) << "no text of the index scrolls";
}

}  // namespace
