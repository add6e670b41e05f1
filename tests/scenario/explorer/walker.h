#pragma once
// The walker: one walk of the explorer on a fresh guide. It draws each step from what is on the stage
// (walker_draw.cpp), runs it (pointer moves and clicks, commands, held arrows, drags, typed words,
// input scheduled for later, time passing), answers the windows that wait for the user and bounds
// the time of each part of the walk (walker_windows.cpp), and sees every open, build and close go
// through the kinds' records (walker.cpp). It judges by itself only what is about time and input:
//   - no input is taken while an open waits for its build (a screen without a build of its own waits
//     until its open returns), also right after a window that waits for the user closes;
//   - every open reaches its build within a bound; no step holds the guide a minute past its time;
//   - the second press of a double click acts as no click.
// Everything else it hands to the judges, each with the state it owns: the history and what back
// brings (history_judge.h), the command labels and the help (commands_judge.h), the clicks judged
// from the title's tables (click_judge.h), the controls left on show (leftovers_judge.h).
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scenario/explorer/click_judge.h"
#include "scenario/explorer/commands_judge.h"
#include "scenario/explorer/history_judge.h"
#include "scenario/explorer/leftovers_judge.h"
#include "scenario/explorer/stage.h"
#include "scenario/route_explorer.h"

namespace explore {

class Walker final : public Stage {
public:
    Walker(Title t, uint64_t seed);
    ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // Printing writes a PDF file of the walker's own, not to a printer.
    static const std::string& print_file();

    // The start and the end of a walk run under a watch as every step does: a window that input
    // scheduled by the last step opens there (the exit question, a message box) is answered, and
    // a start or an end that holds the guide is a finding.
    std::optional<Finding> start();
    // One gesture drawn from what is on the stage, walked and checked step by step.
    std::optional<Finding> random_step(Route& route);
    // One step, walked and checked.
    std::optional<Finding> run(const Step& step);
    // Lets the guide come to rest (nothing pending), then checks that no open is stuck.
    std::optional<Finding> finish();

    void set_steps(int steps) { steps_total_ = steps; }
    bool ended() const override { return ended_; }

    // The stage the judges see.
    Guide& guide() const override { return s_->g(); }
    harness::Scenario& scenario() const override { return *s_; }
    const Model& model() const override { return model_; }
    void note(const std::string& what) override;
    size_t step_index() const override { return step_index_; }
    const std::vector<OpenRecord>& opens() const override { return opens_; }
    const OpenRecord* open_on_show() const override;
    bool settled() const override;
    bool quiet() const override { return scheduled_fired_ == scheduled_at_step_; }
    bool from_list() const override { return from_list_; }
    bool command_reached() const override { return command_reached_; }
    bool pointer_unknown() const override { return pointer_unknown_; }

private:
    // ---------------- drawing a step from the stage (walker_draw.cpp)
    std::optional<Finding> run_steps(Route& route, const std::vector<Step>& steps);
    std::optional<Finding> rare_gesture(Route& route);
    std::vector<Step> seldom_judged();
    std::vector<std::string> commands_away();
    std::vector<Step> chapter_title_click();
    std::vector<Step> thumbnail_click();
    Step draw();
    Step later_step();
    Step wait_step();
    static Step step_to(Step::Kind k, harness::Point p);
    static Step click_step();
    static Step command_step(const std::string& name);
    static Step idle_step();
    harness::Point middle(const platform::Control& c);
    harness::Point aim();
    harness::Point index_row_point();
    std::vector<std::string> commands_shown();
    int pick(int n);
    bool chance(double p);
    bool unreached(int32_t code) const;
    int moments_of(int32_t code);
    int untried_moments(int32_t code);
    double later_moment(int32_t code);
    std::vector<Item> open_items() const;
    bool landed_in(int32_t code) const;
    std::optional<harness::Point> drag_start();
    std::vector<Step> flick(const std::vector<Item>& items);
    std::vector<Step> light_and_jump(const std::vector<Item>& items, int32_t own);

    // ---------------- the steps run (walker.cpp)
    void count_click(harness::Point p);
    void fire_later(const Step& what);
    std::string under_name();
    harness::Point pointer() const;
    harness::Point command_point(const std::string& name, const platform::Control& c);
    platform::Control* command(const std::string& name);
    platform::Control* arrow(const std::string& name, int i);

    // ---------------- the guide observed (walker.cpp)
    static const Model& model_of(Title t, const std::string& dir);
    struct OpenHook;
    struct BuildHook;
    struct CloseHook;
    void hook_kinds();
    void opening(Guide& gg, const std::function<void(Guide&)>& open, const std::string& kind);
    void building(Guide& gg, const std::function<void(Guide&)>& build, const std::string& kind);
    void closed(Guide& gg, const std::string& kind);
    std::string pending_what() const;
    bool pending() const { return !pending_what().empty(); }
    void note_shown();
    void built(const std::string& kind);
    void saw_coming_in(const OpenRecord& r);
    Before before();
    void after(const Before& b, const Step& step);
    void check_bound(bool at_end);
    std::optional<Finding> take() { return finding_; }

    // The explorer's own account of double clicks: a left press less than kDoubleClickSeconds
    // after a first press and within kDoubleClickPixels of it is the second of a double click; a
    // third press begins anew. A press within kUnsureSeconds of that bound is unsure: input the
    // walk scheduled reaches the window a moment after the walk pressed it, and the guide may count
    // it either way; so is a press that follows an unsure one as closely. Unsure presses are not
    // judged.
    enum class Press { first, second, unsure };
    static constexpr double kUnsureSeconds = 0.05;
    Press press(harness::Point p);

    // ---------------- time and motion, the windows that wait for the user (walker_windows.cpp)
    void pass(double secs);
    void settle(double limit);
    void glide(int x, int y);
    // How long past its own time a part of the walk may hold the guide before it is a hang.
    static constexpr double kHang = 60.0;
    // A window that waits for the user over the guide (the in-depth text of a card, a message
    // box) holds the step that opened it until it goes: while a step runs, the walker looks every
    // quarter of a second, reads such a window for a moment and closes it as a user does (a click
    // on the text; the box's own button). The guide's own events run on under the window (a clip
    // ends, a show moves on): a screen that opens under it is not waited for, the window is closed
    // at once, while that screen waits for its build, and a click follows straight away. The exit
    // question answered late ("uscita-tardi") is held until a screen opens under it, or a while.
    // A step (or the walk's start or end) that holds the guide far longer than its own time is a
    // hang: it is a finding, and the guide is asked to end so that the walk can report it. That
    // bound outlives the watch: a part of the walk that has no watch of its own is held to the
    // bound of the watch before it, so no part of a walk can run for ever.
    class StepWatch {
    public:
        // `own`: the guide's time the part may take (a wait for rest: its limit).
        StepWatch(Walker& w, double own, const char* what);
        ~StepWatch();
        StepWatch(const StepWatch&) = delete;
        StepWatch& operator=(const StepWatch&) = delete;
        // A screen opened under the window: the next look comes at once.
        void look_now();

    private:
        static constexpr double kLook = 0.25, kRead = 0.5, kHold = 8.0;
        void arm();
        void look();
        Walker& w_;
        platform::EventLoop::Id id_{};
        std::optional<double> up_since_;
    };
    void bound(double until, const char* what);
    void send_click(harness::Point p);
    void opened_under(const Guide& g);
    void input_after_close(const std::string& window);

    Title title_;
    std::string dir_;
    const Model& model_;
    std::mt19937_64 rng_;
    std::unique_ptr<harness::Scenario> s_;
    HistoryJudge history_{*this};
    CommandsJudge commands_{*this, history_};
    ClickJudge clicks_{*this, commands_};
    LeftoversJudge leftovers_{*this, commands_};
    std::vector<OpenRecord> opens_;
    std::vector<size_t> opening_;  // the opens under way, innermost last
    std::optional<Finding> finding_;
    size_t step_index_ = 0;
    int16_t history_at_step_ = 0;
    bool pending_input_ = false;
    int inside_build_ = 0;
    // GUIDA_EXPLORE_TRACE=1: each step and the screen it leaves on show.
    const bool trace_ = std::getenv("GUIDA_EXPLORE_TRACE") != nullptr;
    bool from_list_ = false;        // the step clicked a row of the card's list
    bool command_reached_ = false;  // the step's click reached the command label
    // late: "Resta", once a screen has opened under the question (or after a while).
    enum class ExitAnswer { stay, escape, leave, late };
    ExitAnswer exit_answer_ = ExitAnswer::stay;  // how the exit question of this step is answered
    bool ended_ = false;                         // the guide was asked to end ("Esci")
    bool answered_leave_ = false;                // the exit question was answered "Esci"
    bool opened_under_window_ = false;           // a screen opened while a window waited for the user
    StepWatch* watch_ = nullptr;                 // the watch of the step under way
    platform::EventLoop::Id bound_id_{};         // the hang bound of the part of the walk under way
    bool scheduled_while_pending_ = false;       // scheduled input lands while a screen waits for its build
    int scheduled_fired_ = 0;                    // scheduled inputs landed so far
    int scheduled_at_step_ = 0;                  // scheduled_fired_ when the step began
    int steps_total_ = 0;                        // the steps the walk is asked for
    std::optional<Step> at_next_build_;          // input that lands in the next build
    bool unsure_press_ = false;
    bool pointer_unknown_ = false;  // no move of the pointer since the screen on show opened
    bool first_press_ = false;
    double first_press_at_ = 0;
    harness::Point first_press_point_;
};

}  // namespace explore
