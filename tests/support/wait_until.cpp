/*
 * Polls a condition on the steady clock every two milliseconds; the condition is asked at least
 * once, so even a zero limit can return true.
 */
#include "tests/support/wait_until.h"

#include <chrono>
#include <thread>

namespace test_support {

bool WaitUntil(const std::function<bool()>& done, uint32_t limitMs) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace test_support
