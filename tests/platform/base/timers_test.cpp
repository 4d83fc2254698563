/*
 * Tests timers at two levels. TimerTableC is driven with explicit time points, so due times can be
 * computed exactly. The per-thread timers behind SetTimer reach a thread only as WM_TIMER messages
 * it takes from its own queue. Each thread test runs on a fresh ThreadC, so its queue and timers
 * start empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/messages.h"
#include "platform/base/thread.h"
#include "platform/base/timer_table.h"
#include "platform/base/timers.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using TimePoint = TimerTableC::TimePoint;

TEST(TimerTable, MakesOneMessagePerDueTimerHoweverLongItWaited) {
    TimerTableC table;
    const TimePoint start{};
    table.Set(nullptr, 1, 100, nullptr, start);
    // The 100 ms interval counts from start, so at 99 ms nothing is due yet.
    EXPECT_FALSE(table.TakeDue(start + milliseconds(99), true));
    // Five intervals passed unseen: one message, then the next is a full interval later.
    auto message = table.TakeDue(start + milliseconds(500), true);
    ASSERT_TRUE(message);
    EXPECT_EQ(WM_TIMER, message->message);
    EXPECT_EQ(1u, message->wParam);
    // After the take at 500 ms the next due time is 500 + 100 = 600, not 200, so 599 finds nothing
    // and 600 fires.
    EXPECT_FALSE(table.TakeDue(start + milliseconds(599), true));
    EXPECT_TRUE(table.TakeDue(start + milliseconds(600), true));
}

TEST(TimerTable, LooksWithoutResettingAndPicksTheLongestDue) {
    TimerTableC table;
    const TimePoint start{};
    table.Set(nullptr, 1, 50, nullptr, start);
    table.Set(nullptr, 2, 20, nullptr, start);
    ASSERT_EQ(start + milliseconds(20), table.NextDue());
    // With false the message is only looked at, so timer 2 is still due afterwards and is taken
    // again just below.
    auto shown = table.TakeDue(start + milliseconds(60), false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(2u, shown->wParam);
    // Timer 2, due at 20 ms, is 40 ms past due against timer 1's 10 ms, so it comes first.
    EXPECT_EQ(2u, table.TakeDue(start + milliseconds(60), true)->wParam);
    EXPECT_EQ(1u, table.TakeDue(start + milliseconds(60), true)->wParam);
    EXPECT_FALSE(table.TakeDue(start + milliseconds(60), true));
}

TEST(TimerTable, ReplacesAndKillsByWindowAndId) {
    TimerTableC table;
    const TimePoint start{};
    auto* window = reinterpret_cast<WindowHandle>(uintptr_t{0x40});
    table.Set(window, 1, 1000, nullptr, start);
    table.Set(window, 1, 10, nullptr, start);  // same key: replaced, minimum interval applies
    table.Set(nullptr, 1, 1000, nullptr, start);
    // The replacement's 10 ms was raised to kMinimumTimerIntervalMs, and being shorter than the
    // other timer's 1000 ms it sets the next due time.
    EXPECT_EQ(start + milliseconds(kMinimumTimerIntervalMs), table.NextDue());
    TimerProc proc = nullptr;
    EXPECT_TRUE(table.FindProc(window, 1, &proc));
    // Killing the window removes its timers only; the window-less timer with the same id is killed
    // separately.
    table.KillWindow(window);
    EXPECT_FALSE(table.FindProc(window, 1, &proc));
    EXPECT_TRUE(table.Kill(nullptr, 1));
    EXPECT_FALSE(table.Kill(nullptr, 1));
    EXPECT_FALSE(table.NextDue());
}

// Each thread records into its own list, so ticks dispatched on one test's thread never show in
// another's.
thread_local std::vector<uintptr_t> t_fired;

void RecordTick(WindowHandle window, uint32_t message, uintptr_t id, uint32_t) {
    EXPECT_EQ(nullptr, window);
    EXPECT_EQ(WM_TIMER, message);
    t_fired.push_back(id);
}

template <typename Body>
void OnFreshThread(Body body) {
    auto thread = ThreadC::Start(body);
    ASSERT_TRUE(thread);
    thread->Join();
}

TEST(ThreadTimers, FireOnlyWhileTheThreadTakesMessages) {
    OnFreshThread([] {
        const uintptr_t id = SetTimer(nullptr, 0, 10, RecordTick);
        ASSERT_NE(0u, id);
        std::this_thread::sleep_for(milliseconds(40));
        EXPECT_TRUE(t_fired.empty()) << "nothing fires while the thread does not pump";

        MessageC message;
        ASSERT_TRUE(GetMessage(&message));
        EXPECT_EQ(WM_TIMER, message.message);
        EXPECT_EQ(id, message.wParam);
        EXPECT_TRUE(t_fired.empty()) << "the callback runs at dispatch";
        DispatchMessage(message);
        EXPECT_EQ((std::vector<uintptr_t>{id}), t_fired);

        // A blocked GetMessage wakes for the next tick.
        ASSERT_TRUE(GetMessage(&message));
        EXPECT_EQ(WM_TIMER, message.message);

        EXPECT_TRUE(KillTimer(nullptr, id));
        DispatchMessage(message);
        EXPECT_EQ(1u, t_fired.size()) << "a killed timer's taken message does nothing";
        std::this_thread::sleep_for(milliseconds(20));
        // After the kill no more ticks arrive, even after two intervals have passed.
        EXPECT_FALSE(PeekMessage(&message, true));
        EXPECT_FALSE(KillTimer(nullptr, id));
    });
}

TEST(ThreadTimers, WakeMsgWaitAndComeAfterPostedMessages) {
    OnFreshThread([] {
        const uintptr_t id = SetTimer(nullptr, 0, 10, RecordTick);
        ASSERT_NE(0u, id);
        // With no objects in the list, a result of 0 means the wait ended for the timer's queued
        // tick.
        EXPECT_EQ(0, MsgWaitForObjects({}, test_support::kWaitLimitMs));
        PostMessage(nullptr, WM_APP, 0, 0);
        MessageC message;
        // Though the timer is already due, the posted message is taken first.
        ASSERT_TRUE(PeekMessage(&message, true));
        EXPECT_EQ(WM_APP, message.message);
        ASSERT_TRUE(PeekMessage(&message, true));
        EXPECT_EQ(WM_TIMER, message.message);
        KillTimer(nullptr, id);
    });
}

TEST(ThreadTimers, BelongToTheirThread) {
    OnFreshThread([] {
        const uintptr_t id = SetTimer(nullptr, 0, 10, RecordTick);
        ASSERT_NE(0u, id);
        bool killedElsewhere = true;
        // KillTimer on another thread does not find this thread's timer, which survives to be
        // killed here.
        std::thread([&] { killedElsewhere = KillTimer(nullptr, id); }).join();
        EXPECT_FALSE(killedElsewhere);
        EXPECT_TRUE(KillTimer(nullptr, id));
        EXPECT_EQ(0u, SetTimer(reinterpret_cast<WindowHandle>(uintptr_t{0x40}), 1, 10, nullptr))
            << "no such window";
    });
}

}  // namespace
}  // namespace platform
