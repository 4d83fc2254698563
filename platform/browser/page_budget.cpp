#include "platform/browser/page_budget.h"

namespace platform {

bool PageBudgetC::TakeMemory(size_t bytes) {
    if (bytes > limits_.memoryBytes - memoryUsed_) {
        return false;
    }
    memoryUsed_ += bytes;
    return true;
}

std::chrono::nanoseconds PageBudgetC::GetTimerTimeLeft() const {
    const std::chrono::nanoseconds limit = std::chrono::milliseconds(limits_.timeMs);
    return timerTimeSpent_ < limit ? limit - timerTimeSpent_ : std::chrono::nanoseconds(0);
}

bool PageBudgetC::TakeFrame() {
    if (frames_ >= kMaxPageFrames) {
        return false;
    }
    ++frames_;
    return true;
}

}  // namespace platform
