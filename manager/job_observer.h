// What a job manager tells its observers about its jobs and their crawls. Every operation does
// nothing by default, so an observer overrides only what it needs.
#pragma once

#include <cstdint>

namespace engine {
class DownloadItemI;
}  // namespace engine

namespace manager {

class DownloadJobC;

class JobObserverI {
public:
    virtual ~JobObserverI() = default;

    // The job has started (its thread exists). On the thread that started it.
    virtual void OnJobAdded(DownloadJobC*) {}
    // The job's thread has finished its crawl and freed the crawler.
    virtual void OnJobRemoved(DownloadJobC*) {}

    // Item events, on the job's thread while the job holds its job mutex. The item is valid only
    // during the call.
    virtual void OnItemSkipped(DownloadJobC*, engine::DownloadItemI*) {}
    virtual void OnItemBuffered(DownloadJobC*, engine::DownloadItemI*) {}
    virtual void OnItemDropped(DownloadJobC*, engine::DownloadItemI*) {}
    virtual void OnItemDownloading(DownloadJobC*, engine::DownloadItemI*) {}
    virtual void OnItemPriorityChanged(DownloadJobC*, engine::DownloadItemI*) {}
    // The priority of every child of the item (each item whose parent it is) rose by the
    // amount at once; OnItemPriorityChanged is not told for each of them.
    virtual void OnChildrenPriorityChanged(DownloadJobC*, engine::DownloadItemI* /*parent*/,
                                           int32_t /*delta*/) {}
    // Also told for every active item while a pause collects the connections.
    virtual void OnItemStalled(DownloadJobC*, engine::DownloadItemI*) {}
    virtual void OnItemProgress(DownloadJobC*, engine::DownloadItemI*) {}
    // Done or failed: the item's skip reason tells which.
    virtual void OnItemFinished(DownloadJobC*, engine::DownloadItemI*) {}

    // Asked after each progress event; an observer sets the flag to ask the job to hand back its
    // connections. Leaves the flag alone by default.
    virtual void IsPausing(bool*) {}
    // After IsPausing said yes, without the job mutex: the number of items that `job` has in
    // transfer. An observer may keep the job's thread here until the pause ends or the job is
    // stopped (DownloadJobC::GetStopEvent).
    virtual void ReleaseConnections(DownloadJobC*, int32_t) {}
};

}  // namespace manager
