// Job managers: each starts download jobs, keeps them, passes every event of their crawls on to
// its observers, and stops and waits for them. A browser window's controller owns one; the
// download manager owns one more for Retry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manager/job_observer.h"
#include "manager/observer_list.h"
#include "manager/start_job_params.h"
#include "platform/base/mutex.h"

namespace manager {

class DownloadJobC;
class DownloadJobI;

class JobManagerI {
public:
    virtual ~JobManagerI() = default;
    virtual void AddObserver(JobObserverI* observer) = 0;
    // Takes the observer out (waiting until no job thread is inside a call to it); one that is
    // not in the set changes nothing. The last removal stops every job, waits for them and
    // deletes the manager: its owner never deletes it directly.
    virtual void RemoveObserver(JobObserverI* observer) = 0;
    // Starts a job; none when the start failed (nothing is then told to the observers).
    virtual DownloadJobI* StartJob(const StartJobParamsC* params) = 0;
    // Asks every job to stop; with `wait`, handles the calling thread's messages until none is
    // active any more (or the manager's stop time-out has passed), then disconnects every job so
    // that nothing more is told. Always true.
    virtual bool StopAll(bool wait) = 0;
    // True when some job is not finished.
    virtual bool AnyJobActive() = 0;
};

class JobManagerC final : public JobManagerI {
public:
    // How long StopAll with wait waits for the jobs to end.
    static constexpr uint32_t kDefaultStopTimeoutMs = 60000;

    JobManagerC(std::string brokerPolicyId, uint32_t stopTimeoutMs);
    ~JobManagerC() override;
    JobManagerC(const JobManagerC&) = delete;
    JobManagerC& operator=(const JobManagerC&) = delete;

    void AddObserver(JobObserverI* observer) override;
    void RemoveObserver(JobObserverI* observer) override;
    DownloadJobI* StartJob(const StartJobParamsC* params) override;
    bool StopAll(bool wait) override;
    bool AnyJobActive() override;

    const std::string& GetBrokerPolicyId() const { return brokerPolicyId_; }
    // The jobs so far, from any thread.
    std::vector<DownloadJobC*> GetJobs();

    // Tells every observer (the jobs call it on their threads).
    void Broadcast(const std::function<void(JobObserverI*)>& call) { observers_.ForEach(call); }

private:
    // Handles messages until no job is active or the time-out has passed.
    void WaitForJobs();

    const std::string brokerPolicyId_;
    const uint32_t stopTimeoutMs_;
    ObserverListC observers_;
    // Jobs are added by the thread that starts them and stay until the manager goes; any thread
    // may walk them (Stop All of the Download Manager window) under the mutex.
    platform::MutexC jobsMutex_;
    std::vector<std::unique_ptr<DownloadJobC>> jobs_ FM_GUARDED_BY(jobsMutex_);
};

// A job manager with the broker policy id (none or empty for none).
JobManagerI* CreateJobManager(const char* brokerPolicyId,
                              uint32_t stopTimeoutMs = JobManagerC::kDefaultStopTimeoutMs);

}  // namespace manager
