#include "scenario/explorer/walker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <typeinfo>

#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "scenario/explorer/reach.h"

namespace explore {

Walker::Walker(Title t, uint64_t seed)
    : title_(t),
      dir_(title_dir(t)),
      model_(model_of(t, dir_)),
      rng_(seed),
      s_((print_file(), std::make_unique<harness::Scenario>(dir_))) {
    reach_log().models[t] = &model_;
    hook_kinds();
}

Walker::~Walker() {
    s_->rt().loop().cancel(bound_id_);
    s_.reset();
    std::remove(print_file().c_str());
}

// Printing writes a PDF file of the walker's own, not to a printer.
const std::string& Walker::print_file() {
    static const std::string path = [] {
        const std::string p = "/tmp/guida-explore-print-" + std::to_string(::getpid()) + ".pdf";
        setenv("GUIDA_PRINT_TO_PDF", p.c_str(), 1);
        return p;
    }();
    return path;
}

std::optional<Finding> Walker::start() {
    StepWatch watch(*this, 11.0, "the walk's start");
    s_->start();
    hook_kinds();
    s_->advance(1.0);
    settle(10.0);
    return take();
}

std::optional<Finding> Walker::run(const Step& step) {
    Guide& g = s_->g();
    ++reach_log().steps;
    const Before b = before();
    ++step_index_;
    history_.begin_action(b, step);
    StepWatch watch(*this, step.kind == Step::wait && step.secs < 0 ? 20.0 : step.secs, "a step");
    // A move of the walk's own shows the guide where the pointer is.
    if (step.kind == Step::slow_move || step.kind == Step::jump || step.kind == Step::jump_back ||
        step.kind == Step::drag)
        pointer_unknown_ = false;
    switch (step.kind) {
        case Step::slow_move:
            glide(step.x, step.y);
            break;
        case Step::jump:
            s_->move(step.x, step.y);
            break;
        case Step::jump_back: {
            const harness::Point from = pointer();
            s_->move(step.x, step.y);
            pending_input_ = pending();
            s_->move(from);
            break;
        }
        case Step::click:
        case Step::double_click: {
            const harness::Point p = pointer();
            from_list_ = s_->control_at(p) == &g.main.lista_testo;
            // The second press of a double click opens nothing: no click is expected of it.
            const bool first = press(p) == Press::first;
            const std::optional<Expect> expect = first ? clicks_.expected_click(p) : std::nullopt;
            // A click the model does not judge may change the music list: it is not the model's from then on.
            if (!expect) clicks_.music_unknown();
            if (!first) history_.drop_action();
            if (expect && expect->pushes) history_.action_pushes(*expect->pushes);
            history_.action_clicked(p);
            const size_t opens = opens_.size();
            count_click(p);
            const int fired = scheduled_fired_;
            s_->click(p);
            // Input scheduled earlier that lands while the click is handled (a back in its pause)
            // may open a screen of its own: what the click did cannot be told from it.
            if (expect && fired == scheduled_fired_) clicks_.check_click(*expect, opens, p);
            if (step.kind == Step::double_click) {
                if (g.main.fullpict.shown()) ++reach_log().gestures["double click on the full picture"];
                pending_input_ = pending();
                // The second press of a double click raises no click: it opens nothing and
                // leaves the history as it is (on the full picture: closed once, not opened again).
                const int16_t history = g.history_count;
                const size_t opened = opens_.size();
                const int landed = scheduled_fired_;
                const std::string on = g.screen_kind + " " + std::to_string(g.current_code);
                const bool twice = press(p) == Press::second;
                history_.drop_action();
                s_->click(p);
                if (twice && landed == scheduled_fired_ && history < 90 &&
                    (opens_.size() > opened || g.history_count != history))
                    note("the second press of a double click acted as a click: " +
                         (opens_.size() > opened
                              ? "it opened " + opens_[opened].kind + " " + std::to_string(opens_[opened].code)
                              : "the history went from " + std::to_string(history) + " to " +
                                    std::to_string(g.history_count) + " entries") +
                         " (at " + std::to_string(p.x) + "," + std::to_string(p.y) + " on " + on + ")");
            }
            break;
        }
        case Step::command:
            // The click lands where the label is; a picture on show over the whole screen
            // covers the bar, and the click then goes to it.
            if (platform::Control* label = command(step.name)) {
                if (label->shown()) {
                    const harness::Point p = command_point(step.name, *label);
                    command_reached_ = press(p) == Press::first && s_->control_at(p) == label;
                    if (!command_reached_) history_.drop_action();
                    exit_answer_ = step.name == "uscita-esc"     ? ExitAnswer::escape
                                   : step.name == "uscita-esci"  ? ExitAnswer::leave
                                   : step.name == "uscita-tardi" ? ExitAnswer::late
                                                                 : ExitAnswer::stay;
                    ++reach_log().commands[step.name];
                    count_click(p);
                    s_->click(p);
                    if (exit_answer_ == ExitAnswer::leave && answered_leave_) {
                        // The guide ends: the closing show plays, then the program stops.
                        s_->advance_until([&] { return s_->rt().loop().quit_requested(); }, 30.0);
                        if (!s_->rt().loop().quit_requested())
                            note("the exit answered \"Esci\" has not ended the guide after 30 s (" + g.screen_kind +
                                 " " + std::to_string(g.current_code) + ")");
                        ended_ = true;
                    }
                    exit_answer_ = ExitAnswer::stay;
                }
            }
            break;
        case Step::drag: {
            const harness::Point from = pointer();
            if (const platform::Control* c = s_->control_at(from)) ++reach_log().dragged[base_name(*c)];
            const double ox = g.stage_left / 15.0, oy = g.stage_top / 15.0;
            first_press_ = false;  // a drag makes no double click with the next press
            s_->rt().pointer_down(ox + from.x, oy + from.y);
            s_->rt().loop().do_events();
            const int parts = 6;
            for (int i = 1; i <= parts; ++i) {
                s_->rt().pointer_move(ox + from.x + (step.x - from.x) * i / double(parts),
                                      oy + from.y + (step.y - from.y) * i / double(parts));
                s_->advance(0.05);
            }
            pending_input_ = pending();
            s_->rt().pointer_up(ox + step.x, oy + step.y);
            s_->rt().loop().do_events();
            break;
        }
        case Step::type:
            if (g.main.Text1.shown()) {
                const harness::Point p = harness::inside(g, g.main.Text1, 6, g.main.Text1.Height / 30);
                count_click(p);
                press(p);
                s_->click(p);
                ++reach_log().gestures["typed and Enter"];
                pending_input_ = pending();
                // The word replaces what the box holds, as a user selects it and types over it.
                g.main.Text1.SetFocus();
                g.main.Text1.set_Text("");
                s_->rt().text_input(step.name);
                s_->rt().key_down(13);
                s_->rt().loop().do_events();
            }
            break;
        case Step::later: {
            // 0 s: it lands in the next build, among the events the build lets run.
            const Step what = step;
            if (step.secs <= 0)
                at_next_build_ = what;
            else
                s_->rt().loop().schedule_in(step.secs, [this, what] { fire_later(what); });
            break;
        }
        case Step::hold:
            if (platform::Control* a = arrow(step.name, step.n); a && a->shown()) {
                const double x = a->form_x_px() + a->Width / 30.0, y = a->form_y_px() + a->Height / 30.0;
                s_->rt().pointer_move(x, y);
                first_press_ = false;  // a held press makes no double click with the next
                s_->rt().pointer_down(x, y);
                pending_input_ = false;  // the time held lets builds end: a release is no open
                pass(step.secs);
                s_->rt().pointer_up(x, y);
                s_->rt().loop().do_events();
            }
            break;
        case Step::thumb:
            if (step.n >= 0 && step.n < 4 && g.main.ascensore[step.n].shown()) {
                platform::Control& t = g.main.ascensore[step.n];
                double x = t.form_x_px() + t.Width / 30.0, y = t.form_y_px() + t.Height / 30.0;
                s_->rt().pointer_move(x, y);
                first_press_ = false;  // a drag makes no double click with the next press
                s_->rt().pointer_down(x, y);
                s_->rt().loop().do_events();
                const int parts = 4;
                for (int i = 1; i <= parts; ++i) {
                    s_->rt().pointer_move(x, y + step.y * i / double(parts));
                    s_->rt().loop().do_events();
                }
                s_->rt().pointer_up(x, y + step.y);
                s_->rt().loop().do_events();
            }
            break;
        case Step::open:
            // A link is followed on a built screen: the jump is the walk's own, not input
            // that a screen waiting for its build could take.
            if (pending()) settle(20.0);
            pending_input_ = false;
            jump_to_code(g, step.n);
            break;
        case Step::wait:
            if (step.secs < 0) {
                settle(20.0);
                // A user who waits for the guide clicks next as a new click, not as the
                // second of a double click: past the double-click time and its unsure margin.
                const double since = s_->rt().loop().now() - first_press_at_;
                if (first_press_ && since < platform::kDoubleClickSeconds + kUnsureSeconds)
                    pass(platform::kDoubleClickSeconds + kUnsureSeconds - since + 0.01);
                first_press_ = unsure_press_ = false;
            } else
                pass(step.secs);
            break;
    }
    after(b, step);
    if (trace_) {
        std::printf("  %-18s -> %s %d, input %d, history %d, target %d, under %s, text at %d px, opens %zu%s\n",
                    to_text(step).c_str(), g.screen_kind.c_str(), int(g.current_code), int(g.input_ready),
                    int(g.history_count), int(g.hovered_target), under_name().c_str(),
                    int(g.main.testo[0].ScrollTop() / 15), opens_.size(), pending() ? ", build pending" : "");
    }
    return take();
}

// A press the walk makes, counted by the control under it.
void Walker::count_click(harness::Point p) {
    if (const platform::Control* c = s_->control_at(p)) ++reach_log().clicked[base_name(*c)];
}

// Input scheduled by an earlier step lands now, whatever the guide is doing: a click on a
// point, or on a command's label when it is on show.
void Walker::fire_later(const Step& what) {
    Guide& g = s_->g();
    if (ended_ || g.program_ending) return;
    harness::Point p{what.x, what.y};
    if (what.name != "click") {
        platform::Control* label = command(what.name);
        if (!label || !label->shown()) return;
        p = command_point(what.name, *label);
        ++reach_log().commands[what.name + " (scheduled)"];
    }
    const bool waiting = pending();
    if (waiting) reach_log().landed[title_].insert(g.current_code);
    // Input the model does not judge may change the music list; nor may the effect of an earlier
    // click still to be seen, nor the help page on show, be told apart from what this input does:
    // the page is read again at the next help click.
    clicks_.forget();
    commands_.forget_help_page();
    ++reach_log().gestures[std::string("scheduled input landed ") + (waiting     ? "in a build"
                                                                     : settled() ? "at rest"
                                                                                 : "in a pause")];
    count_click(p);
    const bool list_before = from_list_;
    from_list_ = s_->control_at(p) == &g.main.lista_testo;
    const bool before = scheduled_while_pending_, step_input = pending_input_;
    // An icon menu's fly-in lets input in while it runs, before its build ends.
    const bool fly_in_takes_input = g.menu_intro_running == 1 && g.input_ready == 1;
    scheduled_while_pending_ = waiting && !fly_in_takes_input;
    pending_input_ = false;
    ++scheduled_fired_;
    press(p);  // it may make a double click with the press before or the next
    // Landed while the screen waits for its build, the move reaches no hover: until the pointer
    // moves again the guide does not know what lies under it.
    if (waiting) pointer_unknown_ = true;
    send_click(p);
    scheduled_while_pending_ = before;
    pending_input_ = step_input;
    from_list_ = list_before;
}

// The control under the pointer, for the trace.
std::string Walker::under_name() {
    const platform::Control* c = s_->control_at(pointer());
    return c ? control_name(*c) : "nothing";
}

std::optional<Finding> Walker::finish() {
    if (ended_) return take();
    StepWatch watch(*this, 20.0, "the walk's end");
    settle(20.0);
    check_bound(true);
    return take();
}

const Model& Walker::model_of(Title t, const std::string& dir) {
    static std::map<Title, std::unique_ptr<Model>> models;
    auto& m = models[t];
    if (!m) m = std::make_unique<Model>(dir);
    return *m;
}

// Every open and build of every kind is noted on its way through the kinds' records. A kind
// registered again (at start-up, or by a screen) gets its hooks again before the next step.
struct Walker::OpenHook {
    Walker* w;
    std::function<void(Guide&)> open;
    std::string kind;
    void operator()(Guide& gg) const { w->opening(gg, open, kind); }
};
struct Walker::BuildHook {
    Walker* w;
    std::function<void(Guide&)> build;
    std::string kind;
    void operator()(Guide& gg) const { w->building(gg, build, kind); }
};
struct Walker::CloseHook {
    Walker* w;
    std::function<void(Guide&)> close;
    std::string kind;
    void operator()(Guide& gg) const {
        close(gg);
        w->closed(gg, kind);
    }
};

void Walker::hook_kinds() {
    Guide& g = s_->g();
    clicks_.hook(g);
    for (auto& [name, record] : g.screen_kinds) {
        if (record.open && record.open.target_type() != typeid(OpenHook))
            record.open = OpenHook{this, record.open, name};
        if (record.build && record.build.target_type() != typeid(BuildHook))
            record.build = BuildHook{this, record.build, name};
        if (record.close && record.close.target_type() != typeid(CloseHook))
            record.close = CloseHook{this, record.close, name};
    }
}

void Walker::opening(Guide& gg, const std::function<void(Guide&)>& open, const std::string& kind) {
    OpenRecord r;
    r.kind = kind;
    r.code = gg.current_code;
    r.generation = gg.screen_generation;
    // A back step takes its entry off the history just before it opens the screen: an open that
    // finds fewer entries than the step began with, or than the last open left, is not forward
    // (several scheduled inputs may land in one step).
    r.forward = gg.history_count >= history_at_step_;
    history_at_step_ = gg.history_count;
    r.at = gg.rt.loop().now();
    r.from_list = from_list_;
    clicks_.opening();
    const bool has_build = bool(gg.screen_kinds[kind].build);
    r.built = false;
    // The screen on show is the last one opened: an open while it waits for its build, in
    // a step that began while it waited, is input taken too early.
    if (((pending_input_ && !inside_build_) || scheduled_while_pending_) && !opens_.empty() && !opens_.back().built) {
        note("input taken while a screen was being built: " + kind + " " + std::to_string(r.code) + " opened while " +
             opens_.back().kind + " " + std::to_string(opens_.back().code) + " waited for its build");
    }
    if (trace_)
        std::printf("    open %s %d (input %d, build under way %d, scheduled %d)\n", kind.c_str(), int(r.code),
                    int(pending_input_), inside_build_, int(scheduled_while_pending_));
    // Scheduled input is judged by the first open it makes: a lead-in that hands on to its
    // screen opens that screen itself.
    scheduled_while_pending_ = false;
    commands_.opening(gg, r);
    const bool judged = history_.opening(gg, r, inside_build_ != 0);
    // The hover learns where the pointer is from a move: on the screen this opens, until the
    // pointer moves, a click acts on what its build leaves lit.
    pointer_unknown_ = true;
    opens_.push_back(r);
    const size_t at = opens_.size() - 1;
    opening_.push_back(at);
    open(gg);
    opening_.pop_back();
    history_.opened(gg, judged, at, kind);
    if (!has_build) {
        opens_[at].built = true;
        saw_coming_in(opens_[at]);
    }
    history_at_step_ = gg.history_count;
    opened_under(gg);
    // The open routine may set the code itself (the main menu's is 0), and takes a
    // generation of its own for the screen it opens.
    if (opens_.size() == at + 1) {
        opens_[at].code = gg.current_code;
        opens_[at].generation = gg.screen_generation;
    }

    hook_kinds();
}

void Walker::building(Guide& gg, const std::function<void(Guide&)>& build, const std::string& kind) {
    const uint64_t generation = gg.screen_generation;
    // A build that runs inside its open (the background already on show) is that open's.
    if (!opening_.empty()) opens_[opening_.back()].generation = generation;
    if (at_next_build_) {
        const Step what = *at_next_build_;
        at_next_build_.reset();
        gg.rt.loop().schedule_in(0, [this, what] { fire_later(what); });
    }
    ++inside_build_;
    build(gg);
    --inside_build_;
    for (OpenRecord& r : opens_)
        if (r.generation == generation && !r.built) {
            r.built = true;
            saw_coming_in(r);
        }
    // A panorama turns as soon as its build lets input in, under a pointer on its box or by
    // the replay of the last move there: the view its restore brought is the one its build set.
    history_.built(gg, generation);
    if (gg.screen_generation == generation && gg.screen_kind == kind) built(kind);
}

void Walker::closed(Guide& gg, const std::string& kind) { leftovers_.closed(gg, kind); }

// What an open waiting for its build is, or "".
std::string Walker::pending_what() const {
    const Guide& g = s_->g();
    for (size_t i = 0; i < opens_.size(); ++i) {
        const OpenRecord& r = opens_[i];
        // The innermost open under way is the screen on show until it returns (the generation it
        // noted is the one before the close it runs).
        const bool under_way = !opening_.empty() && opening_.back() == i && r.kind == g.screen_kind;
        if (!r.built && (r.generation == g.screen_generation || under_way))
            return r.kind + " " + std::to_string(r.code);
    }
    return "";
}

// The latest open of the screen on show, or none.
const OpenRecord* Walker::open_on_show() const {
    for (auto it = opens_.rbegin(); it != opens_.rend(); ++it)
        if (it->generation == s_->g().screen_generation) return &*it;
    return nullptr;
}

// A screen has been built: what it shows is checked.
// The screen on show counts as reached (the screens of no code of the tree by their kind only).
void Walker::note_shown() {
    const Guide& g = s_->g();
    ReachLog& r = reach_log();
    r.kinds[title_].insert(g.screen_kind);
    if (!outside_tree(g.screen_kind) && model_.screens.count(g.current_code))
        r.shown[title_][g.current_code].insert(g.screen_kind);
}

void Walker::built(const std::string& kind) {
    note_shown();
    clicks_.built(kind);
    const OpenRecord* open = open_on_show();
    if (!open) return;
    history_.screen_built(kind, *open);
    leftovers_.check(kind, false);
}

Before Walker::before() {
    Guide& g = s_->g();
    hook_kinds();
    // A screen complete by the engine's own flags, whose build routine did not run (a
    // build skipped on purpose), is built.
    if (!opens_.empty() && g.input_ready == 1 && g.build_pending == 0 &&
        opens_.back().generation == g.screen_generation)
        opens_.back().built = true;
    history_at_step_ = g.history_count;
    Before b{g.history_count,
             settled(),
             g.current_code,
             g.screen_kind,
             opens_.size(),
             commands_.entry_mode(),
             commands_.entry_main_hidden()};
    scheduled_at_step_ = scheduled_fired_;
    std::vector<const platform::Control*> on_show;
    shown_controls(g.main, on_show);
    for (const platform::Control* c : on_show) reach_log().offered.insert(base_name(*c));
    pending_input_ = pending();
    return b;
}

Walker::Press Walker::press(harness::Point p) {
    const double now = s_->rt().loop().now(), since = now - first_press_at_;
    const bool near = first_press_ && std::abs(p.x - first_press_point_.x) <= platform::kDoubleClickPixels &&
                      std::abs(p.y - first_press_point_.y) <= platform::kDoubleClickPixels;
    Press k = Press::first;
    if (near && since < platform::kDoubleClickSeconds - kUnsureSeconds)
        k = unsure_press_ ? Press::unsure : Press::second;
    else if (near && since < platform::kDoubleClickSeconds + kUnsureSeconds)
        k = Press::unsure;
    first_press_ = k != Press::second;
    unsure_press_ = k == Press::unsure;
    first_press_at_ = now;
    first_press_point_ = p;
    return k;
}

void Walker::after(const Before& b, const Step& step) {
    Guide& g = s_->g();
    pending_input_ = false;
    history_.judge_step(b, step);
    // At rest: the screen is reached, and what it shows is checked.
    if (settled() && !g.approfondimento.is_shown() && !g.notfound.is_shown() && !ended_) {
        note_shown();
        leftovers_.check(g.screen_kind, true);
        commands_.check_labels();
    }
    history_.check_restored(step);
    clicks_.check_then(step);
    history_.check_card_due(step);
    from_list_ = false;
    command_reached_ = false;
    check_bound(false);
}

// Every open reaches its build within a bound of virtual time.
void Walker::check_bound(bool at_end) {
    Guide& g = s_->g();
    const double limit = 30.0;
    for (const OpenRecord& r : opens_)
        if (!r.built && r.generation == g.screen_generation && (at_end || g.rt.loop().now() - r.at > limit) &&
            g.rt.loop().now() - r.at > limit / 2)
            note("the open of " + r.kind + " " + std::to_string(r.code) + " has not reached its build after " +
                 std::to_string(int(g.rt.loop().now() - r.at)) + " s");
}

bool Walker::settled() const {
    const Guide& g = s_->g();
    return g.input_ready == 1 && g.build_pending == 0 && !pending() && g.menu_intro_running == 0;
}

harness::Point Walker::pointer() const {
    const Guide& g = s_->g();
    return {int(std::lround(s_->rt().pointer_x() - g.stage_left / 15.0)),
            int(std::lround(s_->rt().pointer_y() - g.stage_top / 15.0))};
}

// The point a user clicks on a command: a label of the bar, or the search's arrows.
harness::Point Walker::command_point(const std::string& name, const platform::Control& c) {
    if (name.rfind("cerca", 0) == 0) {
        const harness::Point p = harness::inside(s_->g(), c, 0, 0);
        return {p.x + c.Width / 30, p.y + c.Height / 30};
    }
    return harness::label_point(s_->g(), c);
}

platform::Control* Walker::command(const std::string& name) {
    auto& m = s_->g().main;
    if (name == "aiuto") return &m.lbl_aiuto;
    if (name == "indice") return &m.lbl_indice;
    if (name == "indietro") return &m.lbl_indietro;
    if (name == "mainmenu") return &m.lbl_mainmenu;
    if (name == "musica") return &m.lbl_sceltamusica;
    if (name == "uscita" || name == "uscita-esc" || name == "uscita-esci" || name == "uscita-tardi")
        return &m.lbl_uscita;
    if (name == "cerca-avanti") return &m.ricerca_next;
    if (name == "cerca-indietro") return &m.ricerca_previous;
    if (name == "copia") return &m.lbl_copia;
    if (name == "stampa") return &m.lbl_stampa;
    return nullptr;
}

platform::Control* Walker::arrow(const std::string& name, int i) {
    auto& m = s_->g().main;
    if (i < 0 || i >= 4) return nullptr;
    if (name == "up") return &m.scrollup[i];
    if (name == "down") return &m.scrolldown[i];
    return nullptr;
}

// How long a screen took from its open to its build, the longest the walks have seen.
void Walker::saw_coming_in(const OpenRecord& r) {
    double& longest = reach_log().coming_in[title_][r.code];
    longest = std::max(longest, s_->rt().loop().now() - r.at);
}

void Walker::note(const std::string& what) {
    if (!finding_) finding_ = Finding{what, step_index_ == 0 ? 0 : step_index_ - 1};
}

std::optional<Finding> walk(Title t, uint64_t seed, int steps, Route& route) {
    route.clear();
    Walker w(t, seed);
    w.set_steps(steps);
    ++reach_log().walks;
    if (auto f = w.start()) return f;
    while (route.size() < size_t(steps) && !w.ended())
        if (auto f = w.random_step(route)) return f;
    return w.finish();
}

std::optional<Finding> replay(Title t, const Route& route) {
    Walker w(t, 0);
    if (auto f = w.start()) return f;
    for (const Step& s : route) {
        if (w.ended()) break;
        if (auto f = w.run(s)) return f;
    }
    return w.finish();
}

Route shrink(Title t, const Route& route, const Finding& found, double seconds) {
    const std::string kind = found.what.substr(0, found.what.find(':'));
    const double until = now_seconds() + seconds;
    Route best(route.begin(), route.begin() + std::min(route.size(), found.step + 1));
    auto still = [&](const Route& r) {
        auto f = replay(t, r);
        return f && f->what.substr(0, f->what.find(':')) == kind;
    };
    for (size_t chunk = std::max<size_t>(1, best.size() / 2); chunk >= 1 && now_seconds() < until; chunk /= 2) {
        for (size_t i = 0; i + chunk <= best.size() && now_seconds() < until;) {
            Route tried = best;
            tried.erase(tried.begin() + long(i), tried.begin() + long(i + chunk));
            if (!tried.empty() && still(tried))
                best = tried;
            else
                i += chunk;
        }
        if (chunk == 1) break;
    }
    return best;
}

}  // namespace explore
