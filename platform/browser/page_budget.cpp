/*
 * Counters of one shared page budget, each checked against its limit before it grows.
 */
#include "platform/browser/page_budget.h"

namespace platform {

bool PageBudgetC::TakeMemory(size_t bytes) {
    // The request is compared against what is left, so used + bytes cannot overflow: with limit
    // 100 and used 90, 20 bytes are refused.
    if (bytes > limits_.memoryBytes - memoryUsed_) {
        return false;
    }
    memoryUsed_ += bytes;
    return true;
}

std::chrono::nanoseconds PageBudgetC::GetPageTime() const {
    // A pageTimeMs of zero means timeMs times kPageScriptTimeRuns: a timeMs of 500 gives 1000 ms.
    return limits_.pageTimeMs != 0
               ? std::chrono::milliseconds(limits_.pageTimeMs)
               : std::chrono::milliseconds(limits_.timeMs) * kPageScriptTimeRuns;
}

std::chrono::nanoseconds PageBudgetC::GetPageTimeLeft() const {
    const std::chrono::nanoseconds limit = GetPageTime();
    return pageTimeSpent_ < limit ? limit - pageTimeSpent_ : std::chrono::nanoseconds(0);
}

bool PageBudgetC::TakeFrame() {
    if (frames_ >= kMaxPageFrames) {
        return false;
    }
    ++frames_;
    return true;
}

}  // namespace platform
