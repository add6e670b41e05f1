#include "platform/event_loop.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
double real_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

EventLoop::EventLoop(bool virtual_clock) : virtual_(virtual_clock), start_real_(real_seconds()) {}

double EventLoop::now() const { return virtual_ ? virtual_now_ : real_seconds() - start_real_; }

void EventLoop::post(Callback fn) {
    {
        std::lock_guard<std::mutex> lock(posted_mutex_);
        posted_.push_back(std::move(fn));
    }
    if (wake) wake();
}

EventLoop::Id EventLoop::schedule_at(double at, Callback fn) {
    Id id = next_id_++;
    scheduled_.emplace(Key{at, id}, std::move(fn));
    scheduled_at_[id] = at;
    return id;
}

void EventLoop::cancel(Id id) {
    auto it = scheduled_at_.find(id);
    if (it == scheduled_at_.end()) return;
    scheduled_.erase(Key{it->second, id});
    scheduled_at_.erase(it);
}

double EventLoop::next_due() const { return scheduled_.empty() ? -1.0 : scheduled_.begin()->first.at; }

bool EventLoop::run_posted() {
    std::vector<Callback> batch;
    {
        std::lock_guard<std::mutex> lock(posted_mutex_);
        batch.swap(posted_);
    }
    for (auto& fn : batch) fn();
    return !batch.empty();
}

bool EventLoop::run_due() {
    // Only callbacks due now at entry run in this pass, so a callback that
    // reschedules itself at once cannot starve the loop.
    double t = now();
    std::vector<Id> due;
    for (auto& [key, fn] : scheduled_) {
        if (key.at > t) break;
        due.push_back(key.id);
    }
    for (Id id : due) {
        auto it = scheduled_at_.find(id);
        if (it == scheduled_at_.end()) continue;  // cancelled by an earlier callback
        auto node = scheduled_.extract(Key{it->second, id});
        scheduled_at_.erase(it);
        node.mapped()();
    }
    return !due.empty();
}

void EventLoop::do_events() { turn(true); }

void EventLoop::turn(bool take_input) {
    bool did = false;
    if (take_input && input_pump) did |= input_pump(0.0);
    did |= run_posted();
    did |= run_due();
    if (did && after_events) after_events();
}

void EventLoop::advance_clock_to(double t) {
    if (virtual_ && t > virtual_now_) virtual_now_ = t;
}

bool EventLoop::idle_until(double until) {
    // What the handlers have changed so far is shown before the loop sleeps:
    // a handler that opens a modal box or starts a wait would otherwise leave
    // its change unseen until the next event arrives.
    if (after_events) after_events();
    double due = next_due();
    double target = until;
    if (due >= 0 && due < target) target = due;
    bool has_posted;
    {
        std::lock_guard<std::mutex> lock(posted_mutex_);
        has_posted = !posted_.empty();
    }
    if (has_posted) return false;
    if (virtual_) {
        advance_clock_to(target);
        return false;
    }
    double timeout = target - now();
    if (timeout <= 0) return false;
    if (input_pump) {
        if (input_pump(timeout) && after_events) after_events();
        return true;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(timeout));
    return false;
}

void EventLoop::wait_seconds(double seconds) {
    double end = now() + seconds;
    do_events();
    while (now() < end && !quit_) {
        // Input the wait took in is not looked for again at once.
        turn(!idle_until(end));
    }
}

void EventLoop::run_until(const std::function<bool()>& done) {
    do_events();
    while (!quit_ && !done()) {
        // A virtual clock with nothing scheduled has nothing that could ever
        // change `done`: stop rather than spin.
        if (virtual_ && next_due() < 0) {
            std::lock_guard<std::mutex> lock(posted_mutex_);
            if (posted_.empty()) return;
        }
        turn(!idle_until(next_due() >= 0 ? next_due() : now() + 3600.0));
    }
}

}  // namespace platform
