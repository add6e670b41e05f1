#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

TEST(EventLoop, VirtualClockRunsScheduledCallbacksInOrder) {
    platform::EventLoop loop(true);
    std::vector<int> seen;
    loop.schedule_at(0.5, [&] { seen.push_back(2); });
    loop.schedule_at(0.2, [&] { seen.push_back(1); });
    auto id = loop.schedule_at(0.3, [&] { seen.push_back(99); });
    loop.cancel(id);
    loop.wait_seconds(1.0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(loop.now(), 1.0);
}

// Input taken in by a wait is handled there: the turn that follows does not
// look for input again at once (each look reads the display connection).
TEST(EventLoop, AWaitThatTookInputInIsNotFollowedByAnotherLook) {
    for (bool run_until : {false, true}) {
        platform::EventLoop loop(false);
        std::vector<double> looks;  // the timeout of each look for input
        loop.input_pump = [&](double timeout) {
            looks.push_back(timeout);
            if (timeout > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return timeout > 0;  // every wait brings an event
        };
        // Long enough for several looks on a busy machine too (each takes 2 ms or more).
        if (run_until) {
            const double end = loop.now() + 0.3;
            loop.run_until([&] { return loop.now() >= end; });
        } else {
            loop.wait_seconds(0.3);
        }
        ASSERT_GT(looks.size(), 3u);
        for (size_t i = 1; i < looks.size(); ++i)
            EXPECT_FALSE(looks[i - 1] > 0 && looks[i] == 0)
                << (run_until ? "run_until" : "wait_seconds") << ", look " << i;
    }
}

// A wait first shows what the handlers have changed: a handler that opens a
// modal box and waits has its box on the screen before the loop sleeps, not
// when the next event comes.
TEST(EventLoop, AWaitShowsWhatChangedBeforeItSleeps) {
    for (bool run_until : {false, true}) {
        platform::EventLoop loop(true);
        int shown = 0;
        loop.after_events = [&] { ++shown; };
        int seen = -1;
        loop.schedule_at(1.0, [&] { seen = shown; });
        if (run_until)
            loop.run_until([&] { return seen >= 0; });
        else
            loop.wait_seconds(2.0);
        EXPECT_GE(seen, 1) << (run_until ? "run_until" : "wait_seconds");
    }
}
