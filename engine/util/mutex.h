// A process-local mutex that the owning thread may take again, and its scoped lock. Its rules
// are checked by clang (platform/base/thread_annotations.h); a holder that takes it again tells
// the analysis so with AssertHeld instead of a second lock.
#pragma once

#include <mutex>

#include "platform/base/thread_annotations.h"

class FM_CAPABILITY("mutex") MutexC {
public:
    MutexC() = default;
    MutexC(const MutexC&) = delete;
    MutexC& operator=(const MutexC&) = delete;

    void Lock() FM_ACQUIRE() { mutex_.lock(); }
    void Unlock() FM_RELEASE() { mutex_.unlock(); }
    // Tells the analysis that the calling thread holds the mutex where it cannot see so. Checks
    // nothing at run time.
    void AssertHeld() const FM_ASSERT_CAPABILITY(this) {}

private:
    std::recursive_mutex mutex_;
};

// Waits for the mutex with no time limit (and handles no messages meanwhile); releases it when
// it goes.
class FM_SCOPED_CAPABILITY MutexLockC {
public:
    explicit MutexLockC(MutexC& mutex) FM_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexLockC() FM_RELEASE() { mutex_.Unlock(); }
    MutexLockC(const MutexLockC&) = delete;
    MutexLockC& operator=(const MutexLockC&) = delete;

private:
    MutexC& mutex_;
};
