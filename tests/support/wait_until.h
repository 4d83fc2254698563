// Waiting in a test for work of another thread that tells the test nothing when it is done.
#pragma once

#include <cstdint>
#include <functional>

namespace test_support {

// A bound for a wait that ends on an event: reached only when something is broken, so it is
// far beyond what even a heavily loaded machine needs (where work of a few seconds of processor
// time can take a minute). Every wait of a test for something that is bound to happen uses it;
// a passing test never waits for it.
inline constexpr uint32_t kWaitLimitMs = 300000;

// Asks `done` every few milliseconds, sleeping between, until it holds (true) or `limitMs` has
// passed (false).
bool WaitUntil(const std::function<bool()>& done, uint32_t limitMs = kWaitLimitMs);

}  // namespace test_support
