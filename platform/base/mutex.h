// A process-local mutex whose rules clang checks (thread_annotations.h), and its scoped lock.
// The thread that holds it may not take it again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/base/thread_annotations.h"

namespace platform {

class FM_CAPABILITY("mutex") MutexC {
public:
    MutexC() = default;
    MutexC(const MutexC&) = delete;
    MutexC& operator=(const MutexC&) = delete;

    void Lock() FM_ACQUIRE() { mutex_.lock(); }
    void Unlock() FM_RELEASE() { mutex_.unlock(); }
    // Tells the analysis that the calling thread holds the mutex where it cannot see so (a
    // callback that its caller runs under the lock). Checks nothing at run time.
    void AssertHeld() const FM_ASSERT_CAPABILITY(this) {}

private:
    friend class MutexLockC;
    std::mutex mutex_;
};

// Holds the mutex from its making to its end, except between Unlock and Lock. Waits on a
// condition variable let the mutex go while they wait.
class FM_SCOPED_CAPABILITY MutexLockC {
public:
    explicit MutexLockC(MutexC& mutex) FM_ACQUIRE(mutex) : lock_(mutex.mutex_) {}
    ~MutexLockC() FM_RELEASE() {}
    MutexLockC(const MutexLockC&) = delete;
    MutexLockC& operator=(const MutexLockC&) = delete;

    void Unlock() FM_RELEASE() { lock_.unlock(); }
    void Lock() FM_ACQUIRE() { lock_.lock(); }

    // Waits until notified (or woken spuriously): callers test their condition in a loop.
    void Wait(std::condition_variable& changed) { changed.wait(lock_); }
    // The same until the time; false when the time has come.
    template <class Clock, class Duration>
    bool WaitUntil(std::condition_variable& changed,
                   const std::chrono::time_point<Clock, Duration>& deadline) {
        return changed.wait_until(lock_, deadline) == std::cv_status::no_timeout;
    }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace platform
