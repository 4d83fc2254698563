/*
 * Records the constructing thread's id; IsCurrentThread compares the caller's id with it.
 */
#include "platform/com/apartment.h"

#include "platform/base/thread_info.h"

namespace platform {

ApartmentC::ApartmentC() : threadId_(GetCurrentThreadId()) {}

bool ApartmentC::IsCurrentThread() const {
    return GetCurrentThreadId() == threadId_;
}

}  // namespace platform
