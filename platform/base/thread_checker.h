// The thread an object is bound to: the one that made it. An object that only its own thread
// may use (a browser window's objects, its toolbar and plug-ins, a crawl's parts) holds a
// checker, marks the fields that only that thread touches FM_GUARDED_BY(checker) and calls
// AssertCurrent at its entry points, so that clang's thread-safety analysis
// (thread_annotations.h) rejects an access that no check precedes, and a build with checks
// (check.h) aborts when another thread calls. Helpers that run only inside such an entry point
// say FM_REQUIRES(checker) instead.
#pragma once

#include <thread>

#include "platform/base/check.h"
#include "platform/base/thread_annotations.h"

namespace platform {

class FM_CAPABILITY("thread") ThreadCheckerC {
public:
    // Bound to the calling thread.
    ThreadCheckerC() : owner_(std::this_thread::get_id()) {}

    bool IsCurrentThread() const { return std::this_thread::get_id() == owner_; }

    // Tells the analysis that the calling thread is the bound one, until the end of the
    // calling function; a build with checks aborts when it is not.
    void AssertCurrent() const FM_ASSERT_CAPABILITY(this) {
        FM_CHECK(IsCurrentThread(), "a call on a thread other than its object's");
    }

private:
    std::thread::id owner_;
};

}  // namespace platform

// Aborts (in a build with checks) unless the calling thread is the one of `owner`: anything
// that answers IsCurrentThread() (an apartment). A ThreadCheckerC says AssertCurrent instead,
// which the analysis also sees.
#define FM_CHECK_THREAD(owner) \
    FM_CHECK((owner).IsCurrentThread(), "a call on a thread other than its object's")
