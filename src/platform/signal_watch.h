#pragma once
#include <atomic>
#include <functional>
#include <thread>

#include "platform/event_loop.h"

namespace platform {

// Hands a POSIX signal to the event loop: the handler runs on the loop's
// thread, at its next pass, like any other event. Nothing polls: a thread
// sleeps in sigwait() until the signal comes.
//
// Make it before any other thread starts (it blocks the signal in the calling
// thread, and threads started later inherit that), then start() it.
class SignalWatch {
public:
    explicit SignalWatch(int signo);
    ~SignalWatch();  // stops the thread
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    void start(EventLoop& loop, std::function<void()> handler);
    void stop();

private:
    int signo_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace platform
