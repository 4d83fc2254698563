// The thread an object is bound to: the one that made it. An object that only its own thread
// may use (a browser window's objects, its toolbar and plug-ins, a crawl's parts) holds a
// checker, marks the fields that only that thread touches FM_GUARDED_BY(checker) and calls
// AssertCurrent at its entry points, so that clang's thread-safety analysis
// (thread_annotations.h) rejects an access that no check precedes, and a build with checks
// (check.h) aborts when another thread calls. Helpers that run only inside such an entry point
// say FM_REQUIRES(checker) instead.
#pragma once

#include <atomic>
#include <thread>

#include "platform/base/check.h"
#include "platform/base/thread_annotations.h"

namespace platform {

class FM_CAPABILITY("thread") ThreadCheckerC {
public:
    // Which thread the checker is bound to: the one that makes it, or, for an object made on one
    // thread for another (a crawl's parts, made before the crawl thread runs them), the first
    // that checks it.
    enum class Binding { kMaker, kFirstCheck };

    explicit ThreadCheckerC(Binding binding = Binding::kMaker)
        : owner_(binding == Binding::kMaker ? std::this_thread::get_id() : std::thread::id()) {}
    ThreadCheckerC(const ThreadCheckerC&) = delete;
    ThreadCheckerC& operator=(const ThreadCheckerC&) = delete;

    bool IsCurrentThread() const {
        const std::thread::id current = std::this_thread::get_id();
        std::thread::id owner = owner_.load(std::memory_order_relaxed);
        if (owner == std::thread::id()) {
            // The first check binds; of two first checks at once the other one fails.
            owner_.compare_exchange_strong(owner, current, std::memory_order_relaxed);
            return owner == std::thread::id() || owner == current;
        }
        return owner == current;
    }

    // Tells the analysis that the calling thread is the bound one, until the end of the
    // calling function; a build with checks aborts when it is not, naming the caller.
    void AssertCurrent(const char* function = __builtin_FUNCTION(),
                       const char* file = __builtin_FILE(), int line = __builtin_LINE()) const
        FM_ASSERT_CAPABILITY(this) {
        if (kChecksOn && !IsCurrentThread()) {
            FailCheck("a call on a thread other than its object's", "IsCurrentThread()", function,
                      file, line);
        }
    }

    // The bound thread hands the object over: it uses it no more, and the next thread that
    // checks it owns it from then on (as with Binding::kFirstCheck). Only the bound thread may
    // hand over, after its own check (the analysis refuses a use after the hand-over in the same
    // function); whatever lets the next thread in (a lock, a thread's end that it waits for)
    // also orders the object's data between the two.
    void HandOver(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) const FM_RELEASE() {
        AssertCurrent(function, file, line);
        owner_.store(std::thread::id(), std::memory_order_relaxed);
    }

private:
    mutable std::atomic<std::thread::id> owner_;  // none until the first check binds it
};

}  // namespace platform

// Aborts (in a build with checks) unless the calling thread is the one of `owner`: anything
// that answers IsCurrentThread() (an apartment). A ThreadCheckerC says AssertCurrent instead,
// which the analysis also sees.
#define FM_CHECK_THREAD(owner) \
    FM_CHECK((owner).IsCurrentThread(), "a call on a thread other than its object's")
