#include "platform/signal_watch.h"

#include <pthread.h>
#include <signal.h>

namespace platform {

SignalWatch::SignalWatch(int signo) : signo_(signo) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo_);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatch::~SignalWatch() { stop(); }

void SignalWatch::start(EventLoop& loop, std::function<void()> handler) {
    stop();
    stopping_ = false;
    thread_ = std::thread([this, &loop, handler = std::move(handler)] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signo_);
        for (;;) {
            int got = 0;
            if (sigwait(&set, &got) != 0) continue;
            if (stopping_) return;
            loop.post(handler);
        }
    });
}

void SignalWatch::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    // The signal is blocked everywhere: this wakes only the watching thread.
    pthread_kill(thread_.native_handle(), signo_);
    thread_.join();
}

}  // namespace platform
