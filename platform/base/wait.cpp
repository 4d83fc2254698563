#include "platform/base/wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, rounded up so that a wait never ends early; -1 for
// no deadline.
int RemainingMs(bool infinite, Clock::time_point deadline) {
    if (infinite) {
        return -1;
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
        return 0;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(ms);
}

}  // namespace

int WaitForObjects(const std::vector<WaitableI*>& objects, uint32_t timeoutMs) {
    if (objects.empty()) {
        return kWaitFailed;
    }
    std::vector<pollfd> fds;
    fds.reserve(objects.size());
    for (WaitableI* object : objects) {
        if (object == nullptr) {
            return kWaitFailed;
        }
        fds.push_back(pollfd{object->GetPollFd(), POLLIN, 0});
    }
    const bool infinite = timeoutMs == kInfinite;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // A descriptor polls readable while its object may be signalled; another waiter may take
    // the signal first, so every wake-up tries the objects again in order.
    for (;;) {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->TryAcquire()) {
                return static_cast<int>(i);
            }
        }
        const int remaining = RemainingMs(infinite, deadline);
        if (remaining == 0) {
            return kWaitTimeout;
        }
        const int ready = poll(fds.data(), fds.size(), remaining);
        if (ready < 0 && errno != EINTR) {
            return kWaitFailed;
        }
        for (const pollfd& fd : fds) {
            if ((fd.revents & (POLLNVAL | POLLERR)) != 0) {
                return kWaitFailed;
            }
        }
    }
}

}  // namespace platform
