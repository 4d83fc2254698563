#include "platform/inet/url_cache_writes.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <utility>
#include <variant>

#include "platform/base/thread.h"

namespace platform {

struct UrlCacheWritesC::WaitingC {
    // A kept entry is read by look-ups while the thread writes it and never changes once added;
    // a writer is touched by the thread alone.
    std::variant<UrlCacheKeptEntryC, UrlCacheWriterC> entry;
    std::string entryPath;
    size_t bytes = 0;     // held in memory
    uint64_t number = 0;  // in the order of adding, from 1
};

void UrlCacheWritesC::PutInPlace(WaitingC* waiting) {
    if (const auto* kept = std::get_if<UrlCacheKeptEntryC>(&waiting->entry)) {
        kept->Put();
    } else {
        std::get<UrlCacheWriterC>(waiting->entry).Commit();
    }
}

bool UrlCacheWritesC::HasThread() const {
    return thread_ && threadProcess_ == getpid();
}

UrlCacheWritesC& UrlCacheWritesC::Get() {
    // Never destroyed, so that its thread may run until the process ends; what waits is put in
    // place when the process ends normally. The callers make the folder's index first
    // (UrlCacheIndexC::ForFolder), so that the index is still there when that happens.
    static UrlCacheWritesC* const writes = [] {
        auto* made = new UrlCacheWritesC();
        std::atexit([] { Get().Flush(); });
        return made;
    }();
    return *writes;
}

UrlCacheWritesC::UrlCacheWritesC(BeforeWriteHook beforeWrite)
    : beforeWrite_(std::move(beforeWrite)) {}

UrlCacheWritesC::~UrlCacheWritesC() {
    MutexLockC lock(mutex_);
    ending_ = true;
    added_.notify_one();
    ThreadC* const thread = thread_.get();
    lock.Unlock();
    if (thread != nullptr) {
        thread->Join();
    }
}

void UrlCacheWritesC::Add(UrlCacheKeptEntryC entry) {
    auto waiting = std::make_shared<WaitingC>();
    waiting->entryPath = entry.entryPath;
    waiting->bytes = entry.url.size() + entry.headers.size() + entry.body.size();
    waiting->entry = std::move(entry);
    Enqueue(std::move(waiting));
}

void UrlCacheWritesC::Add(UrlCacheWriterC writer) {
    if (!writer.IsOpen()) {
        return;
    }
    auto waiting = std::make_shared<WaitingC>();
    waiting->entryPath = writer.entryPath_;
    waiting->entry = std::move(writer);
    Enqueue(std::move(waiting));
}

void UrlCacheWritesC::Enqueue(std::shared_ptr<WaitingC> waiting) {
    MutexLockC lock(mutex_);
    if (!thread_) {
        thread_ = ThreadC::Start([this] { Run(); });
        threadProcess_ = getpid();
    }
    if (!HasThread()) {
        // No thread (none could be started, or this is a child process that forked from the
        // one that has it): the entry is put in place at once.
        lock.Unlock();
        PutInPlace(waiting.get());
        return;
    }
    while (!waiting_.empty() && (waitingBytes_ + waiting->bytes > kMaxWaitingBytes ||
                                 waiting_.size() >= kMaxWaitingEntries)) {
        WaitHurried(lock);
    }
    waiting->number = ++addedCount_;
    waitingBytes_ += waiting->bytes;
    last_[waiting->entryPath] = waiting;
    waiting_.push_back(std::move(waiting));
    // The thread hears of the first entry, which it then waits a little for others to join,
    // and of a whole batch; not of each.
    if (waiting_.size() == 1 || waiting_.size() == kBatchEntries) {
        added_.notify_one();
    }
}

void UrlCacheWritesC::WaitHurried(MutexLockC& lock) {
    ++hurried_;
    added_.notify_one();
    lock.Wait(written_);
    --hurried_;
}

UrlCacheWritesC::Found UrlCacheWritesC::Find(const std::string& entryPath, std::string_view url,
                                             UrlCacheEntryC* entry) {
    MutexLockC lock(mutex_);
    for (;;) {
        const auto last = last_.find(entryPath);
        if (last == last_.end()) {
            return Found::kNone;
        }
        const std::shared_ptr<WaitingC> waiting = last->second;
        if (const auto* kept = std::get_if<UrlCacheKeptEntryC>(&waiting->entry)) {
            if (kept->url != url) {
                return Found::kOther;
            }
            entry->headers = kept->headers;
            entry->body = kept->body;
            return Found::kEntry;
        }
        // Its body lies in a file already: the entry is read once that file is in place.
        if (!HasThread()) {
            return Found::kNone;
        }
        while (doneCount_ < waiting->number) {
            WaitHurried(lock);
        }
    }
}

void UrlCacheWritesC::Settle(const std::string& entryPath) {
    MutexLockC lock(mutex_);
    while (HasThread() && last_.contains(entryPath)) {
        WaitHurried(lock);
    }
}

void UrlCacheWritesC::Flush() {
    MutexLockC lock(mutex_);
    const uint64_t added = addedCount_;
    while (HasThread() && doneCount_ < added) {
        WaitHurried(lock);
    }
}

void UrlCacheWritesC::Run() {
    MutexLockC lock(mutex_);
    for (;;) {
        while (waiting_.empty() && !ending_) {
            lock.Wait(added_);
        }
        if (waiting_.empty()) {
            return;
        }
        if (!ending_ && hurried_ == 0 && waiting_.size() < kBatchEntries) {
            lock.WaitUntil(added_, std::chrono::steady_clock::now() + kBatchDelay);
        }
        while (!waiting_.empty()) {
            // Look-ups may read the entry while it is written; it leaves the queue once in place.
            const std::shared_ptr<WaitingC> waiting = waiting_.front();
            lock.Unlock();
            if (beforeWrite_) {
                beforeWrite_(waiting->entryPath);
            }
            PutInPlace(waiting.get());
            lock.Lock();
            waiting_.pop_front();
            if (const auto last = last_.find(waiting->entryPath);
                last != last_.end() && last->second == waiting) {
                last_.erase(last);
            }
            waitingBytes_ -= waiting->bytes;
            doneCount_ = waiting->number;
            written_.notify_all();
        }
    }
}

}  // namespace platform
