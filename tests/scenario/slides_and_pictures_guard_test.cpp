// Slide shows and card pictures where they must stand: the first slide of a
// full-screen show coming in with its fixed transition at the stage's corner,
// a window show's slides in their window's place, a card's picture counter,
// and the band of a card title measured in the window's own font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness/scenario.h"
#include "platform/labels.h"

namespace {

struct Place {
    int x, y;
};
Place stage_place(const Guide& g, const platform::Control& c) {
    return {(c.Left - g.stage_left) / g.twips_per_pixel_x, (c.Top - g.stage_top) / g.twips_per_pixel_y};
}

}  // namespace

// Every slide of the two shows is given its own transition and a place off
// the corner; the full-screen show's first slide keeps the fixed ones.
TEST(SlidesGuard, SlidesComeInWithTheirTransitionsAndInTheirPlaces) {
    struct Case {
        const char* what;
        int code;
        const char* kind;
    } cases[] = {{"full-screen narrated show", 400, "slide_audio"}, {"show in a window", 404, "slide_img_icone"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = harness::copy_of_demo_title();
        ASSERT_EQ(harness::run_sql(dir,
                                   "update slide set effetto=9, ritardo=3, grain=4, x=30, y=40 "
                                   "where codice_slide in (400, 404)"),
                  "");
        harness::Scenario s(dir);
        s.start();
        s.advance(1.0);
        Guide& g = s.g();
        ASSERT_TRUE(s.open_code(c.code, 0.3));
        ASSERT_EQ(g.screen_kind, c.kind);
        // The window's first slide comes with the show's build; the full-screen one with its open.
        if (std::string(c.kind) == "slide_img_icone") {
            ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 3.0));
        }
        const bool window = std::string(c.kind) == "slide_img_icone";
        platform::RecordSet& show = window ? g.Data2 : g.Data1;
        const platform::ImageBox& slide = window ? g.main.fx_roll1 : g.main.sfondo;
        ASSERT_EQ(show.position(), 0);
        for (int shown = 0; shown < 2; ++shown) {
            SCOPED_TRACE("slide " + std::to_string(shown + 1));
            const bool fixed = !window && shown == 0;
            EXPECT_EQ(slide.TransitionEffect, fixed ? 22 : 9);
            EXPECT_EQ(slide.TransitionDelay, fixed ? 5 : 3);
            EXPECT_EQ(slide.TransitionGrain, fixed ? 5 : 4);
            const Place at = stage_place(g, slide);
            const Place want = window ? Place{65, 167} : fixed ? Place{0, 0} : Place{30, 40};
            EXPECT_EQ(at.x, want.x);
            EXPECT_EQ(at.y, want.y);
            if (shown == 0) {
                ASSERT_TRUE(s.advance_until([&] { return show.position() == 1; }, 10.0)) << g.screen_kind;
            }
        }
    }
}

// A card with several pictures counts them below its picture.
TEST(CardPicturesGuard, TheCounterStandsBelowThePicture) {
    harness::Scenario s;
    const harness::Rows cards =
        harness::query(s.title_dir(),
                       "select codice_scheda from immagini_schede join struttura on codice = codice_scheda "
                       "where tipo = 'testo+img' group by codice_scheda having count(*) > 1 limit 1");
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_TRUE(s.start_on(std::stoi(cards[0].at("codice_scheda")), 1.0));
    Guide& g = s.g();
    const platform::Label& counter = g.main.numero_img;
    ASSERT_TRUE(counter.Visible);
    EXPECT_EQ(counter.Caption, "1/" + std::to_string(g.picture_count));
    const Place at = stage_place(g, counter);
    EXPECT_EQ(at.x, 200);
    EXPECT_EQ(at.y, 463);
    EXPECT_EQ(counter.Width, 60 * g.twips_per_pixel_x);
    EXPECT_EQ(counter.Height, 50 * g.twips_per_pixel_y);
}

// The title of a card with a slide lead-in is a button in its bottom band:
// one line high when the title fits the label in the window's font, two
// lines otherwise, whatever font the label itself shows.
TEST(CardPicturesGuard, TheTitleBandFollowsTheTitleInTheWindowsFont) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(101, 1.0));
    Guide& g = s.g();
    g.screen_table[g.current_row].tipo = "slide+testo+img";
    platform::CaptionLabel& title = g.main.didascheda;
    const std::string caption = "Roma, la città eterna";
    title.set_Caption(caption);
    title.FontBold = !g.main.FontBold;
    double own_w = 0, form_w = 0, h = 0;
    platform::measure_text(caption, g.main.FontName, title.FontSize, g.main.FontBold, false, 0, form_w, h);
    platform::measure_text(caption, g.main.FontName, title.FontSize, title.FontBold, false, 0, own_w, h);
    ASSERT_GT(std::abs(form_w - own_w), 4.0);
    // The label as wide as the mean of the two widths: the title fits in one font only.
    const int width = static_cast<int>((form_w + own_w) / 2);
    title.Move(g.stage_left + 100 * 15, g.stage_top + 120 * 15, width * 15, 40 * 15);
    title.Visible = true;
    title.ZOrder(0);
    const bool one_line = form_w < own_w;
    s.move(100 + width / 2, 120 + 40 - 22);  // in the two-line band, above the one-line band
    EXPECT_EQ(g.cursor_kind, one_line ? 0 : 1);
    s.move(100 + width / 2, 120 + 40 - 8);  // in both bands
    EXPECT_EQ(g.cursor_kind, 1);
    s.move(100 + width / 2, 120 + 40 - 34);  // above both
    EXPECT_EQ(g.cursor_kind, 0);
}
