// Process-local mutexes that the owning thread may take again, and their scoped lock. Their rules
// are checked by clang (thread_annotations.h); a holder that takes one again tells the analysis
// so with AssertHeld instead of a second lock. A mutex that is never taken twice is MutexC
// (mutex.h).
#pragma once

#include <chrono>
#include <mutex>

#include "platform/base/thread_annotations.h"

namespace platform {

template <class StdMutex>
class FM_CAPABILITY("mutex") BasicReentrantMutexC {
public:
    BasicReentrantMutexC() = default;
    BasicReentrantMutexC(const BasicReentrantMutexC&) = delete;
    BasicReentrantMutexC& operator=(const BasicReentrantMutexC&) = delete;

    void Lock() FM_ACQUIRE() { mutex_.lock(); }
    // True when the calling thread took the mutex within the time (timed mutexes only).
    bool TryLockFor(std::chrono::milliseconds wait) FM_TRY_ACQUIRE(true) {
        return mutex_.try_lock_for(wait);
    }
    void Unlock() FM_RELEASE() { mutex_.unlock(); }
    // Tells the analysis that the calling thread holds the mutex where it cannot see so. Checks
    // nothing at run time.
    void AssertHeld() const FM_ASSERT_CAPABILITY(this) {}

private:
    StdMutex mutex_;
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
