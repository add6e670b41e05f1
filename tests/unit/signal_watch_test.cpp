// The signals that end the program reach it whatever its event loop is doing.
// Each case runs in a child process of its own, which makes its watch before
// any other thread starts, as the program does.
#include "platform/signal_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// Runs body in a forked child and gives its exit code; -1 when it died of a
// signal, -2 when it had not ended after `limit` seconds (it is then killed).
int exit_code_of_child(const std::function<void()>& body, double limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        std::_Exit(99);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loop that turns: the handler runs on it, at its next pass.
TEST(SignalWatch, AnEndRequestRunsTheHandlerOnTheLoop) {
    for (const int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        const int code = exit_code_of_child(
            [signo] {
                platform::SignalWatch ends({SIGTERM, SIGINT});
                platform::EventLoop loop(false);
                const std::thread::id loop_thread = std::this_thread::get_id();
                ends.start(
                    loop, [&] { std::_Exit(std::this_thread::get_id() == loop_thread ? 0 : 4); }, 5.0,
                    [] { std::_Exit(5); });
                kill(getpid(), signo);
                // The loop's passes, as the guide's runtime makes them.
                for (int pass = 0; pass < 4000; ++pass) {
                    loop.do_events();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::_Exit(3);
            },
            10.0);
        EXPECT_EQ(code, 0);
    }
}

// A loop that never turns again (a call that does not come back): the
// watching thread ends the program itself once the deadline has passed.
TEST(SignalWatch, AnEndRequestEndsTheProgramWhenTheLoopDoesNotAnswer) {
    const int code = exit_code_of_child(
        [] {
            platform::SignalWatch ends({SIGTERM, SIGINT});
            platform::EventLoop loop(false);
            ends.start(
                loop, [] { std::_Exit(2); }, 0.2, [] { std::_Exit(0); });
            kill(getpid(), SIGTERM);
            // The loop is held here; the signals are blocked in this thread.
            std::this_thread::sleep_for(std::chrono::seconds(8));
            std::_Exit(3);
        },
        6.0);
    EXPECT_EQ(code, 0);
}

}  // namespace
