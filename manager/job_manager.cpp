#include "manager/job_manager.h"

#include <algorithm>

#include "manager/download_job.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"

namespace manager {

JobManagerC::JobManagerC(std::string brokerPolicyId, uint32_t stopTimeoutMs)
    : brokerPolicyId_(std::move(brokerPolicyId)), stopTimeoutMs_(stopTimeoutMs) {}

// The jobs' threads are waited for while the calling thread handles its messages (a job thread
// may be sending one to it); the jobs' destructors then join them.
JobManagerC::~JobManagerC() {
    bool pump = true;
    for (DownloadJobC* job : GetJobs()) {
        while (job->GetState() != JobState::kFinished && job->GetState() != JobState::kCreated) {
            std::vector<platform::WaitableI*> ends{job->GetEndEvent()};
            const int result = pump ? platform::MsgWaitForObjects(ends, platform::kInfinite)
                                    : platform::WaitForObjects(ends, platform::kInfinite);
            if (pump && result == 1 &&
                platform::DispatchNextMessage() == platform::PumpResult::kQuit) {
                pump = false;
            }
        }
    }
}

JobManagerI* CreateJobManager(const char* brokerPolicyId, uint32_t stopTimeoutMs) {
    return new JobManagerC(brokerPolicyId != nullptr ? brokerPolicyId : "", stopTimeoutMs);
}

void JobManagerC::AddObserver(JobObserverI* observer) {
    observers_.Add(observer);
}

void JobManagerC::RemoveObserver(JobObserverI* observer) {
    // An observer that is not in the set changes nothing, whoever is left.
    if (!observers_.Contains(observer)) {
        return;
    }
    if (observers_.GetCount() > 1) {
        observers_.Remove(observer);
        return;
    }
    // The last observer hears the jobs end (or be let go after the stop time-out) before it goes,
    // so that what it counts comes back to where it was.
    StopAll(true);
    observers_.Remove(observer);
    delete this;
}

DownloadJobI* JobManagerC::StartJob(const StartJobParamsC* params) {
    if (params == nullptr) {
        return nullptr;
    }
    auto job = std::make_unique<DownloadJobC>(this);
    if (!job->Start(*params)) {
        return nullptr;
    }
    DownloadJobC* started = job.get();
    {
        platform::MutexLockC lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    // Told before the job's thread runs, so that no event of the job comes before it.
    Broadcast([started](JobObserverI* observer) { observer->OnJobAdded(started); });
    started->Launch();
    return started;
}

bool JobManagerC::StopAll(bool wait) {
    for (DownloadJobC* job : GetJobs()) {
        job->Stop();
    }
    if (!wait) {
        return true;
    }
    WaitForJobs();
    for (DownloadJobC* job : GetJobs()) {
        job->Disconnect();
    }
    return true;
}

std::vector<DownloadJobC*> JobManagerC::GetJobs() {
    platform::MutexLockC lock(jobsMutex_);
    std::vector<DownloadJobC*> jobs;
    jobs.reserve(jobs_.size());
    for (const auto& job : jobs_) {
        jobs.push_back(job.get());
    }
    return jobs;
}

void JobManagerC::WaitForJobs() {
    const uint32_t start = platform::GetTickCount();
    bool pump = true;
    while (AnyJobActive()) {
        const uint32_t waited = platform::GetTickCount() - start;
        if (waited >= stopTimeoutMs_) {
            return;
        }
        std::vector<platform::WaitableI*> ends;
        for (DownloadJobC* job : GetJobs()) {
            if (job->GetState() != JobState::kFinished) {
                ends.push_back(job->GetEndEvent());
            }
        }
        const uint32_t left = stopTimeoutMs_ - waited;
        const int result =
            pump ? platform::MsgWaitForObjects(ends, left) : platform::WaitForObjects(ends, left);
        if (pump && result == static_cast<int>(ends.size()) &&
            platform::DispatchNextMessage() == platform::PumpResult::kQuit) {
            pump = false;
        }
    }
}

bool JobManagerC::AnyJobActive() {
    platform::MutexLockC lock(jobsMutex_);
    return std::any_of(jobs_.begin(), jobs_.end(),
                       [](const auto& job) { return job->GetState() != JobState::kFinished; });
}

}  // namespace manager
