// The threads on which a session's response readers run (response_reader.h): a task starts at
// once on a thread that has finished its last one, or on a new thread when all are busy, so
// readers run side by side as they come and no request needs a thread of its own. The threads
// stay until the workers end.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/mutex.h"
#include "platform/base/thread.h"

namespace engine {

class ReaderWorkerC {
public:
    ReaderWorkerC() = default;
    // Lets the running tasks finish, drops the queued ones and ends the threads.
    ~ReaderWorkerC();
    ReaderWorkerC(const ReaderWorkerC&) = delete;
    ReaderWorkerC& operator=(const ReaderWorkerC&) = delete;

    // Queues the task, starting a thread when none is free; false when none can be started.
    // Any thread.
    bool Post(std::function<void()> task);
    // How many threads wait for a task now. Any thread.
    size_t CountFreeThreads();

private:
    void Run();

    platform::MutexC mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_ FM_GUARDED_BY(mutex_);
    bool stopping_ FM_GUARDED_BY(mutex_) = false;
    size_t free_ FM_GUARDED_BY(mutex_) = 0;  // threads waiting for a task
    std::vector<std::unique_ptr<platform::ThreadC>> threads_ FM_GUARDED_BY(mutex_);
};

}  // namespace engine
