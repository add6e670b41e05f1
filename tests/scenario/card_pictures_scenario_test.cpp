#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/screen_opener.h"
#include "engine/toolbar.h"
#include "harness/scenario.h"
#include "pictures/card_pictures.h"
#include "platform/picture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTwips = 15;

int stage_x(const platform::Control& c) { return c.Left / kTwips; }
int stage_y(const platform::Control& c) { return c.Top / kTwips; }

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void run_sql(const std::string& title, const std::string& sql) { EXPECT_EQ(harness::run_sql(title, sql), "") << sql; }

// Raises an arrow's click, as the form does for a click on it.
void click_arrow(harness::Scenario& s, const platform::ArrowShape& arrow) {
    ASSERT_TRUE(arrow.Click);
    arrow.Click();
    s.advance(0.5);
}

}  // namespace

// Rome has three pictures (the third without a caption): the first is shown
// centred on x 201 with its caption and the counter, the arrows leaf round the
// set both ways; a card without pictures then shows no strip at all.
TEST(CardPicturesScenario, RomeLeavesThroughItsPicturesAndNaplesHasNone) {
    harness::Scenario s;
    const std::vector<std::string>& messages = s.desktop().messages_shown;
    ASSERT_TRUE(s.start_on(101, 1.0));
    Guide& g = s.g();
    forms::MainForm& m = g.main;
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    ASSERT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.picture_count, 3);
    EXPECT_EQ(g.picture_names[2], "roma2");
    EXPECT_TRUE(m.fx_roll1.Visible);
    EXPECT_TRUE(ends_with(m.fx_roll1.FileName(), "medie\\roma1.bmp")) << m.fx_roll1.FileName();
    EXPECT_EQ(m.fx_roll1.PictureWidth(), 280);
    EXPECT_EQ(stage_x(m.fx_roll1), 201 - 140);
    EXPECT_EQ(stage_y(m.fx_roll1), 167);
    EXPECT_TRUE(m.didaimg.Visible);
    EXPECT_EQ(m.didaimg.Caption, "Il Colosseo al tramonto");
    EXPECT_EQ(stage_x(m.didaimg), 50);
    EXPECT_EQ(stage_y(m.didaimg), 413);
    EXPECT_TRUE(m.numero_img.Visible);
    EXPECT_EQ(m.numero_img.Caption, "1/3");
    ASSERT_TRUE(m.scrollnext.Visible);
    ASSERT_TRUE(m.scrollprevious.Visible);
    EXPECT_EQ(stage_x(m.scrollnext), 357);
    EXPECT_EQ(stage_x(m.scrollprevious), 35);
    EXPECT_EQ(stage_y(m.scrollnext), 463);
    s.screenshot("card_pictures_rome_1");

    click_arrow(s, m.scrollnext);
    EXPECT_EQ(g.picture_index, 2);
    EXPECT_EQ(m.numero_img.Caption, "2/3");
    EXPECT_EQ(m.didaimg.Caption, "La cupola di San Pietro");
    EXPECT_TRUE(ends_with(m.fx_roll1.FileName(), "medie\\roma2.bmp")) << m.fx_roll1.FileName();
    EXPECT_TRUE(m.fx_roll1.Visible);
    EXPECT_TRUE(m.didaimg.Visible);
    EXPECT_EQ(m.fx_roll1.TransitionEffect, 35);
    s.screenshot("card_pictures_rome_2");

    // Round the set: 3/3, then 1/3; previous from 1/3 gives 3/3.
    click_arrow(s, m.scrollnext);
    EXPECT_EQ(m.numero_img.Caption, "3/3");
    EXPECT_EQ(m.didaimg.Caption, "Il Pantheon di notte");
    click_arrow(s, m.scrollnext);
    EXPECT_EQ(m.numero_img.Caption, "1/3");
    click_arrow(s, m.scrollprevious);
    EXPECT_EQ(m.numero_img.Caption, "3/3");
    EXPECT_TRUE(ends_with(m.fx_roll1.FileName(), "medie\\roma3.bmp"));

    // While a screen is being built the arrows do nothing.
    g.input_ready = 0;
    main_form::scrollnext_Click(g);
    EXPECT_EQ(g.picture_index, 3);
    g.input_ready = 1;

    ASSERT_TRUE(jump_to_code(g, 201));
    s.advance(1.0);
    ASSERT_EQ(g.current_code, 201);
    EXPECT_EQ(g.picture_count, 0);
    EXPECT_FALSE(m.fx_roll1.Visible);
    EXPECT_TRUE(m.fx_roll1.FileName().empty());
    EXPECT_FALSE(m.scrollnext.Visible);
    EXPECT_FALSE(m.scrollprevious.Visible);
    EXPECT_FALSE(m.numero_img.Visible);
    EXPECT_EQ(m.didaimg.Caption, "");
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A missing picture file is reported once, naming the medium-size path; the
// caption, counter and arrows stay, and the next picture loads. A row that
// belongs to the album only is not part of the card.
TEST(CardPicturesScenario, AMissingPictureIsReportedOnceAndAlbumRowsAreLeftOut) {
    const std::string title = harness::copy_of_demo_title();
    fs::remove(title + "/media/medie/firenze1.bmp");
    run_sql(title,
            "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) "
            "VALUES (102, 'uffizi', 3, 'Gli Uffizi', 1)");
    harness::Scenario s(title);
    const std::vector<std::string>& messages = s.desktop().messages_shown;
    ASSERT_TRUE(s.start_on(102, 1.0));
    Guide& g = s.g();
    forms::MainForm& m = g.main;
    ASSERT_EQ(g.input_ready, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "immagine: " + g.media_root + "medie\\firenze1.bmp mancante");
    EXPECT_EQ(g.picture_count, 2);
    EXPECT_EQ(m.numero_img.Caption, "1/2");
    EXPECT_EQ(m.didaimg.Caption, "Santa Maria del Fiore");
    EXPECT_TRUE(m.didaimg.Visible);
    EXPECT_TRUE(m.scrollnext.Visible);
    EXPECT_EQ(m.fx_roll1.PictureWidth(), 0);

    click_arrow(s, m.scrollnext);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(m.numero_img.Caption, "2/2");
    EXPECT_TRUE(ends_with(m.fx_roll1.FileName(), "medie\\firenze2.bmp"));
    EXPECT_EQ(m.fx_roll1.PictureWidth(), 280);
}

// The same arrows move a menu's zoom strip 75 pixels a click; the next arrow
// goes once the strip's right end is inside the 375-pixel window, the previous
// one at exactly 0. On other screens the arrows do nothing.
TEST(CardPicturesScenario, TheArrowsMoveAMenusZoomStrip) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    forms::MainForm& m = g.main;
    m.zoom.set_Picture(platform::make_picture(1000, 75));
    m.zoom.Left = 0;
    g.input_ready = 1;
    g.zoom_not_scrolled = 1;

    g.screen_kind = "mappa";
    main_form::scrollnext_Click(g);
    EXPECT_EQ(m.zoom.Left, 0);
    EXPECT_EQ(g.zoom_not_scrolled, 1);

    g.screen_kind = "menu";
    m.scrollnext.Visible = true;
    for (int click = 1; click <= 8; ++click) main_form::scrollnext_Click(g);
    EXPECT_EQ(m.zoom.Left, -600 * kTwips);
    EXPECT_TRUE(m.scrollnext.Visible);
    EXPECT_TRUE(m.scrollprevious.Visible);
    EXPECT_EQ(g.zoom_not_scrolled, 0);
    main_form::scrollnext_Click(g);
    EXPECT_EQ(m.zoom.Left, -675 * kTwips);
    EXPECT_FALSE(m.scrollnext.Visible);

    for (int click = 1; click <= 8; ++click) main_form::scrollprevious_Click(g);
    EXPECT_EQ(m.zoom.Left, -75 * kTwips);
    EXPECT_TRUE(m.scrollprevious.Visible);
    EXPECT_TRUE(m.scrollnext.Visible);
    main_form::scrollprevious_Click(g);
    EXPECT_EQ(m.zoom.Left, 0);
    EXPECT_FALSE(m.scrollprevious.Visible);
}

// A menu-picture card shows a picture counter as the text cards do: when its
// full view closes (a click on the picture, or back), the card shows the
// picture the view showed last, and back to the card later brings that one.
TEST(CardPicturesScenario, AMenuPictureCardShowsThePictureItsFullViewShowedLast) {
    struct Close {
        const char* name;
        void (*close)(harness::Scenario&);
    };
    const Close closes[] = {
        {"a click on the picture", [](harness::Scenario& s) { s.click(320, 240); }},
        // The view lies over the label here: its click raised as the form raises it.
        {"the back command", [](harness::Scenario& s) { main_form::lbl_indietro_Click(s.g()); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.name);
        harness::Scenario s;
        // From the cards' menu, whose command labels the card keeps.
        ASSERT_TRUE(s.start_on(500));
        ASSERT_TRUE(s.open_code(507, 1.0));
        Guide& g = s.g();
        forms::MainForm& m = g.main;
        // Its lead-in show, skipped by a click once it takes input.
        ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.build_pending == 0; }, 8.0));
        if (g.screen_kind != "scheda_menu_img") s.click(320, 240);
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_menu_img" && g.input_ready == 1; }, 10.0));
        ASSERT_EQ(g.picture_count, 2);
        ASSERT_EQ(m.numero_img.Caption, "1/2");
        const int history = g.history_count;

        s.click(harness::inside(g, m.fx_roll1, m.fx_roll1.Width / 30, m.fx_roll1.Height / 30));
        s.advance(0.5);
        ASSERT_TRUE(m.fullpict.Visible);
        s.click(harness::inside(g, m.scrollprev_full, 3, 5));
        s.advance(0.5);
        ASSERT_EQ(g.picture_index, 2);
        c.close(s);
        s.advance(1.0);
        ASSERT_FALSE(m.fullpict.Visible);
        ASSERT_EQ(g.screen_kind, "scheda_menu_img");
        EXPECT_EQ(g.history_count, history);
        EXPECT_EQ(m.numero_img.Caption, "2/2");
        EXPECT_EQ(m.fx_roll1.FileName(), g.picture_paths[2]);
        EXPECT_EQ(m.didaimg.Caption, g.picture_captions[2]);

        s.click(harness::label_point(g, m.lbl_mainmenu));
        s.advance(2.0);
        ASSERT_EQ(g.screen_kind, "mainmenu");
        s.click(harness::label_point(g, m.lbl_indietro));
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_menu_img" && g.input_ready == 1; }, 5.0));
        EXPECT_EQ(g.current_code, 507);
        EXPECT_EQ(m.numero_img.Caption, std::to_string(g.picture_index) + "/2");
        EXPECT_EQ(m.fx_roll1.FileName(), g.picture_paths[size_t(g.picture_index)]);
        EXPECT_EQ(g.picture_index, 2);
    }
}
