/*
 * Helpers shared by the job tests. An observer records item events as strings under a mutex, so
 * job threads can add while the test reads a copy. A wait keeps pumping messages until the manager
 * has no active job. A counter reports a semaphore's free units.
 */
#include "tests/manager/job_test_support.h"

#include "engine/crawl/download_item.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"

using engine::DownloadItemI;

namespace manager {

void RecordingObserverC::OnItemDownloading(DownloadJobC*, DownloadItemI* item) {
    Add("downloading", item->GetUrl());
}

void RecordingObserverC::OnItemFinished(DownloadJobC*, DownloadItemI* item) {
    // The skip reason is recorded as its integer value after finished.
    Add("finished " + std::to_string(static_cast<int>(item->GetSkipReason())), item->GetUrl());
}

void RecordingObserverC::Add(const std::string& event, const std::string& detail) {
    std::lock_guard lock(mutex_);
    events_.push_back(detail.empty() ? event : event + " " + detail);
}

std::vector<std::string> RecordingObserverC::Events() {
    std::lock_guard lock(mutex_);
    return events_;
}

bool WaitForJobs(JobManagerI* manager, uint32_t limitMs) {
    const uint32_t start = platform::GetTickCount();
    while (manager->AnyJobActive()) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
        if (platform::GetTickCount() - start > limitMs) {
            return false;
        }
        // Waits up to 5 ms for messages and then dispatches them all, so this thread keeps taking
        // messages while it waits.
        platform::MsgWaitForObjects({}, 5);
        while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
        }
    }
    return true;
}

int32_t CountFreeUnits(platform::SemaphoreC* semaphore) {
    int32_t free = 0;
    // Takes every free unit and then gives them all back, leaving the semaphore as found. The
    // count is exact only while no other thread takes or releases units.
    while (semaphore->TryAcquire()) {
        ++free;
    }
    if (free > 0) {
        semaphore->Release(free);
    }
    return free;
}

}  // namespace manager
