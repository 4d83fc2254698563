// The observers of a job manager. Observers are added and removed on the manager's thread while
// job threads tell them of their crawls, so the set is guarded and calls are made on a snapshot
// outside the lock; Remove returns only when no other thread is inside a call to that observer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "manager/job_observer.h"
#include "platform/base/event.h"
#include "platform/base/mutex.h"

namespace manager {

class ObserverListC {
public:
    ObserverListC();
    ObserverListC(const ObserverListC&) = delete;
    ObserverListC& operator=(const ObserverListC&) = delete;

    // Adding an observer twice keeps one entry.
    void Add(JobObserverI* observer);
    // Takes the observer out and waits, handling the calling thread's messages, until no other
    // thread is inside a call to it (a call on the calling thread itself is not waited for). Gives
    // how many observers are left.
    size_t Remove(JobObserverI* observer);
    size_t GetCount();
    bool Contains(JobObserverI* observer);

    // Calls `call` for every observer, in the order of their addresses.
    void ForEach(const std::function<void(JobObserverI*)>& call);

private:
    struct CallC {
        JobObserverI* observer;
        uint32_t threadId;
    };
    bool BusyOnOtherThread(JobObserverI* observer, uint32_t threadId);

    platform::MutexC mutex_;
    // Observer -> number of its entries (one at most).
    std::map<JobObserverI*, int> observers_ FM_GUARDED_BY(mutex_);
    std::vector<CallC> calls_ FM_GUARDED_BY(mutex_);  // calls in progress
    std::unique_ptr<platform::EventC> callEnded_;
};

}  // namespace manager
