#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/event_loop.h"

namespace platform {

// Hands POSIX signals to the event loop: the handler runs on the loop's
// thread, at its next pass, like any other event. Nothing polls: a thread
// sleeps in sigwait() until a signal comes.
//
// Make it before any other thread starts (it blocks the signals in the calling
// thread, and threads started later inherit that), then start() it.
class SignalWatch {
public:
    explicit SignalWatch(int signo) : SignalWatch({signo}) {}
    explicit SignalWatch(std::initializer_list<int> signos) : SignalWatch(std::vector<int>(signos)) {}
    explicit SignalWatch(std::vector<int> signos);
    ~SignalWatch();  // stops the thread
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    void start(EventLoop& loop, std::function<void()> handler);
    // As start(); when the loop has not run the handler `deadline` seconds
    // after a signal (it is held up: a long call, a blocked read), the
    // watching thread calls `overdue` itself.
    void start(EventLoop& loop, std::function<void()> handler, double deadline, std::function<void()> overdue);
    void stop();

private:
    std::vector<int> signos_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Whether the loop has run the handler of the last signal.
    struct Answer {
        std::mutex mutex;
        std::condition_variable cv;
        bool ran = false;
    };
    std::mutex mutex_;
    std::shared_ptr<Answer> waiting_;  // the answer the thread waits for, guarded by mutex_
};

}  // namespace platform
