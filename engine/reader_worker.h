// The thread on which a session's response readers run (response_reader.h), one after another:
// a connection carries one request at a time, so one thread serves all requests of its session
// and no request needs a thread of its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/thread.h"

class ReaderWorkerC {
public:
    ReaderWorkerC() = default;
    // Lets the running task finish, drops the queued ones and ends the thread.
    ~ReaderWorkerC();
    ReaderWorkerC(const ReaderWorkerC&) = delete;
    ReaderWorkerC& operator=(const ReaderWorkerC&) = delete;

    // Queues the task, starting the thread at the first one; false when it cannot be started.
    // Any thread.
    bool Post(std::function<void()> task);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::unique_ptr<platform::ThreadC> thread_;
};
