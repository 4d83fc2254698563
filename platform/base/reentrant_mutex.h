// Process-local mutexes that the owning thread may take again, and their scoped lock. Their rules
// are checked by clang (thread_annotations.h); a holder that takes one again tells the analysis
// so with AssertHeld instead of a second lock, and a build with checks (check.h) checks that at
// run time. A mutex that is never taken twice is MutexC (mutex.h).
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/base/check.h"
#include "platform/base/thread_annotations.h"

namespace platform {

template <class StdMutex>
class FM_CAPABILITY("mutex") BasicReentrantMutexC {
public:
    BasicReentrantMutexC() = default;
    BasicReentrantMutexC(const BasicReentrantMutexC&) = delete;
    BasicReentrantMutexC& operator=(const BasicReentrantMutexC&) = delete;

    void Lock() FM_ACQUIRE() {
        mutex_.lock();
        NoteTaken();
    }
    // True when the calling thread took the mutex within the time (timed mutexes only).
    bool TryLockFor(std::chrono::milliseconds wait) FM_TRY_ACQUIRE(true) {
        if (!mutex_.try_lock_for(wait)) {
            return false;
        }
        NoteTaken();
        return true;
    }
    void Unlock() FM_RELEASE() {
        if constexpr (kChecksOn) {
            FM_CHECK(IsHeldByCallingThread(), "only the thread that holds the mutex lets it go");
            if (--depth_ == 0) {
                holder_.store(std::thread::id(), std::memory_order_relaxed);
            }
        }
        mutex_.unlock();
    }
    // Tells the analysis that the calling thread holds the mutex where it cannot see so; a
    // build with checks aborts when it does not.
    void AssertHeld() const FM_ASSERT_CAPABILITY(this) {
        FM_CHECK(IsHeldByCallingThread(), "the calling thread holds the mutex");
    }
    // Where the calling thread must not hold the mutex (before a call that waits for another
    // thread that takes it): a build with checks aborts when it does.
    void AssertNotHeld() const {
        FM_CHECK(!IsHeldByCallingThread(), "the calling thread does not hold the mutex");
    }

private:
    // Only the holder writes the holder and the depth, and a thread compares the holder only
    // with itself: no other thread can make that comparison true or false.
    bool IsHeldByCallingThread() const {
        return holder_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    void NoteTaken() {
        if constexpr (kChecksOn) {
            if (IsHeldByCallingThread()) {
                ++depth_;
            } else {
                holder_.store(std::this_thread::get_id(), std::memory_order_relaxed);
                depth_ = 1;
            }
        }
    }

    StdMutex mutex_;
    // Kept in a build with checks only: the thread that holds the mutex and how often it took it.
    std::atomic<std::thread::id> holder_;
    int depth_ = 0;
};

using ReentrantMutexC = BasicReentrantMutexC<std::recursive_mutex>;
// One that a thread may also wait for a limited time.
using TimedReentrantMutexC = BasicReentrantMutexC<std::recursive_timed_mutex>;

// Waits for the mutex with no time limit (and handles no messages meanwhile); releases it when
// it goes.
template <class Mutex>
class FM_SCOPED_CAPABILITY ReentrantLockC {
public:
    explicit ReentrantLockC(Mutex& mutex) FM_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~ReentrantLockC() FM_RELEASE() { mutex_.Unlock(); }
    ReentrantLockC(const ReentrantLockC&) = delete;
    ReentrantLockC& operator=(const ReentrantLockC&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace platform
