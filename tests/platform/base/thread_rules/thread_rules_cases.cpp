// Uses of the lock and thread rules (platform/base/thread_annotations.h) that clang's
// thread-safety analysis must accept, and, one per FM_MISUSE number, an access that it must
// refuse: of the rules themselves, and of the product's classes that state theirs in them.
// Compiled only, never run (CMakeLists.txt beside this file).
#include <vector>

#include "manager/download_job.h"
#include "platform/base/mutex.h"
#include "platform/base/thread_checker.h"

namespace {

class CounterC {
public:
    void Add() {
        platform::MutexLockC lock(mutex_);
        ++count_;
    }
    int Read() {
#if FM_MISUSE == 1
        return count_;  // no lock
#else
        platform::MutexLockC lock(mutex_);
        return count_;
#endif
    }

private:
    platform::MutexC mutex_;
    int count_ FM_GUARDED_BY(mutex_) = 0;
};

// An object of one thread: entry points check it, helpers require it.
class WindowPartC {
public:
    explicit WindowPartC(int first) : first_(first) { items_.push_back(first); }

    void Add(int item) {
        thread_.AssertCurrent();
        AddChecked(item);
    }
    int Count() const {
#if FM_MISUSE == 2
        return static_cast<int>(items_.size());  // no check
#else
        thread_.AssertCurrent();
        return static_cast<int>(items_.size());
#endif
    }
    void Clear() {
#if FM_MISUSE == 3
        items_ = {};  // a write without a check
#else
        thread_.AssertCurrent();
        items_ = {};
#endif
    }
    void AddTwice(int item) {
#if FM_MISUSE == 4
        AddChecked(item);  // a helper that needs the thread, called without a check
#else
        thread_.AssertCurrent();
        AddChecked(item);
#endif
        AddChecked(item);
    }
    // A field that is fixed once made needs no check.
    int First() const {
        return first_;
    }
    // The last use on this thread: the part goes to the next thread that checks it.
    void HandOver() {
#if FM_MISUSE != 7
        thread_.AssertCurrent();
#endif
        items_.clear();
        thread_.HandOver();
#if FM_MISUSE == 6
        items_.clear();  // a use after the hand-over
#endif
    }
    // Each object has a checker of its own: this part's check does not cover the other's.
    void TakeFrom(const WindowPartC& source) {
        thread_.AssertCurrent();
#if FM_MISUSE != 5
        source.thread_.AssertCurrent();
#endif
        items_ = source.items_;
    }

private:
    void AddChecked(int item) FM_REQUIRES(thread_) {
        items_.push_back(item);
    }

    const platform::ThreadCheckerC thread_;
    const int first_;
    std::vector<int> items_ FM_GUARDED_BY(thread_);
};

}  // namespace

int Use() {
    CounterC counter;
    counter.Add();
    WindowPartC part(1);
    part.Add(2);
    part.AddTwice(3);
    part.Clear();
    WindowPartC source(4);
    part.TakeFrom(source);
    const int count = counter.Read() + part.Count() + part.First();
    part.HandOver();
    return count;
}

// A download job carries out the requests for its items on its crawl's thread alone: a caller
// that is told on that thread says so first.
void ActOnJobRequests(manager::DownloadJobC& job) {
#if FM_MISUSE != 8
    job.GetCrawlThread().AssertCurrent();
#endif
    job.ActOnRequests();
}
