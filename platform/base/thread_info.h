// The calling thread's identity and the system's millisecond tick counter.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start (the monotonic clock), wrapping at 2^32.
uint32_t GetTickCount();

// The kernel's id of the calling thread: unique among the live threads of the machine.
uint32_t GetCurrentThreadId();

}  // namespace platform
