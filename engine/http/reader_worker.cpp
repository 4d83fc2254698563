/*
 * Runs posted tasks on a pool that grows on demand. Each thread's Run loop waits on wake_, runs
 * one task outside the mutex, then waits again. free_ counts the threads parked in that wait, and
 * stopping_, set only by the destructor, makes every waiter return.
 */
#include "engine/http/reader_worker.h"

#include <utility>

namespace engine {

ReaderWorkerC::~ReaderWorkerC() {
    std::vector<std::unique_ptr<platform::ThreadC>> threads;
    {
        platform::MutexLockC lock(mutex_);
        stopping_ = true;
        // The threads are moved out under the lock and joined after it is released, because each
        // Run must retake the mutex to see stopping_ and return.
        threads = std::move(threads_);
    }
    wake_.notify_all();
    for (const auto& thread : threads) {
        thread->Join();
    }
}

bool ReaderWorkerC::Post(std::function<void()> task) {
    platform::MutexLockC lock(mutex_);
    if (stopping_) {
        return false;
    }
    // For example, with one free thread and one queued task, 1 <= 1 holds: the queued task will
    // take that thread, so the new task needs a new one.
    if (free_ <= tasks_.size()) {
        std::unique_ptr<platform::ThreadC> thread = platform::ThreadC::Start([this] { Run(); });
        if (!thread) {
            return false;
        }
        threads_.push_back(std::move(thread));
    }
    tasks_.push_back(std::move(task));
    wake_.notify_one();
    return true;
}

size_t ReaderWorkerC::CountFreeThreads() {
    platform::MutexLockC lock(mutex_);
    return free_;
}

void ReaderWorkerC::Run() {
    platform::MutexLockC lock(mutex_);
    for (;;) {
        // A thread is counted before it waits and uncounted right after, so free_ covers only
        // threads inside the wait loop.
        ++free_;
        while (!stopping_ && tasks_.empty()) {
            lock.Wait(wake_);
        }
        --free_;
        if (stopping_) {
            return;
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.Unlock();
        task();
        task = nullptr;  // what the task holds goes before the next one waits
        lock.Lock();
    }
}

}  // namespace engine
