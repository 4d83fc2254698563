/*
 * Tests that a thread id is nonzero, stays the same within a thread and differs between threads,
 * and that the tick count advances with real time.
 */
#include "platform/base/thread_info.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadInfo, ThreadIdsDifferBetweenThreadsAndStayWithinOne) {
    const uint32_t mine = platform::GetCurrentThreadId();
    EXPECT_EQ(mine, platform::GetCurrentThreadId());
    uint32_t other = 0;
    std::thread([&] { other = platform::GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_NE(0u, other);
}

TEST(ThreadInfo, TickCountAdvancesWithTime) {
    const uint32_t before = platform::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unsigned subtraction gives the right elapsed time even if the tick count wraps between the
    // two reads.
    const uint32_t elapsed = platform::GetTickCount() - before;
    EXPECT_GE(elapsed, 20u);
}

}  // namespace
