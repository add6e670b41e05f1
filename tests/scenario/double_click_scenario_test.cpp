// A double click as the user makes it: the second press raises DblClick in
// place of a second Click, so it does nothing where the control under it has
// no DblClick of its own; presses and releases still come for both, and two
// clicks far apart in time stay two clicks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo_album.h"
#include "demo_video_screens.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "harness/scenario.h"
#include "platform/runtime.h"

namespace {

constexpr int kCard = 101;  // "Roma": a long text beside three pictures
constexpr int kTextStep = 16 * 15;

harness::Point centre(const Guide& g, const platform::Control& c) {
    return harness::inside(g, c, c.Width / 30, c.Height / 30);
}

// Card 101 with its first picture full screen; returns a point of the large
// picture that lies over the card's picture, which opens it again.
harness::Point full_picture_on_card(harness::Scenario& s) {
    Guide& g = s.g();
    EXPECT_TRUE(s.start_on(kCard, 1.0));
    const harness::Point p = centre(g, g.main.fx_roll1);
    s.move(p);
    s.click(p);
    EXPECT_TRUE(s.advance_until([&] { return g.main.fullpict.Visible && g.input_ready == 1; }, 3.0));
    s.advance(0.6);  // the click that opened it is no first click of a double click
    return p;
}

// The album's first thumbnail shown full screen; returns a point of the
// large picture that lies over the thumbnail.
harness::Point full_picture_in_album(harness::Scenario& s) {
    Guide& g = s.g();
    s.start();
    push_history(g);
    g.album_first_picture = 0;
    g.current_code = 0;
    EXPECT_TRUE(open_kind(g, kind::album));
    EXPECT_TRUE(s.advance_until([&] { return g.screen_kind == kind::album && g.input_ready == 1; }, 5.0));
    // An entry's pictures, from its row in the tree.
    platform::TreeList& list = g.main.lista_album;
    int32_t row = -1;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (list.ItemData(r) == demo::album::kThirty) row = r;
    EXPECT_GE(row, 0);
    list.EnsureVisible(row);
    int16_t rect[4] = {};
    EXPECT_TRUE(list.ItemRect(row, 1, rect));
    s.click(20 + 60, 114 + (rect[1] + rect[3]) / 2);
    EXPECT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.current_code == demo::album::kThirty; }, 5.0));
    s.advance(0.6);
    const harness::Point p = centre(g, g.main.icona[1]);
    s.move(p);
    s.click(p);
    EXPECT_TRUE(s.advance_until([&] { return g.main.fullpict.Visible && g.input_ready == 1; }, 3.0));
    s.advance(0.6);
    return p;
}

// The video card beside its parent's menu: a click on its own item opens it again.
harness::Point own_item(harness::Scenario& s) {
    Guide& g = s.g();
    EXPECT_TRUE(s.start_on(demo::kAncestorVideoCode, 0.3));
    EXPECT_TRUE(s.advance_until([&] { return g.screen_kind == "scheda_video" && g.input_ready == 1; }, 5.0));
    const harness::Point p = s.item_point(demo::kMoreVideoCode, demo::kAncestorVideoCode);
    s.move(p);
    s.advance(0.2);
    EXPECT_EQ(g.hovered_target, demo::kAncestorVideoCode);
    return p;
}

// The chapter "Città" (100) and its item for card 101, whose picture lies where the item was.
harness::Point menu_item(harness::Scenario& s) {
    EXPECT_TRUE(s.start_on(100, 1.5));
    const harness::Point p = s.item_point(100, kCard);
    s.move(p);
    s.advance(0.2);
    return p;
}

harness::Point text_arrow(harness::Scenario& s) {
    EXPECT_TRUE(s.start_on(kCard, 1.5));
    const harness::Point p = centre(s.g(), s.g().main.scrolldown[0]);
    s.move(p);
    return p;
}

harness::Point picture_arrow(harness::Scenario& s) {
    EXPECT_TRUE(s.start_on(kCard, 1.5));
    const harness::Point p = centre(s.g(), s.g().main.scrollnext);
    s.move(p);
    return p;
}

// Every open of a screen, counted on its way through the kinds' records.
struct OpenCount {
    int n = 0;
    explicit OpenCount(Guide& g) {
        for (auto& [name, record] : g.screen_kinds)
            if (record.open)
                record.open = [this, inner = record.open](Guide& gg) {
                    ++n;
                    inner(gg);
                };
    }
};

struct Seen {
    std::string kind;
    int32_t code;
    int16_t history;
    int opens;
    bool full_picture;
    int32_t text_top;
    int16_t picture;
};
Seen seen(Guide& g, const OpenCount& opens) {
    return {g.screen_kind,  g.current_code,          g.history_count,
            opens.n,        g.main.fullpict.Visible, g.main.testo[0].ScrollTop(),
            g.picture_index};
}

}  // namespace

TEST(DoubleClickScenario, TheSecondPressOfADoubleClickIsNoSecondClick) {
    struct Row {
        const char* what;
        std::function<harness::Point(harness::Scenario&)> arrive;
        double gap;     // seconds between the two clicks
        double settle;  // seconds for what they open (the video card: before its clip ends)
        std::function<void(const Seen& before, const Seen& after)> check;
    };
    const double apart = platform::kDoubleClickSeconds + 0.1;
    const Row rows[] = {
        // The first click closes the large picture; the second would open it again from what lies below.
        {"the full picture of a card", full_picture_on_card, 0.15, 3.0,
         [](const Seen& b, const Seen& a) {
             EXPECT_FALSE(a.full_picture) << "closed, and not opened again";
             EXPECT_EQ(a.history, b.history - 1);
             EXPECT_EQ(a.code, kCard);
         }},
        {"the full picture of the album", full_picture_in_album, 0.15, 3.0,
         [](const Seen& b, const Seen& a) {
             EXPECT_FALSE(a.full_picture) << "closed, and not opened again";
             EXPECT_EQ(a.history, b.history - 1);
             EXPECT_EQ(a.kind, kind::album);
         }},
        {"the full picture, two clicks far apart", full_picture_on_card, apart, 3.0,
         [](const Seen& b, const Seen& a) {
             EXPECT_TRUE(a.full_picture) << "closed by the first, opened again by the second";
             EXPECT_EQ(a.history, b.history);
         }},
        // The own item opens the screen again in place: once, one history entry.
        {"the own item", own_item, 0.15, 0.5,
         [](const Seen& b, const Seen& a) {
             EXPECT_EQ(a.code, demo::kAncestorVideoCode);
             EXPECT_EQ(a.opens, b.opens + 1);
             EXPECT_EQ(a.history, b.history + 1);
         }},
        // A menu item opens its card once; the second press lands on the card and does nothing.
        {"a menu item", menu_item, 0.15, 3.0,
         [](const Seen& b, const Seen& a) {
             EXPECT_EQ(a.code, kCard);
             EXPECT_EQ(a.opens, b.opens + 1);
             EXPECT_EQ(a.history, b.history + 1);
             EXPECT_FALSE(a.full_picture);
         }},
        // The text arrows step on the press: a step for each press of a double click.
        {"a card's text arrow", text_arrow, 0.15, 1.0,
         [](const Seen& b, const Seen& a) { EXPECT_EQ(a.text_top, b.text_top + 2 * kTextStep); }},
        // The picture arrows step on the click: a double click is one step, two clicks are two.
        {"a card's picture arrow", picture_arrow, 0.15, 1.0,
         [](const Seen& b, const Seen& a) { EXPECT_EQ(a.picture, b.picture + 1); }},
        {"a card's picture arrow, two clicks far apart", picture_arrow, apart, 1.0,
         [](const Seen& b, const Seen& a) { EXPECT_EQ(a.picture, b.picture + 2); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        harness::Scenario s;
        const harness::Point p = r.arrive(s);
        Guide& g = s.g();
        ASSERT_EQ(g.input_ready, 1);
        const OpenCount opens(g);
        const Seen before = seen(g, opens);
        s.double_click(p, r.gap);
        s.advance(r.settle);
        EXPECT_EQ(g.input_ready, 1);
        r.check(before, seen(g, opens));
        EXPECT_TRUE(s.desktop().messages_shown.empty());
    }
}
