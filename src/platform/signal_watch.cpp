/*
 * Turns blocked POSIX signals into calls on the event loop's thread. The constructor blocks the
 * signals in the calling thread, and start() launches a thread that waits for them in sigwait()
 * and posts the handler to the loop. With a deadline, that thread also waits for the posted call
 * to report that it ran, and calls `overdue` itself when time runs out. stop() raises stopping_,
 * wakes any such wait, signals the thread and joins it.
 */
#include "platform/signal_watch.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <utility>

namespace platform {

namespace {
sigset_t set_of(const std::vector<int>& signos) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : signos) sigaddset(&set, s);
    return set;
}
}  // namespace

SignalWatch::SignalWatch(std::vector<int> signos) : signos_(std::move(signos)) {
    const sigset_t set = set_of(signos_);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatch::~SignalWatch() { stop(); }

void SignalWatch::start(EventLoop& loop, std::function<void()> handler) { start(loop, std::move(handler), -1, {}); }

void SignalWatch::start(EventLoop& loop, std::function<void()> handler, double deadline,
                        std::function<void()> overdue) {
    // Joins any earlier thread first: assigning over a joinable std::thread would call
    // std::terminate.
    stop();
    stopping_ = false;
    thread_ = std::thread([this, &loop, handler = std::move(handler), deadline, overdue = std::move(overdue)] {
        const sigset_t set = set_of(signos_);
        for (;;) {
            int got = 0;
            // A failed sigwait is simply retried.
            if (sigwait(&set, &got) != 0) continue;
            // stop() wakes the thread with one of the watched signals, so this flag tells that
            // wake-up apart from a real one.
            if (stopping_) return;
            // A negative deadline or an empty `overdue` means post only, with no waiting.
            if (deadline < 0 || !overdue) {
                loop.post(handler);
                continue;
            }
            // The loop says when it has run the handler. What it tells lives
            // as long as the posted call, which the loop may run later.
            auto answer = std::make_shared<Answer>();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Published so that stop() can wake this wait instead of waiting out the deadline.
                waiting_ = answer;
            }
            loop.post([answer, handler] {
                {
                    std::lock_guard<std::mutex> lock(answer->mutex);
                    answer->ran = true;
                }
                answer->cv.notify_all();
                handler();
            });
            bool in_time;
            {
                std::unique_lock<std::mutex> lock(answer->mutex);
                // This returns false only when the time runs out and neither flag is set. For
                // example, with a deadline of 2.0 and a loop busy for 3 s, it returns false and
                // overdue() runs on this thread.
                in_time = answer->cv.wait_for(lock, std::chrono::duration<double>(deadline),
                                              [&] { return answer->ran || stopping_.load(); });
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                waiting_.reset();
            }
            if (stopping_) return;
            if (!in_time) overdue();
        }
    });
}

void SignalWatch::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_) {
            std::lock_guard<std::mutex> answer_lock(waiting_->mutex);
            waiting_->cv.notify_all();
        }
    }
    // The signals are blocked everywhere: this wakes only the watching thread.
    pthread_kill(thread_.native_handle(), signos_.front());
    thread_.join();
}

}  // namespace platform
