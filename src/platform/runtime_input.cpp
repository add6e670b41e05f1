// The runtime's input: events taken from the window, pointer and key
// dispatch to the controls, the pointer's picture, and the control under a
// resting pointer told again when what lies there changed.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/form.h"
#include "platform/input_wait.h"
#include "platform/runtime.h"

namespace platform {

namespace {
enum { kMove, kDown, kUp };
}  // namespace

Form* Runtime::form_at(double x, double y) const {
    // A form shown over the others (a modal box) takes every pointer event.
    if (forms_.empty()) return nullptr;
    Form* top = forms_.back();
    (void)x, (void)y;
    return top;
}

namespace {
Control* hit_in(Control* c, double x, double y) {
    // x, y in pixels relative to c. Children on top are tested first.
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Control* k = *it;
        if (!k->Visible) continue;
        double kx = x - k->Left / double(kTwipsPerPixel);
        double ky = y - k->Top / double(kTwipsPerPixel);
        if (!k->hit(kx, ky)) continue;
        if (Control* deeper = hit_in(k, kx, ky)) return deeper;
        if (k->passes_pointer()) continue;
        return k;
    }
    return nullptr;
}
}  // namespace

Control* Runtime::control_at(double x, double y) const {
    Form* f = form_at(x, y);
    if (!f) return nullptr;
    double fx = x - f->Left / double(kTwipsPerPixel);
    double fy = y - f->Top / double(kTwipsPerPixel);
    if (Control* c = hit_in(f, fx, fy)) return c;
    return f;
}

namespace {
// Seconds from one press to a later one; infinite when they were timed on different clocks.
double seconds_between(const InputTime& first, const InputTime& second) {
    if (first.display != second.display) return std::numeric_limits<double>::infinity();
    if (first.display) return uint32_t(second.display_ms - first.display_ms) / 1000.0;
    return second.loop_seconds - first.loop_seconds;
}
}  // namespace

bool Runtime::second_press_of_double(const Form* f, double x, double y, InputTime at) {
    const FirstPress& first = first_press_;
    const double dt = first.form ? seconds_between(first.at, at) : -1;
    const bool twice = first.form && first.form == f && std::abs(x - first.x) <= kDoubleClickPixels &&
                       std::abs(y - first.y) <= kDoubleClickPixels && dt >= 0 && dt < kDoubleClickSeconds;
    // The press that ends a double click begins none: a third press is a click again.
    first_press_ = twice ? FirstPress{} : FirstPress{f, x, y, at};
    return twice;
}

void Runtime::dispatch_mouse(int kind, double x, double y, int button, InputTime at) {
    px_ = x, py_ = y;
    Control* target = captured_ ? captured_ : control_at(x, y);
    if (kind == kDown && !captured_) captured_ = target;
    if (!target) {
        if (kind == kDown) first_press_ = {};
        return;
    }
    Form* f = target->form();
    double ox = target->form_x_px() + (f ? f->Left / double(kTwipsPerPixel) : 0);
    double oy = target->form_y_px() + (f ? f->Top / double(kTwipsPerPixel) : 0);
    float tx = float((x - ox) * kTwipsPerPixel);
    float ty = float((y - oy) * kTwipsPerPixel);
    switch (kind) {
        case kMove:
            hover_control_ = target;
            hover_key_ = target->painted.key;
            target->on_pointer(x - ox, y - oy);
            if (target->Enabled && target->MouseMove) target->MouseMove(buttons_, 0, tx, ty);
            update_cursor();
            break;
        case kDown: {
            buttons_ |= button;
            bool twice = false;
            if (button == kLeftButton)
                twice = double_press_held_ = second_press_of_double(f, x, y, at);
            else
                first_press_ = {};  // another button between two left presses ends the double click
            if (target->Enabled) target->on_pointer_button(true, button, x - ox, y - oy);
            if (target->Enabled && target->MouseDown) target->MouseDown(button, 0, tx, ty);
            // The second press raises DblClick in place of the second Click (the control, still
            // there and holding the press, may have none: the press then does nothing more).
            if (twice && captured_ == target && target->Enabled && target->DblClick) target->DblClick();
            break;
        }
        case kUp: {
            buttons_ &= ~button;
            Control* was_captured = captured_;
            captured_ = nullptr;
            const bool second_of_double = button == kLeftButton && double_press_held_;
            if (button == kLeftButton) double_press_held_ = false;
            if (target->Enabled) target->on_pointer_button(false, button, x - ox, y - oy);
            if (target->Enabled && target->MouseUp) target->MouseUp(button, 0, tx, ty);
            // Click: released over the control that took the press, unless that press made a double click.
            if (was_captured == target && button == kLeftButton && !second_of_double && control_at(x, y) == target &&
                target->Enabled && target->Click)
                target->Click();
            break;
        }
    }
}

void Runtime::pointer_move(double x, double y) { dispatch_mouse(kMove, x, y, 0); }
void Runtime::pointer_down(double x, double y, int button) {
    InputTime at;
    at.loop_seconds = loop_.now();
    pointer_down_at(x, y, button, at);
}
void Runtime::pointer_down_at(double x, double y, int button, InputTime at) { dispatch_mouse(kDown, x, y, button, at); }
void Runtime::pointer_up(double x, double y, int button) { dispatch_mouse(kUp, x, y, button); }

namespace {
// The focused control takes the keyboard while it is shown and enabled on the top form.
bool takes_keys(Control* focus, const std::vector<Form*>& forms) {
    return focus && !forms.empty() && focus->form() == forms.back() && focus->shown() && focus->Enabled;
}
}  // namespace

void Runtime::key_down(int key_code, int shift) {
    Form* top = forms_.empty() ? nullptr : forms_.back();
    const bool preview = top && top->KeyPreview;
    if (preview && top->KeyDown) top->KeyDown(key_code, shift);
    if (takes_keys(focus_, forms_) && focus_->on_key(key_code, shift)) return;
    if (!preview && !forms_.empty() && forms_.back()->KeyDown) forms_.back()->KeyDown(key_code, shift);
}
void Runtime::text_input(const std::string& utf8) {
    if (takes_keys(focus_, forms_)) focus_->on_text(utf8);
}
void Runtime::key_up(int key_code, int shift) {
    if (!forms_.empty() && forms_.back()->KeyUp) forms_.back()->KeyUp(key_code, shift);
}

void Runtime::begin_busy() {
    ++busy_;
    update_cursor();
    end_turn();
}

void Runtime::end_busy() {
    if (busy_ > 0) --busy_;
    update_cursor();
}

void Runtime::update_cursor() {
    Form* f = forms_.empty() ? nullptr : forms_.back();
    const CursorData* want = nullptr;
    if (f && f->MousePointer == kPointerCustom && f->MouseIcon) want = f->MouseIcon.get();
    // A control with a pointer of its own shows it over the form's.
    const Control* under = captured_ ? captured_ : control_at(px_, py_);
    if (under && under != f && under->mouse_pointer() != kPointerDefault)
        if (const CursorData* own = system_cursor(under->mouse_pointer())) want = own;
    if (busy_ > 0) want = system_cursor(kPointerBusy);
    if (want == cursor_shown_) return;
    cursor_shown_ = want;
    if (opts_.headless) return;
    if (want && want->sdl_cursor)
        SDL_SetCursor(static_cast<SDL_Cursor*>(want->sdl_cursor));
    else
        SDL_SetCursor(arrow_cursor_ ? static_cast<SDL_Cursor*>(arrow_cursor_) : SDL_GetDefaultCursor());
}

// As the desktop does when what lies under a resting pointer changes (a new
// screen, a picture that came in), the control found under the pointer is
// told of the pointer there, so that a click without a move reaches it as
// it would after a move. At most once in a few hundredths of a second, so
// that something that changes under the pointer at every frame (a clip) is
// not told at every frame.
void Runtime::repoint_if_changed() {
    if (px_ < 0 || py_ < 0 || px_ >= width_ || py_ >= height_ || buttons_ || captured_ || repoint_scheduled_ ||
        !pointer_in_window_)
        return;
    const Control* under = control_at(px_, py_);
    if (!under || (under == hover_control_ && under->painted.key == hover_key_)) return;
    constexpr double kRepointGap = 0.03;
    double now = loop_.now();
    double at = last_repoint_ < 0 ? now : std::max(now, last_repoint_ + kRepointGap);
    repoint_scheduled_ = true;
    auto repoint = [this] {
        repoint_scheduled_ = false;
        last_repoint_ = loop_.now();
        if (px_ < 0 || buttons_ || captured_ || !pointer_in_window_) return;
        const Control* under = control_at(px_, py_);
        if (!under || (under == hover_control_ && under->painted.key == hover_key_)) return;
        pointer_move(px_, py_);
    };
    if (at <= now)
        loop_.post(repoint);
    else
        loop_.schedule_at(at, repoint);
}

bool Runtime::pointer_rests_on(const Control* c) const {
    if (!c || px_ < 0 || py_ < 0 || px_ >= width_ || py_ >= height_ || buttons_ || captured_ || !pointer_in_window_)
        return false;
    return control_at(px_, py_) == c;
}

void Runtime::repoint() {
    // As repoint_if_changed: only where frames are presented (a window, or tests that paint them).
    if (!window_ && !opts_.paint_frames) return;
    if (px_ < 0 || py_ < 0 || px_ >= width_ || py_ >= height_ || buttons_ || captured_ || !pointer_in_window_) return;
    loop_.post([this] {
        if (px_ < 0 || buttons_ || captured_ || !pointer_in_window_) return;
        pointer_move(px_, py_);
    });
}

void Runtime::window_pointer_moved(double wx, double wy) {
    pointer_in_window_ = true;
    if (input_wait_) input_wait_->pointer_moved();
    double x, y;
    window_to_screen(wx, wy, x, y);
    pointer_move(x, y);
}

bool Runtime::pump(double timeout) {
    bool did = false;
    SDL_Event e;
    // With a wait of our own, what the display sent is taken in once, then
    // handed out from SDL's queue: each SDL_PollEvent would read the display
    // connection again.
    auto next = [&] {
        return input_wait_ ? SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0
                           : SDL_PollEvent(&e) != 0;
    };
    // Pointer motions taken in without SDL's pass (see InputWait).
    const InputWait::Moved moved = [&](int wx, int wy) {
        did = true;
        window_pointer_moved(wx, wy);
    };
    bool got;
    if (input_wait_) {
        if (timeout > 0) input_wait_->wait(timeout);
        if (input_wait_->take_motions(moved)) return did;
        SDL_PumpEvents();
        got = next();
    } else {
        got = timeout > 0 ? SDL_WaitEventTimeout(&e, std::max(1, int(timeout * 1000))) != 0 : next();
    }
    while (got) {
        did = true;
        if (input_wait_) input_wait_->before(&e, moved);
        switch (e.type) {
            case SDL_QUIT:
                loop_.request_quit();
                if (on_window_closed) on_window_closed();
                break;
            case SDL_MOUSEMOTION:
                window_pointer_moved(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = e.button.button == SDL_BUTTON_LEFT    ? kLeftButton
                        : e.button.button == SDL_BUTTON_RIGHT ? kRightButton
                                                              : kMiddleButton;
                int wx = e.button.x, wy = e.button.y;
                // On an X display the press is placed and timed as the display saw it (SDL's
                // place is that of the last motion it took in, and the motions may come on a
                // connection of our own); elsewhere when it is handed out.
                InputTime at;
                at.loop_seconds = loop_.now();
                if (input_wait_) {
                    unsigned long display_ms = 0;
                    if (input_wait_->button_position(wx, wy, display_ms))
                        at.display = true, at.display_ms = uint32_t(display_ms);
                }
                double x, y;
                window_to_screen(wx, wy, x, y);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pointer_down_at(x, y, b, at);
                else
                    pointer_up(x, y, b);
                break;
            }
            case SDL_KEYDOWN:
                key_down(e.key.keysym.sym);
                break;
            case SDL_KEYUP:
                key_up(e.key.keysym.sym);
                break;
            case SDL_TEXTINPUT:
                text_input(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    read_drawable_size();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) surface_fresh_ = true, invalidate();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_in_window_ = false;
                if (e.window.event == SDL_WINDOWEVENT_ENTER) pointer_in_window_ = true;
                break;
            default:
                break;
        }
        got = next();
    }
    if (input_wait_) input_wait_->rest(moved);
    return did;
}

}  // namespace platform
