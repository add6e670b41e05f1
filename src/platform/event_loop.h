#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

// One thread runs everything. The loop dispatches input, events posted from
// other threads, scheduled callbacks (timers, transitions, ends of sounds)
// and never blocks inside do_events(). Waits sleep until the next thing is due.
//
// With a virtual clock (tests) time only moves when a wait has nothing left
// to do: the clock then jumps to the next due callback or the wait's end.
class EventLoop {
public:
    using Callback = std::function<void()>;
    using Id = uint64_t;

    explicit EventLoop(bool virtual_clock);
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Monotonic seconds since the loop was made.
    double now() const;
    bool is_virtual() const { return virtual_; }

    // Thread-safe: runs fn on the loop's thread at the next do_events().
    void post(Callback fn);

    // Runs fn once when the clock reaches `at` (seconds, loop clock). Returns an
    // id for cancel(). Callbacks due at the same time run in scheduling order.
    Id schedule_at(double at, Callback fn);
    Id schedule_in(double seconds, Callback fn) { return schedule_at(now() + seconds, std::move(fn)); }
    void cancel(Id id);

    // Lets pending events run once: input, posted events, due callbacks.
    // Re-entrant: a handler may call it again.
    void do_events();

    // Lets pending events run until `seconds` have passed on the loop clock.
    void wait_seconds(double seconds);

    // Runs until done() is true or quit was requested; sleeps between events.
    void run_until(const std::function<bool()>& done);

    void request_quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

    // The window layer installs this: it handles pending input events and, when
    // timeout > 0, sleeps up to timeout seconds for one to arrive. Returns true
    // when it handled something.
    std::function<bool(double timeout)> input_pump;
    // Wakes a sleeping input_pump from another thread.
    std::function<void()> wake;
    // Called after each do_events() that did something, and before every
    // sleep of a wait (the window redraws what changed).
    std::function<void()> after_events;

    // Virtual clock only: moves time forward (never backwards).
    void advance_clock_to(double t);

    // Time of the next scheduled callback, or a negative value when none.
    double next_due() const;

private:
    bool run_posted();
    bool run_due();
    // do_events(), with or without taking input in.
    void turn(bool take_input);
    // Sleeps (real clock) or jumps (virtual clock) towards `until`. Returns
    // true when the wait took the input in (and handled it).
    bool idle_until(double until);

    bool virtual_;
    double virtual_now_ = 0.0;
    double start_real_;
    bool quit_ = false;

    std::mutex posted_mutex_;
    std::vector<Callback> posted_;

    struct Key {
        double at;
        Id id;
        bool operator<(const Key& o) const { return at < o.at || (at == o.at && id < o.id); }
    };
    std::map<Key, Callback> scheduled_;
    std::map<Id, double> scheduled_at_;
    Id next_id_ = 1;
};

}  // namespace platform
