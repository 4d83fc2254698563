// Events: a flag that threads wait for. A manual-reset event stays signalled until it is reset
// and releases every waiter; an auto-reset event releases one waiter and resets itself.
#pragma once

#include <memory>

#include "platform/base/mutex.h"
#include "platform/base/waitable.h"

namespace platform {

class EventC final : public WaitableI {
public:
    enum class ResetMode { kManual, kAuto };

    // A new event in the given state; none when the system has no descriptor left.
    static std::unique_ptr<EventC> Create(ResetMode mode, bool signalled);

    ~EventC() override;
    EventC(const EventC&) = delete;
    EventC& operator=(const EventC&) = delete;

    void Set();
    void Reset();

    int GetPollFd() const override { return fd_; }
    // Manual reset: true while signalled, taking nothing. Auto reset: takes the signal.
    bool TryAcquire() override;

private:
    EventC(int fd, ResetMode mode);
    void SetLocked() FM_REQUIRES(mutex_);
    void ResetLocked() FM_REQUIRES(mutex_);

    const int fd_;
    const ResetMode mode_;
    MutexC mutex_;
    bool signalled_ FM_GUARDED_BY(mutex_) = false;
};

}  // namespace platform
