// The thread an object is bound to: the one that made it. An object that only its own thread
// may use (a browser window's objects, its toolbar and plug-ins) holds a checker and checks it
// at its entry points with FM_CHECK_THREAD, which aborts in a build with checks (check.h) when
// another thread calls.
#pragma once

#include <thread>

#include "platform/base/check.h"

namespace platform {

class ThreadCheckerC {
public:
    // Bound to the calling thread.
    ThreadCheckerC() : owner_(std::this_thread::get_id()) {}

    bool IsCurrentThread() const { return std::this_thread::get_id() == owner_; }

private:
    std::thread::id owner_;
};

}  // namespace platform

// Aborts (in a build with checks) unless the calling thread is the one of `owner`: a
// ThreadCheckerC, or anything else that answers IsCurrentThread() (an apartment).
#define FM_CHECK_THREAD(owner) \
    FM_CHECK((owner).IsCurrentThread(), "a call on a thread other than its object's")
