// What the tests of download jobs share: a recording observer, a loopback site of pictures and
// a wait that handles messages until the jobs are over.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "manager/job_manager.h"
#include "manager/job_observer.h"
#include "platform/base/semaphore.h"
#include "tests/support/wait_until.h"

namespace manager {

// Records the events it hears as lines "event address".
class RecordingObserverC final : public JobObserverI {
public:
    void OnJobAdded(DownloadJobC*) override { Add("added", ""); }
    void OnJobRemoved(DownloadJobC*) override { Add("removed", ""); }
    void OnItemDownloading(DownloadJobC*, engine::DownloadItemI* item) override;
    void OnItemFinished(DownloadJobC*, engine::DownloadItemI* item) override;

    std::vector<std::string> Events();

private:
    void Add(const std::string& event, const std::string& detail);

    std::mutex mutex_;
    std::vector<std::string> events_;
};

// How many units of the semaphore are free (taken and given back).
int32_t CountFreeUnits(platform::SemaphoreC* semaphore);

// Handles the calling thread's messages until no job of the manager is active; false when that
// took longer than the limit.
bool WaitForJobs(JobManagerI* manager, uint32_t limitMs = test_support::kWaitLimitMs);

}  // namespace manager
