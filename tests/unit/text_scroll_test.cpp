#include "text/text_scroll.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "text/text_pane.h"
#include "unit/text_fixture.h"

using text_test::TextFixture;

namespace {

constexpr int kPx = 15;

class TextScroll : public TextFixture {
protected:
    TextScroll() : TextFixture("textscroll") {
        g.screen_kind = "scheda_testoimg";
        g.input_ready = 1;
        load_text_pane(g, atx(1, long_text(80)));
        g.main.testo[0].Visible = true;
        g.main.timer_scroll_testo.set_Interval(50);
    }

    platform::RichText& pane() { return g.main.testo[0]; }
    platform::ImageBox& thumb() { return g.main.ascensore[0]; }

    // Pane 0 with a travel of r pixels, its bar set up, scrolled to `at` pixels.
    void travel(int r, int at) {
        pane().Height = pane().DocHeight() - r * kPx;
        g.text_scroll[0] = 0;
        setup_text_scrollbar(g);
        ASSERT_TRUE(thumb().Visible);
        pane().set_ScrollTop(at * kPx);
        g.text_scroll[0] = at * kPx;
    }

    int32_t track_top() { return g.main.scrollup[0].Top + g.main.scrollup[0].Height; }
    int32_t track_bottom() { return g.main.scrolldown[0].Top - thumb().Height; }
    int32_t thumb_for(int s_px, int r_px) {
        return static_cast<int32_t>(
            std::nearbyint(track_top() + double(s_px) * (track_bottom() - track_top()) / double(r_px)));
    }

    // One tick in a direction; returns the pane's position in pixels.
    int tick(int16_t direction) {
        g.text_scroll_direction = direction;
        main_form::timer_scroll_testo_Timer(g);
        EXPECT_EQ(pane().ScrollTop(), g.text_scroll[0]);
        return g.text_scroll[0] / kPx;
    }

    void drag_to(float y_twips) { main_form::ascensore_MouseMove(g, 0, 1, 0, 0, y_twips); }
};

}  // namespace

TEST_F(TextScroll, EachTickStepsSixteenPixelsOnTheGridAndStopsAtTheEnds) {
    struct Case {
        const char* name;
        int travel, start_at;
        int16_t direction;
        std::vector<int> positions;  // after each tick, pixels
        bool stops;                  // the last tick stops the repeat
        bool ends_at_lowest_place;   // the last tick puts the thumb at its lowest place
    };
    const Case cases[] = {
        {"up at the top", 100, 0, 2, {0}, true, false},
        {"down onto the end exactly", 48, 0, 1, {16, 32, 48}, true, false},
        // The arrows stop at the last grid position: the last 4 pixels show only by a drag.
        {"down near the end", 100, 80, 1, {96, 96}, true, true},
        {"down after a drag to the end", 40, 40, 1, {32}, true, true},
        {"up after a drag to the end", 40, 40, 2, {16, 0}, true, false},
        {"up after a drag to the end of a short travel", 10, 10, 2, {0}, true, false},
        {"down from off the grid", 100, 23, 1, {32, 48}, false, false},
        {"up from off the grid", 100, 39, 2, {16, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        travel(c.travel, c.start_at);
        g.main.timer_scroll_testo.set_Enabled(true);
        for (size_t k = 0; k < c.positions.size(); ++k) {
            ASSERT_TRUE(g.main.timer_scroll_testo.Enabled()) << "tick " << k;
            EXPECT_EQ(tick(c.direction), c.positions[k]) << "tick " << k;
        }
        EXPECT_EQ(g.main.timer_scroll_testo.Enabled(), !c.stops);
        if (c.ends_at_lowest_place)
            EXPECT_EQ(thumb().Top, g.main.scrolldown[0].Top - thumb().Height);
        else
            EXPECT_EQ(thumb().Top, thumb_for(c.positions.back(), c.travel));
    }
}

TEST_F(TextScroll, AnUpTickAtZeroPutsAPaneScrolledOtherwiseOnTheGridBelow) {
    travel(100, 0);
    pane().set_ScrollTop(20 * kPx);  // text_scroll still says 0
    g.main.timer_scroll_testo.set_Enabled(true);
    EXPECT_EQ(tick(2), 16);
    EXPECT_FALSE(g.main.timer_scroll_testo.Enabled());
    EXPECT_EQ(thumb().Top, thumb_for(16, 100));
}

TEST_F(TextScroll, ABarLeftFromALongerTextMovesNothing) {
    travel(100, 32);
    const int32_t thumb_top = thumb().Top;
    pane().Height = pane().DocHeight() + 50 * kPx;  // the new text fits: no travel
    for (int16_t direction : {1, 2}) {
        g.main.timer_scroll_testo.set_Enabled(true);
        g.text_scroll_direction = direction;
        main_form::timer_scroll_testo_Timer(g);
        EXPECT_FALSE(g.main.timer_scroll_testo.Enabled());
        EXPECT_EQ(thumb().Top, thumb_top);
        EXPECT_EQ(g.text_scroll[0], 32 * kPx);
    }
    main_form::ascensore_MouseDown(g, 0, 1, 0, 0, 0);
    drag_to(40 * kPx);
    EXPECT_EQ(thumb().Top, thumb_top);
    EXPECT_EQ(pane().ScrollTop(), 0);

    // No track: the thumb as tall as the space between the arrows.
    travel(100, 32);
    thumb().Height = g.main.scrolldown[0].Top - track_top();
    const int32_t top = thumb().Top;
    main_form::ascensore_MouseDown(g, 0, 1, 0, 0, 0);
    drag_to(40 * kPx);
    EXPECT_EQ(thumb().Top, top);
    EXPECT_EQ(pane().ScrollTop(), 32 * kPx);
}

TEST_F(TextScroll, TheThumbDragFollowsThePointerWithinItsTrack) {
    travel(100, 0);
    const int32_t t = track_top(), b = track_bottom();
    main_form::ascensore_MouseDown(g, 0, 1, 0, 0, 0);
    EXPECT_EQ(g.thumb_dragging[0], 1);

    // Above the track: the top, the pane at 0.
    drag_to(-50 * kPx);
    EXPECT_EQ(thumb().Top, t);
    EXPECT_EQ(pane().ScrollTop(), 0);

    // Half way: the thumb 5 pixels above the pointer, the pane on the grid below the proportional place.
    const int32_t mid = t + (b - t) / 2;
    drag_to(float(mid - thumb().Top + 5 * kPx));
    EXPECT_EQ(thumb().Top, mid);
    const double s = double(mid - t) * 100 * kPx / double(b - t);
    EXPECT_EQ(pane().ScrollTop(), int(std::floor(s / (16 * kPx))) * 16 * kPx);
    EXPECT_EQ(g.text_scroll[0], pane().ScrollTop());

    // More than 7 pixels below the lowest top: one pixel below it, the pane at exactly the end.
    drag_to(float(b - thumb().Top + 8 * kPx));
    EXPECT_EQ(thumb().Top, b + kPx);
    EXPECT_EQ(pane().ScrollTop(), 100 * kPx);

    // Released: a move changes nothing but copies the pane's place.
    main_form::ascensore_MouseUp(g, 0, 1, 0, 0, 0);
    EXPECT_EQ(g.thumb_dragging[0], -1);
    pane().set_ScrollTop(48 * kPx);
    drag_to(-50 * kPx);
    EXPECT_EQ(thumb().Top, b + kPx);
    EXPECT_EQ(g.text_scroll[0], 48 * kPx);
    EXPECT_EQ(g.cursor_kind, 1);
}

TEST_F(TextScroll, ATravelUnderFivePixelsSnapsToTheEnd) {
    travel(100, 0);
    pane().Height = pane().DocHeight() - 4 * kPx;  // the bar of a longer text is still there
    main_form::ascensore_MouseDown(g, 0, 1, 0, 0, 0);
    drag_to(-50 * kPx);
    EXPECT_EQ(thumb().Top, track_top());
    EXPECT_EQ(pane().ScrollTop(), 4 * kPx);
}

TEST_F(TextScroll, ThePressRoutingTable) {
    struct Case {
        const char* kind;
        int index;
        ArrowPress action;
    };
    const Case cases[] = {
        {"menu_zoomroll", 0, ArrowPress::ZoomRoll},
        {"menu_zoomroll", 1, ArrowPress::ZoomRoll},
        {"scheda_lista", 1, ArrowPress::ListRepeat},
        {"scheda_lista", 0, ArrowPress::TextRepeat},
        {"scheda_testoimg", 0, ArrowPress::TextRepeat},
        {"scheda_testo_iconeimg", 2, ArrowPress::ListRepeat},
        {"menu", 0, ArrowPress::TextRepeat},
        {"indice", 1, ArrowPress::ListRepeat},
        {"album", 1, ArrowPress::ListRepeat},
        {"album", 0, ArrowPress::AlbumPage},
        {"indice", 0, ArrowPress::IndexText},
        {"scheda_testi_multipli", 3, ArrowPress::PaneRepeat},
        {"scheda_doppiotestoimg", 0, ArrowPress::PaneRepeat},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arrow_press_action(find_screen_kind(g, c.kind)->scroll_arrows, c.index), c.action)
            << c.kind << " " << c.index;
}

TEST_F(TextScroll, PressesStartTheirTimerAndAReleaseStopsBoth) {
    platform::Timer& text = g.main.timer_scroll_testo;
    platform::Timer& list = g.main.timer_scroll_lista;
    g.input_ready = 0;
    main_form::scrolldown_MouseDown(g, 0, 1, 0, 0, 0);
    EXPECT_FALSE(text.Enabled());

    g.input_ready = 1;
    g.screen_kind = "indice";
    main_form::scrollup_MouseDown(g, 0, 1, 0, 0, 0);
    // The press steps at once; with nothing to scroll that step stops the repeat.
    EXPECT_FALSE(text.Enabled());
    EXPECT_EQ(text.Interval(), 25);  // upwards twice as fast on the index
    EXPECT_EQ(g.text_scroll_direction, 2);
    main_form::scrolldown_MouseDown(g, 0, 1, 0, 0, 0);
    EXPECT_EQ(text.Interval(), 50);
    EXPECT_EQ(g.text_scroll_direction, 1);

    main_form::scrollup_MouseDown(g, 1, 1, 0, 0, 0);
    EXPECT_TRUE(list.Enabled());
    EXPECT_EQ(list.Interval(), 50);
    EXPECT_EQ(g.list_scroll_direction, 2);
    main_form::scrollup_MouseUp(g, 1, 1, 0, 0, 0);
    EXPECT_FALSE(text.Enabled() || list.Enabled());

    g.screen_kind = "menu_zoomroll";
    main_form::scrolldown_MouseDown(g, 0, 1, 0, 0, 0);
    EXPECT_EQ(text.Interval(), 20);
    main_form::scrolldown_MouseUp(g, 0, 1, 0, 0, 0);
    EXPECT_FALSE(text.Enabled());

    int16_t paged = 0;
    g.services.album_page_step = [&](Guide&, int16_t direction) { paged = direction; };
    g.screen_kind = "album";
    main_form::scrolldown_MouseDown(g, 0, 1, 0, 0, 0);
    EXPECT_EQ(paged, 1);
    EXPECT_FALSE(text.Enabled());

    g.screen_kind = "scheda_testi_multipli";
    main_form::scrolldown_MouseDown(g, 3, 1, 0, 0, 0);
    EXPECT_EQ(g.scroll_pane_index, 3);
    EXPECT_EQ(text.Interval(), 50);

    // Hovering shows the hand whatever input_ready is.
    g.input_ready = 0;
    g.cursor_kind = 0;
    main_form::scrollup_MouseMove(g, 0, 0, 0, 0, 0);
    EXPECT_EQ(g.cursor_kind, 1);
}

TEST_F(TextScroll, OnTheMultiTextCardTheTimerScrollsThePressedPane) {
    g.screen_kind = "scheda_testi_multipli";
    g.main.testo[2].Move(100 * kPx, 100 * kPx, 200 * kPx, 60 * kPx);
    load_multi_text_pane(g, atx(2, long_text(30)), 2);
    g.main.testo[2].Visible = true;
    setup_multi_text_scrollbar(g, 2);
    ASSERT_TRUE(g.main.ascensore[2].Visible);
    const int32_t before = g.main.ascensore[2].Top;
    main_form::scrolldown_MouseDown(g, 2, 1, 0, 0, 0);
    EXPECT_EQ(g.text_scroll[2], 16 * kPx) << "the press steps at once";
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(g.text_scroll[2], 32 * kPx);
    EXPECT_EQ(g.main.testo[2].ScrollTop(), g.text_scroll[2]);
    EXPECT_EQ(g.text_scroll[0], 0);
    EXPECT_GT(g.main.ascensore[2].Top, before);
}

TEST_F(TextScroll, TheZoomRollPictureMovesFifteenPixelsPerTick) {
    g.screen_kind = "menu_zoomroll";
    g.main.finestrazoom.Width = 100 * kPx;
    platform::ImageBox& zoom = g.main.zoom;
    platform::Timer& timer = g.main.timer_scroll_testo;

    // 30 pixels wider than the frame: two steps left, then the right arrow goes.
    zoom.set_Picture(platform::make_picture(130, 20));
    zoom.Left = 0;
    g.main.scrolldown[0].Visible = true;
    g.main.scrollup[0].Visible = false;
    timer.set_Enabled(true);
    g.text_scroll_direction = 1;
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, -15 * kPx);
    EXPECT_TRUE(g.main.scrollup[0].Visible);
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, -30 * kPx);
    EXPECT_TRUE(timer.Enabled());
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, -30 * kPx);
    EXPECT_FALSE(g.main.scrolldown[0].Visible);
    EXPECT_FALSE(timer.Enabled());

    // Less than 15 pixels wider: it never moves.
    zoom.set_Picture(platform::make_picture(110, 20));
    zoom.Left = 0;
    g.main.scrolldown[0].Visible = true;
    timer.set_Enabled(true);
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, 0);
    EXPECT_FALSE(g.main.scrolldown[0].Visible);

    // The left arrow stops when the left edge is less than 15 pixels out.
    zoom.Left = -20 * kPx;
    g.main.scrollup[0].Visible = true;
    timer.set_Enabled(true);
    g.text_scroll_direction = 2;
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, -5 * kPx);
    EXPECT_TRUE(g.main.scrolldown[0].Visible);
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, -5 * kPx);
    EXPECT_FALSE(g.main.scrollup[0].Visible);
    EXPECT_FALSE(timer.Enabled());

    // Any other direction: nothing.
    g.text_scroll_direction = 0;
    main_form::timer_scroll_testo_Timer(g);
    EXPECT_EQ(zoom.Left, -5 * kPx);
}

// A long text laid out in turns of the loop: the scroll bar's travel is
// estimated from the part laid out until the layout is done. A drag below the
// track (the end) made before then takes the estimated end; once the layout
// shows the true end, the pane, text_scroll and the thumb are there, and the
// up arrow moves from it at once.
class LongTextScroll : public TextScroll {
protected:
    // Loads `html`, sets its bar up, drags the thumb below the track, paints
    // the pane as the window does and lets the loop turn until the layout is
    // done. `dragged` is where the drag left the pane, `end` the true end.
    void drag_to_the_end_while_laying_out(const std::string& html, int32_t& dragged, int32_t& end) {
        load_text_pane(g, atx(2, html));
        platform::RichText& p = pane();
        p.Visible = true;
        p.set_layout_ahead(1000);
        g.text_scroll[0] = 0;
        setup_text_scrollbar(g);
        ASSERT_TRUE(thumb().Visible);
        ASSERT_FALSE(p.view().complete());

        main_form::ascensore_MouseDown(g, 0, 1, 0, 0, 0);
        drag_to(float(track_bottom() - thumb().Top + 8 * kPx));
        main_form::ascensore_MouseUp(g, 0, 1, 0, 0, 0);
        dragged = g.text_scroll[0];
        ASSERT_EQ(p.ScrollTop(), dragged);
        ASSERT_FALSE(p.view().complete());

        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 440, 240);
        cairo_t* cr = cairo_create(surface);
        p.paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        for (int k = 0; k < 100000 && !p.view().complete(); ++k) rt.loop().do_events();
        ASSERT_TRUE(p.view().complete());
        rt.loop().do_events();
        end = p.DocHeight() - p.Height;
    }

    void expect_at_the_true_end(int32_t end) {
        EXPECT_EQ(pane().ScrollTop(), end);
        EXPECT_EQ(g.text_scroll[0], end);
        EXPECT_EQ(thumb().Top, track_bottom());
        main_form::scrollup_MouseDown(g, 0, 1, 0, 0, 0);
        main_form::scrollup_MouseUp(g, 0, 1, 0, 0, 0);
        EXPECT_EQ(g.text_scroll[0], (end / (16 * kPx) - 1) * 16 * kPx);
        EXPECT_EQ(pane().ScrollTop(), g.text_scroll[0]);
    }

    // 20000 short lines and about 90 KB of prose, in one order or the other.
    static std::string short_lines_and_prose(bool prose_first) {
        std::string lines, prose = "<p>";
        for (int i = 0; i < 20000; ++i) lines += "a<br>";
        for (int i = 0; prose.size() < 90000; ++i) prose += "parole fitte di un testo lungo " + std::to_string(i) + " ";
        prose += "</p>";
        return prose_first ? prose + lines : lines + prose;
    }
};

// The first lines much taller for their characters than the rest: the estimate is far too long.
TEST_F(LongTextScroll, AnEstimateTooLongGivesWayToTheTrueEnd) {
    int32_t dragged = 0, end = 0;
    ASSERT_NO_FATAL_FAILURE(drag_to_the_end_while_laying_out(short_lines_and_prose(false), dragged, end));
    ASSERT_LT(end, dragged - pane().Height) << "the estimate was not too long";
    expect_at_the_true_end(end);
}

// Prose first, then many short lines: the estimate is far too short, and the
// pane left at its end follows the end of the text.
TEST_F(LongTextScroll, AnEstimateTooShortGivesWayToTheTrueEnd) {
    int32_t dragged = 0, end = 0;
    ASSERT_NO_FATAL_FAILURE(drag_to_the_end_while_laying_out(short_lines_and_prose(true), dragged, end));
    ASSERT_GT(end, dragged + pane().Height) << "the estimate was not too short";
    expect_at_the_true_end(end);
}
