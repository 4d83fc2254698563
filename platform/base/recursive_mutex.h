// A process-local mutex that its owning thread may take again (each Lock needs its Unlock).
// It is a waitable too, so that a thread can wait for it together with other objects or while
// handling messages (MsgWaitForObjects).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/mutex.h"
#include "platform/base/wait.h"
#include "platform/base/waitable.h"

namespace platform {

class RecursiveMutexC final : public WaitableI {
public:
    // A new mutex, owned by nobody; none when no descriptor is left.
    static std::unique_ptr<RecursiveMutexC> Create();

    ~RecursiveMutexC() override;
    RecursiveMutexC(const RecursiveMutexC&) = delete;
    RecursiveMutexC& operator=(const RecursiveMutexC&) = delete;

    // Takes the mutex within the time; true when the calling thread now owns it.
    bool Lock(uint32_t timeoutMs = kInfinite) { return WaitForObject(*this, timeoutMs); }
    // Gives up one level of ownership; false when the calling thread does not own it.
    bool Unlock();

    int GetPollFd() const override { return fd_; }
    // Takes the mutex when it is free or already the calling thread's.
    bool TryAcquire() override;

private:
    explicit RecursiveMutexC(int fd);

    const int fd_;  // holds 1 exactly while nobody owns the mutex
    MutexC mutex_;
    uint32_t owner_ FM_GUARDED_BY(mutex_) = 0;
    uint32_t depth_ FM_GUARDED_BY(mutex_) = 0;
};

}  // namespace platform
