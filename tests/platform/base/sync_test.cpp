/*
 * Tests the platform's wait objects (events, semaphores, recursive mutexes and threads) and the
 * waits on them. A wait with timeout 0 serves as a probe that does not block, yet still consumes
 * what it finds: an auto-reset event's signal or a semaphore unit. Threads started in the tests
 * block in kInfinite waits. The main thread sleeps briefly so they are most likely waiting before
 * it sets or releases.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/mutex.h"
#include "platform/base/mutex_unlock.h"
#include "platform/base/recursive_mutex.h"
#include "platform/base/semaphore.h"
#include "platform/base/thread.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// Polls until the condition holds or a generous limit passes.
template <typename Condition>
bool Eventually(Condition condition) {
    return test_support::WaitUntil(condition);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
    auto event = EventC::Create(EventC::ResetMode::kManual, true);
    ASSERT_TRUE(event);
    EXPECT_TRUE(WaitForObject(*event, 0));
    // A manual-reset event is not consumed by a successful wait, so a second probe also succeeds.
    EXPECT_TRUE(WaitForObject(*event, 0));
    event->Reset();
    EXPECT_FALSE(WaitForObject(*event, 0));
}

TEST(Event, AutoResetIsTakenByOneWait) {
    auto event = EventC::Create(EventC::ResetMode::kAuto, false);
    ASSERT_TRUE(event);
    EXPECT_FALSE(WaitForObject(*event, 0));
    event->Set();
    event->Set();  // a second set of a signalled event adds nothing
    EXPECT_TRUE(WaitForObject(*event, 0));
    // The one wait took the signal and reset the event, so nothing is left for a second.
    EXPECT_FALSE(WaitForObject(*event, 0));
}

TEST(Event, AutoResetReleasesOneOfSeveralWaitersPerSet) {
    auto event = EventC::Create(EventC::ResetMode::kAuto, false);
    ASSERT_TRUE(event);
    constexpr int kWaiters = 4;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            if (WaitForObject(*event, kInfinite)) {
                ++woken;
            }
        });
    }
    for (int set = 1; set <= kWaiters; ++set) {
        event->Set();
        // Polls until exactly set waiters are awake; after the second Set, for example, woken must
        // reach 2. The pause below then gives a second waiter time to be woken wrongly by the same
        // set before the count is checked again.
        ASSERT_TRUE(Eventually([&] { return woken == set; }));
        std::this_thread::sleep_for(milliseconds(10));
        EXPECT_EQ(set, woken.load());
    }
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    // All four signals went to waiters, so the auto-reset event is left unsignalled.
    EXPECT_FALSE(WaitForObject(*event, 0));
}

TEST(Semaphore, CreateRejectsCountsOutOfRange) {
    // Creation needs a positive maximum and an initial count from 0 up to it. A maximum of 0, a
    // negative initial count, or an initial count above the maximum each fail.
    EXPECT_FALSE(SemaphoreC::Create(0, 0));
    EXPECT_FALSE(SemaphoreC::Create(-1, 5));
    EXPECT_FALSE(SemaphoreC::Create(6, 5));
    EXPECT_TRUE(SemaphoreC::Create(5, 5));
}

TEST(Semaphore, ReleaseOfSeveralUnitsStopsAtTheMaximum) {
    auto semaphore = SemaphoreC::Create(0, 100);
    ASSERT_TRUE(semaphore);
    int32_t previous = -1;
    EXPECT_TRUE(semaphore->Release(8, &previous));
    EXPECT_EQ(0, previous);
    EXPECT_TRUE(semaphore->Release(4, &previous));
    EXPECT_EQ(8, previous);
    // Passing the maximum fails and changes nothing.
    EXPECT_FALSE(semaphore->Release(89, &previous));
    EXPECT_EQ(8, previous);
    EXPECT_FALSE(semaphore->Release(0));
    // The count is 12, so 88 more brings it exactly to the maximum of 100 and succeeds, whereas 12
    // + 89 = 101 failed above.
    EXPECT_TRUE(semaphore->Release(88, &previous));
    EXPECT_EQ(12, previous);
    EXPECT_FALSE(semaphore->Release(1));
}

TEST(Semaphore, RacingWaitersTakeEachUnitOnce) {
    constexpr int kUnits = 100;
    auto semaphore = SemaphoreC::Create(kUnits, kUnits);
    ASSERT_TRUE(semaphore);
    std::atomic<int> taken{0};
    std::vector<std::thread> takers;
    for (int i = 0; i < 8; ++i) {
        takers.emplace_back([&] {
            // Each zero-timeout wait takes at most one unit and returns false once none remain, so
            // the threads stop only when all 100 are gone.
            while (WaitForObject(*semaphore, 0)) {
                ++taken;
            }
        });
    }
    for (std::thread& taker : takers) {
        taker.join();
    }
    EXPECT_EQ(kUnits, taken.load());
    int32_t previous = -1;
    // Releasing one unit reports the count before it, and 0 shows that no unit was left unclaimed.
    ASSERT_TRUE(semaphore->Release(1, &previous));
    EXPECT_EQ(0, previous);
}

TEST(Semaphore, WaitForAUnitEndsWhenACancelEventIsSet) {
    auto semaphore = SemaphoreC::Create(0, 100);
    auto cancel = EventC::Create(EventC::ResetMode::kManual, false);
    ASSERT_TRUE(semaphore && cancel);
    std::atomic<int> result{kWaitFailed - 1};
    std::thread waiter([&] {
        result = WaitForObjects({semaphore.get(), cancel.get()}, kInfinite);
    });
    std::this_thread::sleep_for(milliseconds(10));
    cancel->Set();
    waiter.join();
    // WaitForObjects gives the index of the object that ended the wait, and the cancel event is at
    // index 1.
    EXPECT_EQ(1, result.load());
    // The cancelled wait took no unit.
    int32_t previous = -1;
    ASSERT_TRUE(semaphore->Release(1, &previous));
    EXPECT_EQ(0, previous);
}

TEST(Semaphore, WaitingThreadGetsAReleasedUnit) {
    auto semaphore = SemaphoreC::Create(0, 1);
    ASSERT_TRUE(semaphore);
    std::atomic<bool> acquired{false};
    std::thread waiter([&] { acquired = WaitForObject(*semaphore, kInfinite); });
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(acquired.load());
    ASSERT_TRUE(semaphore->Release(1));
    waiter.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_FALSE(WaitForObject(*semaphore, 0));
}

TEST(WaitForObjects, GivesTheLowestSignalledIndexAndTakesOnlyThatSignal) {
    auto first = EventC::Create(EventC::ResetMode::kAuto, false);
    auto second = EventC::Create(EventC::ResetMode::kAuto, true);
    auto third = EventC::Create(EventC::ResetMode::kAuto, true);
    ASSERT_TRUE(first && second && third);
    // Index 0 is unsignalled, so the lowest signalled index is 1. That wait resets only the second
    // event, so the next wait gives 2 and the third finds none.
    EXPECT_EQ(1, WaitForObjects({first.get(), second.get(), third.get()}, 0));
    EXPECT_EQ(2, WaitForObjects({first.get(), second.get(), third.get()}, 0));
    EXPECT_EQ(kWaitTimeout, WaitForObjects({first.get(), second.get(), third.get()}, 0));
}

TEST(WaitForObjects, TimesOutAndRejectsBadLists) {
    auto event = EventC::Create(EventC::ResetMode::kManual, false);
    ASSERT_TRUE(event);
    EXPECT_EQ(kWaitTimeout, WaitForObjects({event.get()}, 15));
    // An empty list or a null entry fails at once instead of timing out.
    EXPECT_EQ(kWaitFailed, WaitForObjects({}, 0));
    EXPECT_EQ(kWaitFailed, WaitForObjects({event.get(), nullptr}, 0));
}

TEST(RecursiveMutex, OwnerTakesItAgainOthersWait) {
    auto mutex = RecursiveMutexC::Create();
    ASSERT_TRUE(mutex);
    ASSERT_TRUE(mutex->Lock());
    ASSERT_TRUE(mutex->Lock(0));
    bool otherGotIt = true;
    bool otherUnlocked = true;
    std::thread([&] {
        otherGotIt = mutex->Lock(10);
        // Unlocking from a thread that does not own the mutex fails and leaves it held.
        otherUnlocked = mutex->Unlock();
    }).join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_FALSE(otherUnlocked);

    EXPECT_TRUE(mutex->Unlock());
    std::thread([&] { otherGotIt = mutex->Lock(0); }).join();
    EXPECT_FALSE(otherGotIt) << "still held once";

    EXPECT_TRUE(mutex->Unlock());
    // Two locks were matched by two unlocks, so a third unlock has nothing to release.
    EXPECT_FALSE(mutex->Unlock());
    std::thread([&] {
        otherGotIt = mutex->Lock(0);
        mutex->Unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(RecursiveMutex, WaiterGetsItWhenTheOwnerLetsGo) {
    auto mutex = RecursiveMutexC::Create();
    ASSERT_TRUE(mutex);
    ASSERT_TRUE(mutex->Lock());
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        acquired = mutex->Lock(kInfinite);
        mutex->Unlock();
    });
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(acquired.load());
    mutex->Unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
}

TEST(MutexUnlock, LetsTheHeldMutexGoForItsScopeAndTakesItBack) {
    MutexC mutex;
    std::condition_variable changed;
    int value = 0;
    // The outer lock is held for the whole test; MutexUnlockC lets it go only within the inner
    // scope.
    MutexLockC lock(mutex);
    {
        MutexUnlockC unlocked(mutex);
        // Another thread gets the mutex meanwhile: the join would never end otherwise.
        std::thread other([&] {
            MutexLockC otherLock(mutex);
            value = 1;
        });
        other.join();
    }
    EXPECT_EQ(value, 1);
    // Held again: the other thread gets it only while the outer lock waits on the condition.
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        MutexLockC otherLock(mutex);
        taken = true;
        value = 2;
        changed.notify_all();
    });
    // The waiter cannot hold the mutex yet, since this thread still has it.
    EXPECT_FALSE(taken.load());
    while (value != 2) {
        // Wait lets the mutex go while it waits, which lets the waiter in, and takes it back
        // before returning. The loop covers a wake that comes before value becomes 2.
        lock.Wait(changed);
    }
    waiter.join();
    EXPECT_TRUE(taken.load());
}

TEST(Thread, IsSignalledOnceItHasEnded) {
    auto release = EventC::Create(EventC::ResetMode::kManual, false);
    ASSERT_TRUE(release);
    std::atomic<uint32_t> idInside{0};
    auto thread = ThreadC::Start([&] {
        idInside = GetCurrentThreadId();
        WaitForObject(*release, kInfinite);
    });
    ASSERT_TRUE(thread);
    // The thread is blocked on release, so a 10 ms wait on it times out.
    EXPECT_FALSE(WaitForObject(*thread, 10));
    release->Set();
    EXPECT_TRUE(WaitForObject(*thread, test_support::kWaitLimitMs));
    EXPECT_TRUE(WaitForObject(*thread, 0)) << "stays signalled";
    thread->Join();
    // The id the thread read for itself must match the one ThreadC reports from outside.
    EXPECT_EQ(idInside.load(), thread->GetId());
}

}  // namespace
}  // namespace platform
