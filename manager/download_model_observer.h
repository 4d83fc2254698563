// Follows the jobs of one job manager into the download model: every job event becomes a change
// of the model under the download manager's global mutex, on the job's thread.
#pragma once

#include <cstdint>
#include <functional>

#include "manager/job_observer.h"

namespace manager {

class DownloadModelC;
class JobManagerI;

// What the observers need of the download manager that owns them and the model. Any thread.
class DownloadModelOwnerI {
public:
    // Changes the model under the global mutex and marks it changed unless told otherwise.
    virtual void ChangeModel(const std::function<void(DownloadModelC&)>& change,
                             bool markChanged = true) = 0;
    // The number of downloads in progress in the process rises or falls by `delta`.
    virtual void CountJob(int32_t delta) = 0;
    // A pause is collecting the connections of every crawl.
    virtual bool IsCollectingConnections() const = 0;
    // On the job's crawl thread: its `count` active transfers lend their connections to the
    // pause, which may keep the thread until it ends or the job is stopped.
    virtual void LendConnections(DownloadJobC* job, int32_t count) = 0;

protected:
    ~DownloadModelOwnerI() = default;
};

class DownloadModelObserverC final : public JobObserverI {
public:
    // Adds itself as an observer of the job manager.
    DownloadModelObserverC(DownloadModelOwnerI* owner, JobManagerI* jobManager);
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
    DownloadModelOwnerI* const owner_;
    JobManagerI* const jobManager_;
};

// The counters a skipped item raises, and those a finished item raises, by its skip reason.
uint32_t SkippedItemStatBits(int32_t reason);
uint32_t FinishedItemStatBits(int32_t reason);

}  // namespace manager
