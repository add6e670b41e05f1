#include "platform/labels.h"

#include <glib.h>

#include "platform/message_form.h"
#include "platform/tree_list.h"
#include "unit/controls_fixture.h"

using namespace controls_test;
using platform::CaptionLabel;

TEST(LabelFonts, WindowsNamesMapToLiberationFonts) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"ARIAL", "Liberation Sans"},
        {"TIMES NEW ROMAN", "Liberation Serif"},
        {"Times New Roman", "Liberation Serif"},
        {"MS Sans Serif", "Liberation Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::map_font_family(c.name), c.family) << c.name;
}

class LabelTest : public ::testing::Test {
protected:
    platform::Runtime rt{{.headless = true}};
    ShownForm main{rt};
    CaptionLabel label{"didascalia"};
    LabelTest() {
        main.form.add_child(&label);
        label.Visible = true;
        label.ForeColor = platform::rgb(255, 255, 0);
    }
    // The bounding box of pixels that are not black within a screen rectangle,
    // and how many of them are mostly the text colour (yellow) or the effect colour (white).
    struct Ink {
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0, yellow = 0, white = 0;
    };
    Ink ink(int x0, int y0, int x1, int y1) {
        cairo_surface_t* f = rt.render();
        Ink k;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t p = pixel(f, x, y);
                if (!p) continue;
                k.left = std::min(k.left, x), k.right = std::max(k.right, x);
                k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
                ++k.count;
                int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                k.yellow += r > 200 && g > 200 && b < 60;
                k.white += r > 200 && g > 200 && b > 200;
            }
        return k;
    }
};

TEST_F(LabelTest, AutoSizeFollowsTheTextAndTheFont) {
    label.AutoSize = true;
    label.set_Caption("Roma");
    int32_t short_w = label.Width, h = label.Height;
    EXPECT_GT(short_w, 0);
    // 8.25 pt is 11 px: a line is a little higher than that.
    EXPECT_GE(h, px(11));
    EXPECT_LE(h, px(20));
    label.set_Caption("Roma, the eternal city");
    EXPECT_GT(label.Width, short_w * 3);
    EXPECT_EQ(label.Height, h);
    int32_t long_w = label.Width;
    label.FontSize = 16.5;
    label.apply_autosize();
    EXPECT_GT(label.Width, long_w * 3 / 2);
    EXPECT_GT(label.Height, h * 3 / 2);
    label.FontSize = 8.25;
    label.FontBold = true;
    label.apply_autosize();
    EXPECT_GT(label.Width, long_w);
    // The drawn text lies inside the label, in its colour.
    label.FontBold = false;
    label.Move(px(100), px(50));
    label.set_Caption("Roma, the eternal city");
    Ink k = ink(90, 40, 400, 100);
    EXPECT_GE(k.left, 100);
    EXPECT_LT(k.right, 100 + label.Width / 15);
    EXPECT_GE(k.top, 50);
    EXPECT_LT(k.bottom, 50 + label.Height / 15);
    EXPECT_GT(k.yellow, 20);
    EXPECT_EQ(k.white, 0);
}

TEST_F(LabelTest, WordWrapWrapsInsideTheWidth) {
    const std::string text = "Palermo Catania Messina Siracusa Trapani Agrigento Ragusa Enna";
    label.AutoSize = true;
    label.set_Caption(text);
    int32_t one_line = label.Height;
    EXPECT_GT(label.Width, px(150));
    // Word wrap with automatic size keeps the width and grows downwards.
    label.WordWrap = true;
    label.Width = px(120);
    label.apply_autosize();
    EXPECT_EQ(label.Width, px(120));
    EXPECT_GE(label.Height, one_line * 3);
    double w = 0, h = 0;
    label.measure(w, h);
    EXPECT_LE(w, 120);
    // Without automatic size the box stays as placed and the text wraps and is clipped inside it.
    label.AutoSize = false;
    label.Move(px(200), px(100), px(120), px(40));
    label.apply_autosize();
    EXPECT_EQ(label.Height, px(40));
    Ink k = ink(150, 60, 500, 300);
    EXPECT_GE(k.left, 200);
    EXPECT_LT(k.right, 320);
    EXPECT_LT(k.bottom, 140);
    EXPECT_GT(k.bottom, 100 + one_line / 15) << "more than one line drawn";
}

TEST_F(LabelTest, AlignmentAndOpaqueBack) {
    label.AutoSize = false;
    label.Move(px(0), px(0), px(300), px(20));
    label.set_Caption("Enna");
    struct Case {
        int alignment;
        int min_left, max_right;
    } cases[] = {{0, 0, 60}, {1, 240, 299}, {2, 120, 180}};
    for (const Case& c : cases) {
        label.Alignment = c.alignment;
        Ink k = ink(0, 0, 320, 20);
        EXPECT_GE(k.left, c.min_left) << c.alignment;
        EXPECT_LE(k.right, c.max_right) << c.alignment;
    }
    EXPECT_EQ(pixel(rt.render(), 299, 19), 0u) << "transparent back";
    label.BackOpaque = true;
    label.BackColor = platform::rgb(0, 0, 255);
    EXPECT_EQ(pixel(rt.render(), 299, 19), 0x0000FFu);
}

TEST_F(LabelTest, EffectSwitchDrawsTheSecondColour) {
    label.AutoSize = true;
    label.FontSize = 14;
    label.Move(px(20), px(20));
    label.set_Caption("Traccia 3");
    label.EffectColor = platform::rgb(255, 255, 255);
    struct Case {
        int on, style;
        bool white;
    } cases[] = {{0, 0, false}, {1, 1, true}, {1, 0, true}, {0, 1, false}};
    for (const Case& c : cases) {
        label.EffectOn = c.on;
        label.EffectStyle = c.style;
        Ink k = ink(0, 0, 300, 80);
        EXPECT_EQ(k.white > 10, c.white) << c.on << c.style;
        EXPECT_GT(k.yellow, 10);
    }
}

namespace {

// Counts Pango's warnings while it lives.
struct PangoWarnings {
    int count = 0;
    guint id = g_log_set_handler(
        "Pango", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer self) { ++static_cast<PangoWarnings*>(self)->count; },
        this);
    ~PangoWarnings() { g_log_remove_handler("Pango", id); }
};

}  // namespace

// A title's names and texts that are not UTF-8 (a caption, a picture name in a
// message, an index entry) are drawn with U+FFFD for each bad byte: Pango is
// never handed them as they are, and never warns.
TEST_F(LabelTest, TextsThatAreNotUtf8ReachPangoMadeValid) {
    const std::string bad = "Roma \xFF\xFE citt\xE0 \xC3";
    PangoWarnings warnings;
    label.AutoSize = true;
    label.set_Caption(bad);
    EXPECT_GT(label.Width, 0);
    platform::TreeList list{"listaindice"};
    main.form.add_child(&list);
    list.Move(20 * 15, 200 * 15, 240 * 15, 100 * 15);
    list.Visible = true;
    list.AddItem(bad);
    rt.render();
    EXPECT_NE(platform::draw_message_box_picture(432, 119, "immagine: " + bad + " mancante", {}), nullptr);
    EXPECT_EQ(warnings.count, 0);
    // The same text made valid measures as the text drawn.
    double w_bad = 0, h_bad = 0, w_valid = 0, h_valid = 0;
    platform::measure_text(bad, "Arial", 10, false, false, 0, w_bad, h_bad);
    platform::measure_text("Roma \uFFFD\uFFFD citt\uFFFD \uFFFD", "Arial", 10, false, false, 0, w_valid, h_valid);
    EXPECT_EQ(w_bad, w_valid);
    EXPECT_EQ(warnings.count, 0);
}
