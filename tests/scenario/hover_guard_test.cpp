// What the pointer does over the demo's screens where a move mostly sets the
// cursor: the help pages' zones, the music labels' marks, the captions and
// pieces that a move over a card keeps or takes away, the bottom band of a
// map, and the cursors over the text list and the index list.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "harness/scenario.h"

namespace {

constexpr int kDefault = 0, kHand = 1, kText = 4;

using harness::bare_point;
using harness::inside;

}  // namespace

// The help pages: the hand over the next and previous arrows only while they
// can turn, and over the close mark; the default cursor elsewhere. The zones'
// bounds belong to them.
TEST(HoverGuard, HelpPagesGiveTheHandOnlyOverAZoneThatActs) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    const platform::Label& help = g.main.lbl_aiuto;
    s.click(harness::label_point(g, help));
    s.advance(1.0);
    ASSERT_EQ(g.screen_kind, "help");
    ASSERT_EQ(g.help_page_count, 3);
    struct Case {
        int page, x, y, cursor;
    } cases[] = {
        {1, 623, 50, kHand},                                                   // next, on the first page
        {1, 619, 43, kHand},                                                   // next, its near corner
        {1, 627, 56, kHand},                                                   // next, its far corner
        {1, 628, 50, kDefault},                                                // just right of it
        {1, 618, 50, kDefault},                                                // just left of it
        {1, 573, 50, kDefault},                                                // previous, on the first page
        {1, 598, 34, kHand},                                                   // close
        {1, 591, 31, kHand},                                                   // close, its near corner
        {1, 606, 38, kDefault},                                                // just below the close mark
        {1, 300, 300, kDefault},                                               // the page
        {2, 573, 50, kHand},                                                   // previous, on the second page
        {2, 569, 43, kHand},     {2, 623, 50, kHand}, {3, 623, 50, kDefault},  // next, on the last page
        {3, 577, 56, kHand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
        g.help_page = static_cast<int16_t>(c.page);
        s.move(200, 200);
        s.move(c.x, c.y);
        EXPECT_EQ(g.cursor_kind, c.cursor);
        EXPECT_EQ(s.rt().cursor_shown() != nullptr, c.cursor == kHand);
    }
}

// The music screen: a move over the window leaves only the label of the
// track now playing marked; with an empty playlist it takes the roll-over
// away and leaves the marks.
TEST(HoverGuard, TheMusicScreenMarksOnlyTheTrackPlaying) {
    harness::Scenario s;
    s.start();
    s.advance(2.0);
    Guide& g = s.g();
    const platform::Label& l = g.main.lbl_sceltamusica;
    s.rt().click((l.Left + l.Width / 2) / 15.0, (l.Top + l.Height / 2) / 15.0);
    s.advance(1.0);
    ASSERT_EQ(g.screen_kind, "scelta_musica");
    ASSERT_GT(g.playlist_length, 0);
    int playing = 0;
    for (int i = 1; i <= g.music_track_count; ++i)
        if (g.music_label_tracks[i] == g.current_track) playing = i;
    ASSERT_GT(playing, 0) << "a track plays from the start";
    const int other = playing == 1 ? 2 : 1;
    platform::CaptionLabel& mark = g.main.labelmusica[playing];
    platform::CaptionLabel& stale = g.main.labelmusica[other];
    mark.EffectOn = 0;
    mark.EffectStyle = 0;
    stale.EffectOn = 1;
    stale.EffectStyle = 1;
    g.main.fx_roll1.Visible = true;

    const harness::Point window = bare_point(s);
    s.move(window);
    EXPECT_EQ(g.cursor_kind, kDefault);
    EXPECT_EQ(mark.EffectOn, 1);
    EXPECT_EQ(mark.EffectStyle, 1);
    EXPECT_EQ(stale.EffectOn, 0);
    EXPECT_EQ(stale.EffectStyle, 0);
    EXPECT_TRUE(g.main.fx_roll1.Visible);  // the roll-over stays while the playlist holds tracks

    // The playlist emptied: the roll-over goes, the marks stay as they are.
    g.playlist_length = 0;
    s.move(window.x + 1, window.y);
    EXPECT_FALSE(g.main.fx_roll1.Visible);
    EXPECT_EQ(mark.EffectOn, 1);
}

// A move over the bare window of a card: the text card keeps its caption (here
// its internet address), the icon-strip card takes its picture caption away,
// the video card hides the parent's piece; each sets the default cursor and
// leaves no target.
TEST(HoverGuard, AMoveOverACardKeepsOrHidesWhatTheCardSays) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "insert into internet values (101, 'www.comune.roma.it')"), "");
    harness::Scenario s(dir);
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    struct Case {
        const char* what;
        int code;
        const char* kind;
        platform::Control* control;
        bool shown_after;
    } cases[] = {
        {"text card: its caption stays", 101, "scheda_testoimg", &g.main.didascalia, true},
        {"icon-strip card: the picture caption goes", 505, "scheda_testo_iconeimg", &g.main.didaimg, false},
        {"video card: the parent's piece goes", 971, "scheda_video", &g.main.fx_roll3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s.open_code(c.code, 0.5));  // the video card's clip is short
        ASSERT_EQ(g.screen_kind, c.kind);
        if (c.code == 101) {
            ASSERT_TRUE(g.main.didascalia.Visible);
            EXPECT_EQ(g.main.didascalia.Caption, "Indirizzo internet: www.comune.roma.it");
        }
        c.control->Visible = true;
        g.hovered_target = 5;
        const harness::Point p = bare_point(s);
        s.move(p);
        s.move(p.x + 3, p.y + 2);
        EXPECT_EQ(c.control->Visible, c.shown_after);
        EXPECT_EQ(g.cursor_kind, kDefault);
        if (c.code != 505) {
            EXPECT_EQ(g.hovered_target, -1);
        }
    }
}

// On the map, which keeps its background picture in front at 640 x 480, the
// bottom 10 px of the screen are a band where a move does nothing: a hot spot
// reaching into it answers only above the band.
TEST(HoverGuard, TheMapsBottomBandTakesNoHover) {
    const std::string dir = harness::copy_of_demo_title();
    ASSERT_EQ(harness::run_sql(dir, "insert into hotspot_menu values (300, 301, 20, 440, 600, 40)"), "");
    harness::Scenario s(dir);
    ASSERT_TRUE(s.start_on(300));
    Guide& g = s.g();
    ASSERT_EQ(g.screen_kind, "mappa");
    ASSERT_EQ(s.rt().screen_height_px(), 480);
    ASSERT_TRUE(g.main.sfondo.Visible);
    // A column of the spot where the background picture is what the pointer meets.
    int x = -1;
    for (int cx = 30; cx < 610 && x < 0; cx += 5)
        if (s.rt().control_at(cx, 455) == &g.main.sfondo && s.rt().control_at(cx, 475) == &g.main.sfondo) x = cx;
    ASSERT_GE(x, 0);

    s.move(x, 300);
    s.move(x, 455);
    EXPECT_EQ(g.hovered_target, 301);
    EXPECT_EQ(g.cursor_kind, kHand);
    // Leave, then come back straight into the band: nothing answers.
    s.move(x, 300);
    s.move(x, 475);
    EXPECT_NE(g.hovered_target, 301);
    // Just above the band the spot answers again.
    s.move(x, 469);
    EXPECT_EQ(g.hovered_target, 301);
}

// The text list beside a card: the hand over a row that leads to another
// card, the default cursor over the row of the card on show and below the rows.
TEST(HoverGuard, TheTextListGivesTheHandOnlyForAnotherCard) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on(531));
    Guide& g = s.g();
    const platform::TreeList& list = g.main.lista_testo;
    ASSERT_TRUE(list.Visible);
    int32_t own = -1, other = -1;
    for (int32_t r = 0; r < list.ListCount(); ++r) {
        if (list.ItemData(r) == 531) own = r;
        if (list.ItemData(r) == 532) other = r;
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    auto row_point = [&](int32_t r) {
        int16_t rect[4];
        EXPECT_TRUE(list.ItemRect(r, 1, rect));
        return inside(g, list, 20, (rect[1] + rect[3]) / 2);
    };
    s.move(bare_point(s));
    s.move(row_point(other));
    EXPECT_EQ(g.cursor_kind, kHand);
    s.move(row_point(own));
    EXPECT_EQ(g.cursor_kind, kDefault);
    s.move(row_point(other));
    EXPECT_EQ(g.cursor_kind, kHand);
}

// The index list: the hand over the row of a leaf, the text cursor over the
// text of a branch that has a text, the default cursor over a branch's plus
// box and where no row is.
TEST(HoverGuard, TheIndexListCursorsFollowWhatTheRowDoes) {
    harness::Scenario s;
    ASSERT_TRUE(s.start_on_index()) << s.g().screen_kind;
    Guide& g = s.g();
    platform::TreeList& list = g.main.listaindice;
    auto row_rect = [&](int32_t r, int area) {
        int16_t rect[4] = {0, 0, 0, 0};
        EXPECT_TRUE(list.ItemRect(r, area, rect));
        return std::array<int16_t, 4>{rect[0], rect[1], rect[2], rect[3]};
    };
    const int32_t branch = harness::index_row(g, 1000), roma = harness::index_row(g, 1011);
    ASSERT_GT(list.ChildCount(branch), 0);
    // Open the branch by its plus mark.
    const auto b = row_rect(branch, 4);
    const int mid_b = (b[1] + b[3]) / 2;
    const harness::Point plus = inside(g, list, 2 + 16 * list.ListLevel(branch) + 3, mid_b);
    s.click(plus);
    s.advance(0.5);
    ASSERT_TRUE(list.IsShown(roma));
    const auto bt = row_rect(branch, 16), rt = row_rect(roma, 16);
    ASSERT_EQ(list.ChildCount(roma), 0);
    // The last row shown, to find the empty part of the list below it.
    int32_t last = 0;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (list.IsShown(r)) last = r;
    const int below = row_rect(last, 4)[3] + 6;
    ASSERT_LT(below, list.Height / 15 - 2) << "the list has room below its rows";
    struct Case {
        const char* what;
        harness::Point p;
        int cursor;
    } cases[] = {
        {"the plus box of a branch", plus, kDefault},
        {"the text of a branch with a text", inside(g, list, bt[0] + 4, mid_b), kText},
        {"the text of a leaf", inside(g, list, rt[0] + 4, (rt[1] + rt[3]) / 2), kHand},
        {"below the rows", inside(g, list, 40, below), kDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.move(bare_point(s));
        s.move(c.p);
        EXPECT_EQ(g.cursor_kind, c.cursor);
    }
}
