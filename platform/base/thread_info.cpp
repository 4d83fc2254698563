/*
 * Derives the tick count from the monotonic clock and the thread id from one cached gettid call.
 */
#include "platform/base/thread_info.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform {

uint32_t GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Truncation keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<uint32_t>(ms);
}

uint32_t GetCurrentThreadId() {
    thread_local const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}

}  // namespace platform
