// The run-time checks of the code's rules: a failed check names its rule and aborts; the lock
// assertions follow which thread holds a mutex through every way of taking and letting it go.
#include "platform/base/check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <optional>
#include <thread>

#include "platform/base/mutex.h"
#include "platform/base/mutex_unlock.h"
#include "platform/base/reentrant_mutex.h"
#include "platform/base/thread_checker.h"

namespace {

using platform::MutexC;
using platform::MutexLockC;
using platform::ReentrantLockC;
using platform::ReentrantMutexC;
using platform::TimedReentrantMutexC;

// Skips every test when checks are compiled out, since the death expectations need checks that
// abort.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::kChecksOn) {
            GTEST_SKIP() << "a build without checks";
        }
        // The checks run on other threads too: the child process starts afresh.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// Runs `call` on a thread of its own and waits for it.
template <class Call>
void OnOtherThread(Call call) {
    // Joins at once, so the caller's captured references outlive the thread, and a check failing
    // there happens within the calling statement.
    std::thread(call).join();
}

TEST_F(CheckTest, AFailedCheckNamesItsRuleAndWhereItFailed) {
    const int answer = 41;
    // A passing check does nothing and execution goes on.
    FM_CHECK(answer == 41, "never fails");
    // The message holds the rule, the condition's text in parentheses and the file. The
    // parentheses are escaped because the matcher reads a regular expression.
    EXPECT_DEATH(FM_CHECK(answer == 42, "the answer is 42"),
                 "check failed: the answer is 42 \\(answer == 42\\) in .*check_test.cpp:");
}

TEST_F(CheckTest, MutexIsHeldOnlyByTheThreadThatTookItAndOnlyWhileItHoldsIt) {
    MutexC mutex;
    // A mutex that was never taken is held by no thread.
    EXPECT_DEATH(mutex.AssertHeld(), "check failed: the calling thread holds the mutex");
    {
        MutexLockC lock(mutex);
        mutex.AssertHeld();
        // Held by this thread does not count as held by another thread.
        EXPECT_DEATH(OnOtherThread([&] { mutex.AssertHeld(); }), "holds the mutex");
        {
            // MutexUnlockC lets the mutex go for its scope and takes it again at its end, and the
            // holder record follows both steps.
            platform::MutexUnlockC unlocked(mutex);
            EXPECT_DEATH(mutex.AssertHeld(), "holds the mutex");
        }
        mutex.AssertHeld();
        // Unlocking and relocking through the lock object update the holder record too.
        lock.Unlock();
        EXPECT_DEATH(mutex.AssertHeld(), "holds the mutex");
        lock.Lock();
        mutex.AssertHeld();
    }
    // Destroying the lock lets the mutex go.
    EXPECT_DEATH(mutex.AssertHeld(), "holds the mutex");
    // Calling Lock and Unlock directly on the mutex is tracked the same way.
    mutex.Lock();
    mutex.AssertHeld();
    mutex.Unlock();
    EXPECT_DEATH(mutex.AssertHeld(), "holds the mutex");
}

TEST_F(CheckTest, AWaitLetsTheMutexGoAndTheWakingThreadHoldsItAgain) {
    MutexC mutex;
    std::condition_variable changed;
    bool otherHeldIt = false;
    // Taken before the other thread starts, so that thread blocks until the wait below lets the
    // mutex go.
    MutexLockC lock(mutex);
    std::thread other([&] {
        MutexLockC otherLock(mutex);
        mutex.AssertHeld();
        // Written while the other thread holds the mutex, so this thread reads it under the same
        // mutex.
        otherHeldIt = true;
        changed.notify_all();
    });
    // Loops to absorb spurious wake-ups. Each Wait lets the mutex go and takes it back before
    // returning.
    while (!otherHeldIt) {
        lock.Wait(changed);
    }
    // After waking, this thread is the holder again, though the other thread held the mutex in
    // between.
    mutex.AssertHeld();
    lock.Unlock();
    other.join();
    EXPECT_TRUE(otherHeldIt);
    lock.Lock();
    // A deadline that has already passed times out at once and gives false, and the mutex is held
    // again afterwards.
    EXPECT_FALSE(lock.WaitUntil(changed, std::chrono::steady_clock::now()));
    mutex.AssertHeld();
}

TEST_F(CheckTest, AReentrantMutexIsHeldUntilItsLastUnlock) {
    ReentrantMutexC mutex;
    EXPECT_DEATH(mutex.AssertHeld(), "check failed: the calling thread holds the mutex");
    // AssertNotHeld passes on a mutex that no thread holds.
    mutex.AssertNotHeld();
    {
        ReentrantLockC outer(mutex);
        {
            ReentrantLockC inner(mutex);
            mutex.AssertHeld();
        }
        // Ending the inner lock leaves the outer one, so the mutex is still held.
        mutex.AssertHeld();
        EXPECT_DEATH(mutex.AssertNotHeld(), "check failed: the calling thread does not hold");
        EXPECT_DEATH(OnOtherThread([&] { mutex.AssertHeld(); }), "holds the mutex");
        // Another thread passes AssertNotHeld: the mutex being held by this thread does not make
        // it held by that one.
        OnOtherThread([&] { mutex.AssertNotHeld(); });
    }
    EXPECT_DEATH(mutex.AssertHeld(), "holds the mutex");
    // After the last unlock, the mutex is free again.
    mutex.AssertNotHeld();
}

TEST_F(CheckTest, ATimedReentrantMutexIsHeldOnceTakenInTime) {
    TimedReentrantMutexC mutex;
    // A zero timeout on a free mutex succeeds at once.
    ASSERT_TRUE(mutex.TryLockFor(std::chrono::milliseconds(0)));
    mutex.AssertHeld();
    OnOtherThread([&] {
        // On another thread the same zero timeout fails, and the failed try leaves that thread not
        // holding the mutex.
        EXPECT_FALSE(mutex.TryLockFor(std::chrono::milliseconds(0)));
        mutex.AssertNotHeld();
    });
    mutex.Unlock();
    mutex.AssertNotHeld();
}

TEST_F(CheckTest, OnlyTheHolderLetsAReentrantMutexGo) {
    ReentrantMutexC mutex;
    // Unlocking a mutex that nobody holds aborts.
    EXPECT_DEATH(mutex.Unlock(), "only the thread that holds the mutex lets it go");
}

TEST_F(CheckTest, AThreadBoundObjectRefusesOtherThreads) {
    const platform::ThreadCheckerC owner;
    // The thread that made the checker passes.
    FM_CHECK_THREAD(owner);
    EXPECT_DEATH(OnOtherThread([&] { FM_CHECK_THREAD(owner); }),
                 "check failed: a call on a thread other than its object's");
    // A checker made on another thread belongs to that one.
    std::optional<platform::ThreadCheckerC> made;
    // emplace runs on the other thread, so the checker binds there. The optional lets it be made
    // there and read here after the join.
    OnOtherThread([&] { made.emplace(); });
    EXPECT_DEATH(FM_CHECK_THREAD(*made), "a call on a thread other than its object's");
}

TEST_F(CheckTest, AThreadCheckersAssertionRefusesOtherThreads) {
    const platform::ThreadCheckerC owner;
    // The making thread passes the assertion too.
    owner.AssertCurrent();
    EXPECT_DEATH(OnOtherThread([&] { owner.AssertCurrent(); }),
                 "check failed: a call on a thread other than its object's");
    std::optional<platform::ThreadCheckerC> made;
    OnOtherThread([&] { made.emplace(); });
    EXPECT_DEATH(made->AssertCurrent(), "a call on a thread other than its object's");
}

TEST_F(CheckTest, ACheckerBoundAtItsFirstCheckKeepsToThatThread) {
    // Made here for another thread: the first thread that checks it owns it from then on.
    const platform::ThreadCheckerC checker(platform::ThreadCheckerC::Binding::kFirstCheck);
    OnOtherThread([&] {
        // The first check binds the checker to this thread, and the second passes because it comes
        // from the same thread.
        checker.AssertCurrent();
        checker.AssertCurrent();
    });
    // The main thread never checked it first, so it is not the checker's thread.
    EXPECT_FALSE(checker.IsCurrentThread());
    EXPECT_DEATH(checker.AssertCurrent(), "a call on a thread other than its object's");
}

TEST_F(CheckTest, OnlyTheBoundThreadHandsACheckerOverAndTheNextThreadToCheckItTakesIt) {
    const platform::ThreadCheckerC checker;
    // Handing over from a thread the checker is not bound to aborts.
    EXPECT_DEATH(OnOtherThread([&] { checker.HandOver(); }),
                 "a call on a thread other than its object's");
    checker.AssertCurrent();
    // HandOver frees the binding, so the next thread that checks takes it.
    checker.HandOver();
    // Taken by another thread, which hands it back.
    OnOtherThread([&] {
        checker.AssertCurrent();
        checker.HandOver();
    });
    checker.AssertCurrent();
    checker.HandOver();
    // The other thread takes the checker and does not hand it back, so it stays bound to that
    // ended thread.
    OnOtherThread([&] { checker.AssertCurrent(); });
    EXPECT_FALSE(checker.IsCurrentThread());
    EXPECT_DEATH(checker.AssertCurrent(), "a call on a thread other than its object's");
}

}  // namespace
