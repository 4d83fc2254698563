// Follows the jobs of one job manager into the download model: every job event becomes a change
// of the model under the download manager's global mutex, on the job's thread.
#pragma once

#include "manager/job_observer.h"

namespace manager {

class DownloadManagerC;
class JobManagerI;

class DownloadModelObserverC final : public JobObserverI {
public:
    // Adds itself as an observer of the job manager.
    DownloadModelObserverC(DownloadManagerC* manager, JobManagerI* jobManager);
    // Removes itself from the job manager, which ends when this was its last observer. Never
    // called with the global mutex held.
    ~DownloadModelObserverC() override;
    DownloadModelObserverC(const DownloadModelObserverC&) = delete;
    DownloadModelObserverC& operator=(const DownloadModelObserverC&) = delete;

    JobManagerI* GetJobManager() const { return jobManager_; }

    void OnJobAdded(DownloadJobC* job) override;
    void OnJobRemoved(DownloadJobC* job) override;
    void OnItemSkipped(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemBuffered(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemDropped(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemDownloading(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemPriorityChanged(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnChildrenPriorityChanged(DownloadJobC* job, engine::DownloadItemI* parent,
                                   int32_t delta) override;
    void OnItemStalled(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemProgress(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemFinished(DownloadJobC* job, engine::DownloadItemI* item) override;
    void IsPausing(bool* pausing) override;
    void ReleaseConnections(DownloadJobC* job, int32_t count) override;

private:
    DownloadManagerC* manager_;
    JobManagerI* jobManager_;
};

// The counters a skipped item raises, and those a finished item raises, by its skip reason.
uint32_t SkippedItemStatBits(int32_t reason);
uint32_t FinishedItemStatBits(int32_t reason);

}  // namespace manager
