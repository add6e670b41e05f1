// Shows and video of the demo title as a user meets them: the parent menu's
// highlight over a slide show in a window, the card title that replays a
// card's show, the index list's held arrow, a click on the publisher's clip,
// and the interactive video's chapter timer.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"
#include "media/video_screens.h"

namespace {

using harness::bare_point;
using harness::inside;

}  // namespace

// "Borghi" (404) plays its slides in a window over its parent's menu, with its
// own entry of that menu lit: the entry under the pointer lights instead (and
// is the target), and leaving the entries lights the card's own again.
TEST(ShowsGuard, ASlideShowOverItsParentMenuLightsTheEntryUnderThePointer) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(404, 2.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "slide_img_icone");
    ASSERT_EQ(g.input_ready, 1);
    const platform::ImageBox& roll = g.main.fx_roll2;
    const harness::Rect own = s.item_rect(400, 404), other = s.item_rect(400, 401);
    ASSERT_TRUE(roll.Visible);
    EXPECT_EQ(roll.Top, g.stage_top + own.y * g.twips_per_pixel_y);
    EXPECT_EQ(roll.SourceY, 200);

    s.move(other.centre());
    EXPECT_EQ(g.hovered_target, 401);
    EXPECT_EQ(g.cursor_kind, 1);
    ASSERT_TRUE(roll.Visible);
    EXPECT_EQ(roll.SourceY, 0);
    EXPECT_EQ(roll.Left, g.stage_left + other.x * g.twips_per_pixel_x);
    EXPECT_EQ(roll.Top, g.stage_top + other.y * g.twips_per_pixel_y);
    EXPECT_EQ(roll.Height, other.a * g.twips_per_pixel_y);

    s.move(bare_point(s));
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_EQ(g.cursor_kind, 0);
    ASSERT_TRUE(roll.Visible);
    EXPECT_EQ(roll.SourceY, 200);
    EXPECT_EQ(roll.Top, g.stage_top + own.y * g.twips_per_pixel_y);
}

// The card title of a card with a slide show: the hand in its bottom band,
// and a click on it plays the card's show again; on other cards the title is
// no button, and on an "approfondimento" card the pointer on it empties the
// hover caption. (The demo's cards of these keys leave the title hidden: it
// is put where the ancestor-menu cards put it, with the card's name.)
TEST(ShowsGuard, TheCardTitleReplaysTheShowOfItsCard) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    platform::CaptionLabel& title = g.main.didascheda;
    auto show_title = [&](const std::string& caption) {
        title.set_Caption(caption);
        title.Move(g.stage_left + 243 * 15, g.stage_top + 120 * 15, 320 * 15, 40 * 15);
        title.Visible = true;
        title.ZOrder(0);
    };

    // "Pompei" (401), after its narrated show.
    ASSERT_TRUE(s.open_code(401, 0.5));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_testoimg" && g.input_ready == 1; }, 60.0));
    s.advance(1.0);
    show_title("Pompei");
    s.move(inside(g, title, 20, 5));
    EXPECT_EQ(g.cursor_kind, 0);
    s.move(inside(g, title, 20, 36));
    EXPECT_EQ(g.cursor_kind, 1);
    s.move(inside(g, title, 20, 24));  // above the one-line band of 15 px
    EXPECT_EQ(g.cursor_kind, 0);
    const int16_t history = g.history_count;
    s.click(inside(g, title, 20, 5));  // the click is not held to the band
    s.advance(0.5);
    EXPECT_EQ(g.screen_kind, "slide_audio");
    EXPECT_EQ(g.current_code, 401);
    EXPECT_EQ(g.history_count, history);  // no history entry

    // "Roma" (101): the title is no button.
    ASSERT_TRUE(s.open_code(101));
    show_title("Roma");
    s.move(inside(g, title, 20, 36));
    EXPECT_EQ(g.cursor_kind, 0);
    s.click(inside(g, title, 20, 36));
    s.advance(0.5);
    EXPECT_EQ(g.screen_kind, "scheda_testoimg");
    EXPECT_EQ(g.current_code, 101);

    // "Ville" (506), an "approfondimento" card: the caption shows, empty.
    ASSERT_TRUE(s.open_code(506));
    ASSERT_EQ(g.screen_kind, "scheda_testoimg");
    show_title("Ville");
    g.main.didascalia.Visible = false;
    g.main.didascalia.set_Caption("Altro");
    g.hovered_target = 561;
    s.move(inside(g, title, 20, 10));
    EXPECT_EQ(g.cursor_kind, 0);
    EXPECT_EQ(g.hovered_target, -1);
    EXPECT_TRUE(g.main.didascalia.Visible);
    EXPECT_EQ(g.main.didascalia.Caption, "");
}

// On the index, holding the list's down arrow moves the list on at the ticks
// of the list timer; letting go stops it.
TEST(ShowsGuard, TheIndexListMovesWhileItsArrowIsHeld) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on_index()) << s.g().screen_kind;
    Guide& g = s.g();
    platform::TreeList& list = g.main.listaindice;
    // Open the long branch of the regions so that the list needs its arrows.
    int32_t regions = -1;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (g.index_text_codes[r] == 59990) regions = r;
    ASSERT_GE(regions, 0);
    int16_t rect[4];
    ASSERT_TRUE(list.ItemRect(regions, 4, rect));
    s.click(inside(g, list, 2 + 16 * list.ListLevel(regions) + 3, (rect[1] + rect[3]) / 2));
    s.advance(0.5);
    const platform::Control& down = g.main.scrolldown[1];
    ASSERT_TRUE(down.Visible);
    ASSERT_EQ(list.TopIndex(), 0);

    const double x = down.form_x_px() + down.Width / 30.0, y = down.form_y_px() + down.Height / 30.0;
    s.rt().pointer_down(x, y);
    s.advance(0.06);  // one tick of 50 ms
    s.rt().pointer_up(x, y);
    const int32_t moved = list.TopIndex();
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(g.main.scrollup[1].Visible);
    s.advance(0.5);
    EXPECT_EQ(list.TopIndex(), moved) << "letting go stops the list";
}

// A click on the publisher's clip moves on to the maker's logo show.
TEST(ShowsGuard, AClickOnThePublishersClipGoesOnToTheLogoShow) {
    harness::Scenario s;
    s.start_with_opening_shows();
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "quibavi");
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 2.0));
    s.advance(0.3);
    ASSERT_EQ(g.screen_kind, "quibavi");
    ASSERT_TRUE(g.main.video.is_playing());
    const platform::Control& clip = g.main.video;
    s.rt().click(clip.form_x_px() + clip.Width / 30.0, clip.form_y_px() + clip.Height / 30.0);
    s.advance(0.2);
    EXPECT_EQ(g.screen_kind, "slide_velk");
    EXPECT_FALSE(g.main.video.Visible);
    EXPECT_FALSE(g.main.video.is_playing());
}

// The interactive video's chapter timer follows the clip only on that screen
// with input ready: a tick while the video opens, or after it has closed,
// leaves the chapter as it was.
TEST(ShowsGuard, TheChapterTimerWorksOnlyOnTheInteractiveVideoWithInputReady) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(981, 2.0));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "scheda_videomenu");
    ASSERT_GE(g.video_chapter_count, 2);
    ASSERT_TRUE(g.main.timer_mondo.Enabled());
    ASSERT_TRUE(s.advance_until([&] { return g.main.video.Position() > g.video_chapter_frames[0]; }, 10.0));
    g.video_chapter_frame = -7;
    s.advance(0.6);
    EXPECT_NE(g.video_chapter_frame, -7) << "the timer ticks while the video plays";

    // Input blocked (as while the video is being opened): a tick does nothing.
    g.video_chapter_frame = -7;
    g.input_ready = 0;
    main_form::timer_mondo_Timer(g);
    EXPECT_EQ(g.video_chapter_frame, -7);
    g.input_ready = 1;
    main_form::timer_mondo_Timer(g);
    EXPECT_NE(g.video_chapter_frame, -7);

    // Another screen on show: a tick does nothing.
    ASSERT_TRUE(s.open_code(101));
    ASSERT_EQ(g.input_ready, 1);
    g.video_chapter_frame = -7;
    main_form::timer_mondo_Timer(g);
    EXPECT_EQ(g.video_chapter_frame, -7);
}
