// A process-local mutex that the owning thread may take again and that a thread may wait for a
// limited time, and its scoped lock. Its rules are checked by clang
// (platform/base/thread_annotations.h); a holder that takes it again tells the analysis so with
// AssertHeld instead of a second lock.
#pragma once

#include <chrono>
#include <mutex>

#include "platform/base/thread_annotations.h"

class FM_CAPABILITY("mutex") TimedMutexC {
public:
    TimedMutexC() = default;
    TimedMutexC(const TimedMutexC&) = delete;
    TimedMutexC& operator=(const TimedMutexC&) = delete;

    void Lock() FM_ACQUIRE() { mutex_.lock(); }
    // True when the calling thread took the mutex within the time.
    bool TryLockFor(std::chrono::milliseconds wait) FM_TRY_ACQUIRE(true) {
        return mutex_.try_lock_for(wait);
    }
    void Unlock() FM_RELEASE() { mutex_.unlock(); }
    // Tells the analysis that the calling thread holds the mutex where it cannot see so. Checks
    // nothing at run time.
    void AssertHeld() const FM_ASSERT_CAPABILITY(this) {}

private:
    std::recursive_timed_mutex mutex_;
};

// Waits for the mutex with no time limit (and handles no messages meanwhile); releases it when
// it goes.
class FM_SCOPED_CAPABILITY TimedMutexLockC {
public:
    explicit TimedMutexLockC(TimedMutexC& mutex) FM_ACQUIRE(mutex) : mutex_(mutex) {
        mutex_.Lock();
    }
    ~TimedMutexLockC() FM_RELEASE() { mutex_.Unlock(); }
    TimedMutexLockC(const TimedMutexLockC&) = delete;
    TimedMutexLockC& operator=(const TimedMutexLockC&) = delete;

private:
    TimedMutexC& mutex_;
};
