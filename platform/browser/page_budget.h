// What a page and the pages of its frames may take of the browser together: the memory of their
// script heaps, the time that their own script runs (script elements, load handlers, timers), and
// the frames they load. The browser makes one budget for each top-level page; the pages of its
// frames share it, so that frames multiply none of the limits. A budget belongs to the page's
// thread.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/browser/page_script.h"

namespace platform {

// The most frames that a page and its frames load in all, and how deep frames nest (a frame of
// the top-level page is at depth 1).
inline constexpr size_t kMaxPageFrames = 64;
inline constexpr int kMaxFrameDepth = 6;
// The page's own script may run this many times the time of one run, in all.
inline constexpr int kPageScriptTimeRuns = 2;

class PageBudgetC {
public:
    explicit PageBudgetC(const PageScriptLimitsC& limits) : limits_(limits) {}
    PageBudgetC(const PageBudgetC&) = delete;
    PageBudgetC& operator=(const PageBudgetC&) = delete;

    const PageScriptLimitsC& GetLimits() const { return limits_; }

    // Takes `bytes` more of the script memory; false, taking nothing, when that would pass the
    // limit.
    bool TakeMemory(size_t bytes);
    void ReturnMemory(size_t bytes) { memoryUsed_ -= bytes; }
    size_t GetMemoryLeft() const { return limits_.memoryBytes - memoryUsed_; }

    // The time for which the pages' own script (not what a person or the system fires) may
    // still run, for all their runs together (PageScriptLimitsC::pageTimeMs).
    std::chrono::nanoseconds GetPageTime() const;
    std::chrono::nanoseconds GetPageTimeLeft() const;
    void SpendPageTime(std::chrono::nanoseconds time) { pageTimeSpent_ += time; }

    // Counts one more frame; false when the pages have loaded all the frames they may.
    bool TakeFrame();

private:
    const PageScriptLimitsC limits_;
    size_t memoryUsed_ = 0;
    std::chrono::nanoseconds pageTimeSpent_{0};
    size_t frames_ = 0;
};

}  // namespace platform
