// A process-local mutex whose rules clang checks (thread_annotations.h), and its scoped lock.
// The thread that holds it may not take it again.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/check.h"
#include "platform/base/thread_annotations.h"

namespace platform {

class FM_CAPABILITY("mutex") MutexC {
public:
    MutexC() = default;
    MutexC(const MutexC&) = delete;
    MutexC& operator=(const MutexC&) = delete;

    void Lock() FM_ACQUIRE() {
        mutex_.lock();
        NoteTaken();
    }
    void Unlock() FM_RELEASE() {
        NoteReleased();
        mutex_.unlock();
    }
    // Tells the analysis that the calling thread holds the mutex where it cannot see so (a
    // callback that its caller runs under the lock); a build with checks (check.h) aborts when
    // it does not.
    void AssertHeld() const FM_ASSERT_CAPABILITY(this) {
        FM_CHECK(holder_.load(std::memory_order_relaxed) == std::this_thread::get_id(),
                 "the calling thread holds the mutex");
    }

private:
    friend class MutexLockC;

    // The holder is written by the thread that holds the mutex, and compared by a thread only
    // with itself: no other thread can make that comparison true or false.
    void NoteTaken() {
        if constexpr (kChecksOn) {
            holder_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
    }
    void NoteReleased() {
        if constexpr (kChecksOn) {
            holder_.store(std::thread::id(), std::memory_order_relaxed);
        }
    }

    std::mutex mutex_;
    std::atomic<std::thread::id> holder_;  // kept in a build with checks only
};

// Holds the mutex from its making to its end, except between Unlock and Lock. Waits on a
// condition variable let the mutex go while they wait.
class FM_SCOPED_CAPABILITY MutexLockC {
public:
    explicit MutexLockC(MutexC& mutex) FM_ACQUIRE(mutex) : mutex_(mutex), lock_(mutex.mutex_) {
        mutex_.NoteTaken();
    }
    ~MutexLockC() FM_RELEASE() {
        if (lock_.owns_lock()) {
            mutex_.NoteReleased();
        }
    }
    MutexLockC(const MutexLockC&) = delete;
    MutexLockC& operator=(const MutexLockC&) = delete;

    void Unlock() FM_RELEASE() {
        mutex_.NoteReleased();
        lock_.unlock();
    }
    void Lock() FM_ACQUIRE() {
        lock_.lock();
        mutex_.NoteTaken();
    }

    // Waits until notified (or woken spuriously): callers test their condition in a loop.
    void Wait(std::condition_variable& changed) {
        mutex_.NoteReleased();
        changed.wait(lock_);
        mutex_.NoteTaken();
    }
    // The same until the time; false when the time has come.
    template <class Clock, class Duration>
    bool WaitUntil(std::condition_variable& changed,
                   const std::chrono::time_point<Clock, Duration>& deadline) {
        mutex_.NoteReleased();
        const bool notified = changed.wait_until(lock_, deadline) == std::cv_status::no_timeout;
        mutex_.NoteTaken();
        return notified;
    }

private:
    MutexC& mutex_;
    std::unique_lock<std::mutex> lock_;
};

}  // namespace platform
