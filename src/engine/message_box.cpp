#include "engine/message_box.h"

#include <algorithm>
#include <string>

#include "engine/cursors.h"
#include "engine/history.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "platform/cursor.h"
#include "platform/message_form.h"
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

constexpr int kKeyReturn = 13, kKeyEscape = 27;

// What the box says and its buttons, drawn by the guide when its picture is missing.
platform::Picture drawn_picture(int16_t kind) {
    auto button = [](const Zone& z, const char* caption) {
        return platform::DrawnButton{z.x1, z.x2, z.y1, z.y2, caption};
    };
    if (kind == 5)
        return platform::draw_message_box_picture(kBoxWidth, kBoxHeight, "Vuoi uscire dalla guida?",
                                                  {button(kLeave, "Esci"), button(kStay, "Resta")});
    const char* text = kind == 2 ? "Nessun testo contiene la parola cercata." : "La ricerca ha percorso tutti i testi.";
    return platform::draw_message_box_picture(kBoxWidth, kBoxHeight, text, {button(kClose, "OK")});
}

// The exit starts: the closing show follows one second later.
void leave(Guide& g) {
    g.main.timer_exit.set_Interval(1000);
    g.input_ready = 0;
    set_cursor_default(g, g.main);
    g.main.timer_exit.set_Enabled(true);
    g.notfound.Hide();
}

// True while the screen on show is the one the box was shown on. The box
// leaves the main window's events running (a clip ends, a timer ticks): a
// screen opened meanwhile may still be coming in, and its build lets input in.
bool screen_of_the_box(const Guide& g) { return g.screen_generation == g.message_box_generation; }

// The box closes and input comes back, unless another screen opened under the
// box. The exit question answered "stay" leaves no message kind behind: the
// search takes any kind but 0 for a search that has already come round.
void stay(Guide& g) {
    if (is_exit_question(g)) g.message_box_kind = 0;
    g.notfound.Hide();
    if (screen_of_the_box(g)) g.input_ready = 1;
}

const char* picture_of(int16_t kind) {
    if (kind == 5) return "exit.bmp";
    if (kind == 2) return "notfound.bmp";
    return "completa.bmp";
}

using platform::to_pixels;

}  // namespace

bool show_message_box(Guide& g) {
    g.message_box_generation = g.screen_generation;
    notfound_form::Form_Load(g);
    g.notfound.ShowModal();
    return screen_of_the_box(g);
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
    platform::Picture pic =
        platform::load_picture(media_path(g, std::string("utility\\") + picture_of(g.message_box_kind)));
    // Without its picture the box is drawn by the guide, its buttons at their zones.
    g.message_box_drawn = !pic;
    f.set_Picture(pic ? pic : drawn_picture(g.message_box_kind));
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
    if (is_exit_question(g) && kLeave.holds(x, y))
        leave(g);
    else if (is_exit_question(g) ? kStay.holds(x, y) : kClose.holds(x, y))
        stay(g);
}

void Form_KeyDown(Guide& g, int key, int) {
    // The title's own picture is answered with the pointer only.
    if (!g.message_box_drawn) return;
    if (key == kKeyEscape)
        stay(g);
    else if (key == kKeyReturn)
        is_exit_question(g) ? leave(g) : stay(g);
}

}  // namespace notfound_form
