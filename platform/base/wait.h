// Waiting for waitable objects: events, semaphores, mutexes, threads, message queues and the
// waitables of other services.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/waitable.h"

namespace platform {

// A time-out that never ends.
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Results of a wait besides the index of the object acquired.
constexpr int kWaitTimeout = -1;
constexpr int kWaitFailed = -2;

// Waits until any one of the objects is signalled, takes its signal (one unit of a semaphore,
// the signal of an auto-reset event) and gives its index; when several are signalled, the
// lowest index wins. A time-out of 0 only tries. Gives kWaitTimeout when the time ran out, and
// kWaitFailed for an empty list, a missing object or a descriptor that cannot be polled.
int WaitForObjects(const std::vector<WaitableI*>& objects, uint32_t timeoutMs);

// Waits for one object; true when it was acquired within the time.
inline bool WaitForObject(WaitableI& object, uint32_t timeoutMs) {
    return WaitForObjects({&object}, timeoutMs) == 0;
}

}  // namespace platform
