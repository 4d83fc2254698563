/*
 * Holds the process-wide script limits behind a mutex and the delay clock's speed in an atomic;
 * ScalePageDelay divides by that speed.
 */
#include "platform/browser/page_script.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::mutex limitsMutex;
PageScriptLimitsC limits;
std::atomic<uint32_t> clockSpeed{1};

}  // namespace

void SetPageScriptLimits(const PageScriptLimitsC& newLimits) {
    std::lock_guard lock(limitsMutex);
    limits = newLimits;
}

PageScriptLimitsC GetPageScriptLimits() {
    std::lock_guard lock(limitsMutex);
    return limits;
}

void SetPageClockSpeed(uint32_t factor) {
    clockSpeed = std::max<uint32_t>(factor, 1);
}

// The speed is never below 1, so there is no division by zero; 1000 ms at factor 4 gives 250, and
// results above UINT32_MAX are clamped.
uint32_t ScalePageDelay(uint64_t delayMs) {
    return static_cast<uint32_t>(std::min<uint64_t>(delayMs / clockSpeed.load(), UINT32_MAX));
}

}  // namespace platform
