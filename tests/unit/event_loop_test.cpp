#include <gtest/gtest.h>

#include "platform/event_loop.h"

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
