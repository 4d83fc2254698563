/*
 * One mutex guards both the observer set and a list of calls in progress. ForEach copies the set,
 * then handles each observer that is still present: it records the observer and the current thread
 * in calls_, calls it outside the lock, removes the record and signals callEnded_. Remove erases
 * the observer, then waits on callEnded_ until no record for that observer belongs to another
 * thread. While it waits, it handles the calling thread's messages.
 */
#include "manager/observer_list.h"

#include <algorithm>

#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"

namespace manager {

ObserverListC::ObserverListC()
    : callEnded_(platform::EventC::Create(platform::EventC::ResetMode::kAuto, false)) {}

void ObserverListC::Add(JobObserverI* observer) {
    if (observer != nullptr) {
        platform::MutexLockC lock(mutex_);
        observers_[observer] = 1;
    }
}

size_t ObserverListC::Remove(JobObserverI* observer) {
    const uint32_t self = platform::GetCurrentThreadId();
    size_t left = 0;
    {
        platform::MutexLockC lock(mutex_);
        observers_.erase(observer);
        left = observers_.size();
    }
    bool pump = true;
    // Calls made on the removing thread itself are excluded, since that thread is inside the call
    // and would otherwise wait for itself forever.
    while (BusyOnOtherThread(observer, self)) {
        std::vector<platform::WaitableI*> objects{callEnded_.get()};
        const int result = pump ? platform::MsgWaitForObjects(objects, platform::kInfinite)
                                : platform::WaitForObjects(objects, platform::kInfinite);
        // A result equal to the object count means a message, not the event, ended the wait.
        if (pump && result == static_cast<int>(objects.size()) &&
            platform::DispatchNextMessage() == platform::PumpResult::kQuit) {
            pump = false;  // the quit request waits for the thread's own loop
        }
    }
    return left;
}

size_t ObserverListC::GetCount() {
    platform::MutexLockC lock(mutex_);
    return observers_.size();
}

bool ObserverListC::Contains(JobObserverI* observer) {
    platform::MutexLockC lock(mutex_);
    return observers_.count(observer) != 0;
}

bool ObserverListC::BusyOnOtherThread(JobObserverI* observer, uint32_t threadId) {
    platform::MutexLockC lock(mutex_);
    return std::any_of(calls_.begin(), calls_.end(), [&](const CallC& call) {
        return call.observer == observer && call.threadId != threadId;
    });
}

void ObserverListC::ForEach(const std::function<void(JobObserverI*)>& call) {
    const uint32_t self = platform::GetCurrentThreadId();
    std::vector<JobObserverI*> snapshot;
    {
        platform::MutexLockC lock(mutex_);
        snapshot.reserve(observers_.size());
        for (const auto& entry : observers_) {
            snapshot.push_back(entry.first);
        }
    }
    for (JobObserverI* observer : snapshot) {
        {
            // An observer removed since the snapshot is not called any more.
            platform::MutexLockC lock(mutex_);
            if (observers_.count(observer) == 0) {
                continue;
            }
            calls_.push_back({observer, self});
        }
        call(observer);
        {
            platform::MutexLockC lock(mutex_);
            auto found = std::find_if(calls_.begin(), calls_.end(), [&](const CallC& entry) {
                return entry.observer == observer && entry.threadId == self;
            });
            // Erases only one matching entry, so a nested call to the same observer on this thread
            // keeps its own.
            calls_.erase(found);
        }
        callEnded_->Set();
    }
}

}  // namespace manager
