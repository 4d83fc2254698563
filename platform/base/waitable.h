// What a thread can wait for. Every waitable object of the platform (events, semaphores,
// threads, folder-change notifications, the thread's message queue) is signalled while its
// descriptor polls readable, so that one wait can cover objects of different services.
#pragma once

namespace platform {

class WaitableI {
public:
    virtual ~WaitableI() = default;

    // A descriptor that polls readable whenever the object may be signalled.
    virtual int GetPollFd() const = 0;

    // Called when the descriptor polled readable. Takes the signal where the object is
    // consumed by a wait (auto-reset events, semaphore units) and gives true; gives false when
    // the object is not signalled after all (another waiter took it first).
    virtual bool TryAcquire() = 0;
};

}  // namespace platform
