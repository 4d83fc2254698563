/*
 * Runs posted tasks one at a time on a single thread, which the first Post starts. Post and Run
 * share the queue and the stopping flag under one mutex, and the condition variable wakes Run. The
 * destructor sets the flag and joins the thread, so tasks still queued at that point never run.
 */
#include "engine/reader_worker.h"

#include <utility>

ReaderWorkerC::~ReaderWorkerC() {
    std::unique_ptr<platform::ThreadC> thread;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        thread = std::move(thread_);
    }
    wake_.notify_all();
    // The join happens after the lock is released, because Run must take the mutex to see
    // stopping_.
    if (thread) {
        thread->Join();
    }
}

bool ReaderWorkerC::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return false;
    }
    if (!thread_) {
        thread_ = platform::ThreadC::Start([this] { Run(); });
        if (!thread_) {
            return false;
        }
    }
    tasks_.push_back(std::move(task));
    wake_.notify_one();
    return true;
}

void ReaderWorkerC::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) {
            return;
        }
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        // The lock is released while the task runs, so Post from any thread, or from the task
        // itself, does not block.
        lock.unlock();
        task();
        task = nullptr;  // what the task holds goes before the next one waits
        lock.lock();
    }
}
