// A thread of the process. The object is a waitable that is signalled, and stays signalled, once
// the thread has ended. Destroying the object does not stop the thread: it runs on by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/base/event.h"
#include "platform/base/waitable.h"

namespace platform {

class ThreadC final : public WaitableI {
public:
    // Runs `body` on a new thread; none when the thread could not be started. When the body has
    // returned, the thread's windows are destroyed and its message queue
    // is closed, and then the object is signalled.
    static std::unique_ptr<ThreadC> Start(std::function<void()> body);

    ~ThreadC() override;
    ThreadC(const ThreadC&) = delete;
    ThreadC& operator=(const ThreadC&) = delete;

    uint32_t GetId() const { return id_; }
    // Waits until the thread has ended (never from the thread itself).
    void Join();

    int GetPollFd() const override { return ended_->GetPollFd(); }
    bool TryAcquire() override { return ended_->TryAcquire(); }

private:
    ThreadC(std::shared_ptr<EventC> ended, std::thread thread, uint32_t id);

    const std::shared_ptr<EventC> ended_;  // manual reset; shared with the running thread
    std::thread thread_;
    const uint32_t id_;
};

}  // namespace platform
