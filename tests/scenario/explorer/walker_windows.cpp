// Time and motion, and the windows that wait for the user: time passes on the guide's own clock,
// the pointer glides a few pixels at a time, a window over the guide is read for a moment and closed
// as a user closes it, and every part of a walk is held to a bound of the guide's time.
#include <cmath>
#include <string>

#include "scenario/explorer/reach.h"
#include "scenario/explorer/walker.h"

namespace explore {

void Walker::pass(double secs) {
    if (secs <= 0) {
        s_->rt().loop().do_events();
        return;
    }
    s_->advance(secs);
}

// Until nothing waits for its build and input is let through, for `limit` seconds at most.
void Walker::settle(double limit) {
    Guide& g = s_->g();
    s_->advance_until([&] { return settled() || g.program_ending == 1; }, limit);
}

void Walker::glide(int x, int y) {
    const harness::Point from = pointer();
    const double dx = x - from.x, dy = y - from.y;
    const int n = std::max(1, int(std::hypot(dx, dy) / 12));
    for (int i = 1; i <= n; ++i) {
        pending_input_ = pending();
        s_->move(int(std::lround(from.x + dx * i / n)), int(std::lround(from.y + dy * i / n)));
        s_->advance(0.01);
    }
}

Walker::StepWatch::StepWatch(Walker& w, double own, const char* what) : w_(w) {
    w_.watch_ = this;
    w_.bound(w.s_->rt().loop().now() + own + kHang, what);
    arm();
}

Walker::StepWatch::~StepWatch() {
    w_.s_->rt().loop().cancel(id_);
    w_.watch_ = nullptr;
}

void Walker::StepWatch::look_now() {
    w_.s_->rt().loop().cancel(id_);
    id_ = w_.s_->rt().loop().schedule_in(0, [this] { look(); });
}

void Walker::StepWatch::arm() {
    id_ = w_.s_->rt().loop().schedule_in(kLook, [this] { look(); });
}

void Walker::StepWatch::look() {
    Guide& g = w_.s_->g();
    platform::Runtime& rt = w_.s_->rt();
    const double now = rt.loop().now();
    const platform::Form* up = g.approfondimento.is_shown() ? static_cast<platform::Form*>(&g.approfondimento)
                               : g.notfound.is_shown()      ? &g.notfound
                                                            : nullptr;
    const bool exit = up == &g.notfound && g.message_box_kind == 5;
    const double read = exit && w_.exit_answer_ == ExitAnswer::late ? kHold : kRead;
    if (!up) {
        up_since_.reset();
    } else if (!up_since_) {
        up_since_ = now;
        w_.opened_under_window_ = false;
        w_.history_.window_shown();
    } else if (now - *up_since_ >= read || w_.opened_under_window_) {
        // The in-depth text closes on a click anywhere on it; the message box on its button
        // ("Resta" on the exit question, "OK" on the others).
        double x = up->Left / 15.0 + up->Width / 30.0, y = up->Top / 15.0 + up->Height / 30.0;
        if (up == &g.notfound) {
            // The exit question: "Resta", Escape, or "Esci" as the step says.
            if (exit && w_.exit_answer_ == ExitAnswer::escape) {
                // The title's own picture of the box takes the pointer only: a user whose
                // Escape does nothing answers "Resta" next.
                rt.key_down(27);
                w_.exit_answer_ = ExitAnswer::stay;
                up_since_.reset();
                arm();
                return;
            }
            x = up->Left / 15.0 + (!exit ? 215 : w_.exit_answer_ == ExitAnswer::leave ? 140 : 287);
            if (exit && w_.exit_answer_ == ExitAnswer::leave) w_.answered_leave_ = true;
            y = up->Top / 15.0 + 90;
        }
        const std::string what = up == &g.approfondimento ? "the in-depth text"
                                 : exit                   ? "the exit question answered \"Resta\""
                                                          : "a message box";
        rt.pointer_move(x, y);
        w_.first_press_ = false;  // on a form of its own: no double click with the next press
        rt.pointer_down(x, y);
        rt.pointer_up(x, y);
        up_since_.reset();
        w_.opened_under_window_ = false;
        if (!up->is_shown()) w_.input_after_close(what);
    }
    arm();
}

// The bound of the part of the walk under way (`what`): past `until`, the walk ends on a finding.
void Walker::bound(double until, const char* what) {
    platform::EventLoop& loop = s_->rt().loop();
    loop.cancel(bound_id_);
    const double since = loop.now();
    bound_id_ = loop.schedule_at(until, [this, what, since] {
        bound_id_ = {};
        Guide& g = s_->g();
        platform::EventLoop& l = s_->rt().loop();
        note(std::string("the guide held past its time: ") + what + " ran " + std::to_string(int(l.now() - since)) +
             " s (" + g.screen_kind + " " + std::to_string(g.current_code) + ")");
        l.request_quit();
    });
}

// A click at stage point p, sent to the window within the turn of the loop under way (no
// events run after it, unlike the scenario's click).
void Walker::send_click(harness::Point p) {
    const Guide& g = s_->g();
    const double x = g.stage_left / 15.0 + p.x, y = g.stage_top / 15.0 + p.y;
    s_->rt().pointer_move(x, y);
    s_->rt().pointer_down(x, y);
    s_->rt().pointer_up(x, y);
}

// An open while a window waits for the user: the window is closed at once, while the screen
// waits for its build.
void Walker::opened_under(const Guide& g) {
    if (!g.approfondimento.is_shown() && !g.notfound.is_shown()) return;
    opened_under_window_ = true;
    if (watch_) watch_->look_now();
}

// A window has just been closed. While the screen on show (or one opened under the window)
// waits for its build, no input is taken until the build is done: the guide takes none, and a
// click straight after the close, on a command that opens a screen or where the pointer is,
// opens nothing and changes nothing.
void Walker::input_after_close(const std::string& window) {
    Guide& g = s_->g();
    if (!pending() || inside_build_ || ended_ || g.program_ending) return;
    ++reach_log().gestures["a click right after a window closed, in a build"];
    const std::string waiting = pending_what();
    const std::string where = " right after " + window + " closed while " + waiting + " waited for its build";
    if (g.input_ready != 0) note("input let in" + where + " (input_ready " + std::to_string(g.input_ready) + ")");
    harness::Point p = pointer();
    std::string aimed = "a click at " + std::to_string(p.x) + "," + std::to_string(p.y);
    for (const char* name : {"mainmenu", "indice", "aiuto", "musica", "indietro"})
        if (platform::Control* label = command(name); label && label->shown()) {
            p = command_point(name, *label);
            aimed = std::string("the command ") + name;
            break;
        }
    const size_t opens = opens_.size();
    const int16_t history = g.history_count;
    const bool step_input = pending_input_;
    pending_input_ = false;  // judged here, by what it opened
    send_click(p);
    pending_input_ = step_input;
    first_press_ = false;
    if (opens_.size() != opens)
        note(aimed + where + " opened " + opens_[opens].kind + " " + std::to_string(opens_[opens].code));
    else if (g.history_count != history)
        note(aimed + where + " changed the history from " + std::to_string(history) + " to " +
             std::to_string(g.history_count) + " entries");
    else if (g.notfound.is_shown() || g.approfondimento.is_shown())
        note(aimed + where + " opened a window");
}

}  // namespace explore
