#include "engine/message_box.h"

#include <algorithm>
#include <string>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "platform/cursor.h"
#include "platform/numbers.h"
#include "platform/picture.h"

namespace {

constexpr int kBoxWidth = 432, kBoxHeight = 119;

// A drawn button: bounds inclusive, in the window's pixels.
struct Zone {
    int x1, x2, y1, y2;
    bool holds(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};
constexpr Zone kStay{253, 321, 81, 99};
constexpr Zone kLeave{106, 174, 81, 99};
constexpr Zone kClose{181, 249, 81, 99};

bool is_exit_question(const Guide& g) { return g.message_box_kind == 5; }

bool on_a_button(const Guide& g, int x, int y) {
    if (is_exit_question(g)) return kStay.holds(x, y) || kLeave.holds(x, y);
    return kClose.holds(x, y);
}

const char* picture_of(int16_t kind) {
    if (kind == 5) return "exit.bmp";
    if (kind == 2) return "notfound.bmp";
    return "completa.bmp";
}

using platform::to_pixels;

void unload(Guide& g) { g.notfound.Hide(); }

}  // namespace

void show_message_box(Guide& g) {
    notfound_form::Form_Load(g);
    g.notfound.ShowModal();
}

namespace notfound_form {

void Form_Load(Guide& g) {
    forms::NotFoundForm& f = g.notfound;
    f.Caption = g.title_text;
    g.twips_per_pixel_x = static_cast<int16_t>(g.rt.twips_per_pixel_x());
    g.twips_per_pixel_y = static_cast<int16_t>(g.rt.twips_per_pixel_y());
    const int32_t w = kBoxWidth * g.twips_per_pixel_x, h = kBoxHeight * g.twips_per_pixel_y;
    // Centred on the screen, not on the stage.
    f.Move((g.rt.screen_width_twips() - w) / 2, (g.rt.screen_height_twips() - h) / 2, w, h);
    // The window's own pointer picture, shown over its buttons: a hand.
    if (!f.MouseIcon) f.MouseIcon = g.rt.load_cursor(media_path(g, "utility\\indica.cur"));
    f.MousePointer = platform::kPointerDefault;
    // A missing picture leaves a bare white window; its zones still answer.
    f.set_Picture(platform::load_picture(media_path(g, std::string("utility\\") + picture_of(g.message_box_kind))));
}

void Form_MouseMove(Guide& g, int, int, float x, float y) {
    g.pointer_x = to_pixels(x, g.twips_per_pixel_x);
    g.pointer_y = to_pixels(y, g.twips_per_pixel_y);
    if (on_a_button(g, g.pointer_x, g.pointer_y)) {
        if (g.cursor_kind != 1) set_cursor_hand(g, g.notfound);
    } else if (g.cursor_kind != 0) {
        set_cursor_default(g, g.notfound);
    }
}

void Form_Click(Guide& g) {
    const int x = g.pointer_x, y = g.pointer_y;
    if (is_exit_question(g) && kLeave.holds(x, y)) {
        g.main.timer_exit.set_Interval(1000);
        g.input_ready = 0;
        set_cursor_default(g, g.main);
        g.main.timer_exit.set_Enabled(true);
        unload(g);
    } else if (is_exit_question(g) ? kStay.holds(x, y) : kClose.holds(x, y)) {
        unload(g);
        g.input_ready = 1;
    }
}

}  // namespace notfound_form
