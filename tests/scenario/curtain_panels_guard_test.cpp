// The four panels of the curtain opened one below the other: where each
// panel's frame stands, which panels hold the pointer back while they are
// being built, and what the pointer does on the last one.
#include <gtest/gtest.h>

#include <string>

#include "harness/scenario.h"
#include "menus/curtain.h"

namespace {

constexpr int kTwips = 15;

// An entry under `parent` at `level` in row `slot`, with children below it.
void add_entry(Guide& g, int level, int slot, int32_t target, int32_t parent, const char* text) {
    IndexEntry& e = g.index_entries[++g.index_entry_last];
    e.indent = static_cast<int16_t>(level);
    e.posizione = static_cast<int16_t>(slot);
    e.salto = target;
    e.padre = parent;
    e.voce = text;
    e.figli = level < 4 ? 1 : 0;
    e.immagine = 1;
}

}  // namespace

TEST(CurtainPanelsGuard, EachLevelFramesItsPanelAndOnlyTheFirstTwoHoldThePointer) {
    harness::Scenario s;
    s.start();
    s.advance(1.0);
    Guide& g = s.g();
    forms::MainForm& m = g.main;
    ASSERT_GE(g.curtain_top_count, 1);
    // A chain of entries four levels deep below the first bar item.
    const int32_t top = g.curtain_levels[0].items[0].target;
    add_entry(g, 1, 2, 8001, top, "Primo livello");
    add_entry(g, 2, 1, 8002, 8001, "Secondo livello");
    add_entry(g, 3, 0, 8003, 8002, "Terzo livello");
    add_entry(g, 4, 3, 8004, 8003, "Quarto livello");

    struct Case {
        int level;
        void (*open)(Guide&);
        int16_t hovered;  // the slot of the row above that it drops from
        platform::ImageBox* panel;
        platform::FrameShape* frame;
        int frame_x, frame_y, less_w, less_h;
        bool holds_pointer;
    } cases[] = {
        {1, open_curtain_panel_1, 0, &m.tenda1, &m.Shape1, 1, 4, 2, 5, true},
        {2, open_curtain_panel_2, 2, &m.tenda2, &m.Shape2, 1, 1, 2, 2, true},
        {3, open_curtain_panel_3, 1, &m.tenda3, &m.Shape3, 1, 1, 2, 2, false},
        {4, open_curtain_panel_4, 0, &m.tenda4, &m.Shape4, 1, 1, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        g.curtain_levels[c.level - 1].hovered = c.hovered;
        // The first two levels take input for their fill and give it back as they found it; the
        // deeper ones leave it alone (7: neither ready nor busy, so what a panel leaves shows).
        g.input_ready = c.holds_pointer ? 1 : 7;
        c.open(g);
        ASSERT_TRUE(c.panel->Visible);
        EXPECT_EQ(g.input_ready, c.holds_pointer ? 1 : 7);
        if (c.holds_pointer) {
            // Dropped over a screen still waiting for its build: input stays off for that build.
            g.input_ready = 0;
            c.open(g);
            EXPECT_EQ(g.input_ready, 0);
        }
        EXPECT_EQ(c.frame->Left, c.frame_x * kTwips);
        EXPECT_EQ(c.frame->Top, c.frame_y * kTwips);
        EXPECT_EQ(c.frame->Width, c.panel->Width - c.less_w * kTwips);
        EXPECT_EQ(c.frame->Height, c.panel->Height - c.less_h * kTwips);
        EXPECT_EQ(c.frame->BorderColor, static_cast<platform::Color>(g.colour_curtain));
    }
    // The first panel's frame has its left line drawn over it, as tall as the frame.
    const platform::LineShape& line = m.line1_shape1;
    EXPECT_EQ(line.X1, 1 * kTwips);
    EXPECT_EQ(line.X2, 1 * kTwips);
    EXPECT_EQ(line.Y1, 4 * kTwips);
    EXPECT_EQ(line.Y2, 4 * kTwips + m.Shape1.Height);
    // Each deeper panel's first row stands level with the row it drops from.
    EXPECT_EQ(m.tenda2.Top, m.voce_tenda_aperta[2].Top + 18 * kTwips);
    EXPECT_EQ(m.tenda3.Top, m.voce_tenda_aperta2[1].Top + m.tenda2.Top - 2 * kTwips);
    EXPECT_EQ(m.tenda4.Top, m.voce_tenda_aperta3[0].Top + m.tenda3.Top - 2 * kTwips);
    EXPECT_EQ(m.tenda4.Height, (3 + 1) * 15 * kTwips + 5 * kTwips);

    // The pointer on a row of the last panel lights it and changes neither the cursor nor the panels.
    const platform::Label& row = m.voce_tenda_aperta4[3];
    ASSERT_TRUE(row.Visible);
    const double x = row.form_x_px() + row.Width / 30.0, y = row.form_y_px() + row.Height / 30.0;
    for (int16_t cursor : {1, 0}) {
        SCOPED_TRACE("cursor " + std::to_string(cursor));
        g.cursor_kind = cursor;
        s.rt().pointer_move(x + cursor, y);
        EXPECT_EQ(g.cursor_kind, cursor);
        EXPECT_EQ(row.ForeColor, static_cast<platform::Color>(g.colour_curtain_hover));
        for (const platform::ImageBox* panel : {&m.tenda1, &m.tenda2, &m.tenda3, &m.tenda4})
            EXPECT_TRUE(panel->Visible);
    }
}

// A chapter of the interactive clip opened from the curtain: from another
// chapter of the clip it plays from its own frame; from another section of
// the guide the clip starts at its beginning.
TEST(CurtainPanelsGuard, AChapterFromAnotherSectionStartsTheClipFromItsBeginning) {
    constexpr int kChapter = 983, kChapterFrame = 100;
    struct Case {
        const char* what;
        int from;
        int frame;
    } cases[] = {{"from another chapter", 981, kChapterFrame}, {"from another section", 101, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Scenario s;
        ASSERT_TRUE(s.start_on(c.from, 1.0));
        Guide& g = s.g();
        ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 8.0));
        forms::MainForm& m = g.main;
        add_entry(g, 1, 6, kChapter, g.curtain_levels[0].items[0].target, "Capitolo");
        g.index_entries[size_t(g.index_entry_last)].figli = 0;
        s.rt().pointer_move(320, 4);
        ASSERT_TRUE(m.tendina.Visible);
        const platform::Label& bar = m.voce_tenda[0];
        s.rt().pointer_move(bar.form_x_px() + bar.Width / 30.0, bar.form_y_px() + bar.Height / 30.0);
        ASSERT_TRUE(m.tenda1.Visible);
        const platform::Label& row = m.voce_tenda_aperta[6];
        ASSERT_TRUE(row.Visible);
        s.rt().click(row.form_x_px() + row.Width / 30.0, row.form_y_px() + row.Height / 30.0);
        ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.current_code == kChapter; }, 10.0));
        EXPECT_EQ(m.video.SeekFrame, c.frame);
        EXPECT_EQ(g.section_changed, 0);
    }
}
