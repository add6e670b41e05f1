#include "platform/message_form.h"

#include <gtest/gtest.h>

#include "platform/form.h"
#include "platform/runtime.h"
#include "unit/controls_fixture.h"

namespace {

// The program's own message boxes (no recording desktop), on a shown main window.
struct MessageBoxes : ::testing::Test {
    platform::Runtime rt{{.headless = true, .screen_width = 800, .screen_height = 600}};
    platform::Form main{"main"};
    int main_clicks = 0;
    MessageBoxes() {
        main.attach(rt);
        main.Move(0, 0, 800 * platform::kTwipsPerPixel, 600 * platform::kTwipsPerPixel);
        main.Click = [this] { ++main_clicks; };
        main.Show();
    }
    platform::MessageForm* box_on_show() {
        return rt.forms().empty() ? nullptr : dynamic_cast<platform::MessageForm*>(rt.forms().back());
    }
    // Screen pixels of the middle of the box's OK button.
    void ok_button(double& x, double& y) {
        platform::MessageForm* box = box_on_show();
        ASSERT_NE(box, nullptr);
        x = box->Left / double(platform::kTwipsPerPixel) + box->button_x() + box->button_w() / 2;
        y = box->Top / double(platform::kTwipsPerPixel) + box->button_y() + box->button_h() / 2;
    }
};

TEST_F(MessageBoxes, AQuitRequestWhileABoxIsOpenEndsTheWaitAndTheBox) {
    rt.loop().schedule_in(2.0, [this] { rt.quit(); });
    rt.message_box("immagine: foto.jpg mancante", "Guida");
    EXPECT_TRUE(rt.loop().quit_requested());
    EXPECT_DOUBLE_EQ(rt.loop().now(), 2.0);
    EXPECT_EQ(box_on_show(), nullptr);
    EXPECT_EQ(rt.forms().back(), &main);
    // Once the program is ending, a further message shows nothing and returns.
    rt.message_box("again", "Guida");
    EXPECT_EQ(box_on_show(), nullptr);
    EXPECT_DOUBLE_EQ(rt.loop().now(), 2.0);
}

TEST_F(MessageBoxes, OkClosesTheBoxWhichIsModalAndCentredOnTheScreen) {
    bool clicked_ok = false;
    rt.loop().schedule_in(0.5, [this] {
        platform::MessageForm* box = box_on_show();
        ASSERT_NE(box, nullptr);
        // Centred on the screen, drawn by the guide: its caption bar is in the frame.
        EXPECT_NEAR(box->Left + box->Width / 2, 400 * platform::kTwipsPerPixel, platform::kTwipsPerPixel);
        EXPECT_NEAR(box->Top + box->Height / 2, 300 * platform::kTwipsPerPixel, platform::kTwipsPerPixel);
        const int cx = box->Left / platform::kTwipsPerPixel + 3, cy = box->Top / platform::kTwipsPerPixel + 5;
        EXPECT_NE(controls_test::pixel(rt.render(), cx, cy), 0u);
        // A click beside the box does not reach the window under it.
        rt.click(20, 20);
    });
    rt.loop().schedule_in(1.0, [&] {
        double x = 0, y = 0;
        ok_button(x, y);
        rt.click(x, y);
        clicked_ok = true;
    });
    rt.message_box("Inserire il CD-ROM della guida.", "Guida");
    EXPECT_TRUE(clicked_ok);
    EXPECT_DOUBLE_EQ(rt.loop().now(), 1.0);
    EXPECT_FALSE(rt.loop().quit_requested());
    EXPECT_EQ(main_clicks, 0);
    EXPECT_EQ(box_on_show(), nullptr);
}

// The box looks like the guide's own boxes: parchment inside a dark
// terracotta frame, a terracotta OK button; no caption bar of another style.
TEST_F(MessageBoxes, TheBoxIsDrawnInTheGuidesOwnStyle) {
    bool looked = false;
    rt.loop().schedule_in(0.1, [this, &looked] {
        platform::MessageForm* box = box_on_show();
        ASSERT_NE(box, nullptr);
        cairo_surface_t* frame = rt.render();
        const int left = box->Left / platform::kTwipsPerPixel, top = box->Top / platform::kTwipsPerPixel;
        const int w = box->Width / platform::kTwipsPerPixel;
        auto rgb = [&](int x, int y, int& r, int& g, int& b) {
            const uint32_t p = controls_test::pixel(frame, left + x, top + y);
            r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
        };
        int r, g, b;
        rgb(1, 1, r, g, b);  // the frame
        EXPECT_TRUE(r > g + 40 && g > b && r < 160) << r << "," << g << "," << b;
        rgb(w / 2, 12, r, g, b);  // where a caption bar would be: parchment
        EXPECT_TRUE(r > 220 && g > 200 && b > 150 && r > b) << r << "," << g << "," << b;
        const int bx = int(box->button_x()) + 4, by = int(box->button_y() + box->button_h() / 2);
        rgb(bx, by, r, g, b);  // the button
        EXPECT_TRUE(r > 150 && g < 110 && b < 80) << r << "," << g << "," << b;
        looked = true;
        box->Hide();
    });
    rt.message_box("Impossibile stampare.\nControllare che la stampante sia accesa e collegata.", "Guida");
    EXPECT_TRUE(looked);
}

TEST_F(MessageBoxes, EnterClosesTheBox) {
    rt.loop().schedule_in(0.3, [this] { rt.key_down(13); });
    rt.message_box("Stampante non disponibile.", "Guida");
    EXPECT_DOUBLE_EQ(rt.loop().now(), 0.3);
    EXPECT_EQ(box_on_show(), nullptr);
}

}  // namespace
