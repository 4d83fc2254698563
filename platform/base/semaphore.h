// A counting semaphore with a maximum. A wait (WaitForObjects) takes one unit; Release gives
// units back.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/mutex.h"
#include "platform/base/waitable.h"

namespace platform {

class SemaphoreC final : public WaitableI {
public:
    // A semaphore holding `initial` of at most `maximum` units; none when the counts are out of
    // range (maximum below 1, initial below 0 or above the maximum) or no descriptor is left.
    static std::unique_ptr<SemaphoreC> Create(int32_t initial, int32_t maximum);

    ~SemaphoreC() override;
    SemaphoreC(const SemaphoreC&) = delete;
    SemaphoreC& operator=(const SemaphoreC&) = delete;

    // Adds `count` units (1 or more). Fails, changing nothing, when the count would pass the
    // maximum. `previous` receives the count before the release when given.
    bool Release(int32_t count, int32_t* previous = nullptr);

    int GetPollFd() const override { return fd_; }
    // Takes one unit when there is one.
    bool TryAcquire() override;

private:
    SemaphoreC(int fd, int32_t maximum);

    const int fd_;
    const int32_t maximum_;
    MutexC mutex_;
    int32_t count_ FM_GUARDED_BY(mutex_) = 0;
};

}  // namespace platform
