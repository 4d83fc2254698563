// The download manager: one per process, shared by the controllers of every browser window. It
// owns the download model and the global mutex that guards it, the connection semaphore that
// limits the HTTP connections of every crawl of the process, the pause and resume of all
// downloads, a job manager of its own for Retry, and the thread of the Download Manager window.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "manager/download_job.h"
#include "manager/download_manager_values.h"
#include "manager/download_model.h"
#include "manager/download_model_observer.h"
#include "platform/base/event.h"
#include "platform/base/mutex.h"
#include "platform/base/reentrant_mutex.h"
#include "platform/base/semaphore.h"
#include "platform/base/thread.h"
#include "platform/base/window_handle.h"

namespace manager {

class DownloadJobC;
class JobManagerI;

enum class PauseState : int32_t {
    kRunning = 0,
    kPausing = 1,
    kPausedReached = 2,
    kPausedShown = 3,
};

// The waits of the manager, as parameters so that tests need not wait for them.
struct DownloadManagerTimingC {
    uint32_t pollMs = 10;       // the window thread's message and mutex waits
    uint32_t lendStepMs = 100;  // a lending job's sleep while a pause collects units
};

class DownloadManagerC final : public DownloadModelOwnerI {
public:
    static constexpr int32_t kSemaphoreUnits = 100;
    static constexpr int32_t kDefaultConnections = 8;

    DownloadManagerC(const std::string& name, DownloadManagerTimingC timing);
    ~DownloadManagerC();
    DownloadManagerC(const DownloadManagerC&) = delete;
    DownloadManagerC& operator=(const DownloadManagerC&) = delete;

    // Changes the model under the global mutex (waited for without handling messages) and marks
    // it changed unless told otherwise.
    void ChangeModel(const std::function<void(DownloadModelC&)>& change,
                     bool markChanged = true) override FM_EXCLUDES(globalMutex_);
    // The global mutex, taken in steps of the poll interval while the calling thread's messages
    // are handled between them.
    void LockPumping() FM_ACQUIRE(globalMutex_);
    void Unlock() FM_RELEASE(globalMutex_) { globalMutex_.Unlock(); }
    platform::TimedReentrantMutexC& GetMutex() FM_RETURN_CAPABILITY(globalMutex_) {
        return globalMutex_;
    }
    // Tells the analysis that the calling thread holds the global mutex where it cannot see so
    // (a callback that the manager runs under it).
    void AssertHeld() const FM_ASSERT_CAPABILITY(globalMutex_) { globalMutex_.AssertHeld(); }
    DownloadModelC& GetModel() FM_REQUIRES(globalMutex_) { return model_; }
    bool TakeChanged() { return changed_.exchange(false); }
    void MarkChanged() { changed_ = true; }

    void CountJob(int32_t delta) override { jobsInProgress_ += delta; }
    int32_t GetJobsInProgress() const { return jobsInProgress_.load(); }

    void Attach(JobManagerI* jobManager) FM_EXCLUDES(globalMutex_);
    void Detach(JobManagerI* jobManager) FM_EXCLUDES(globalMutex_);
    JobManagerI* GetRetryJobManager() const { return retryJobManager_; }
    // Under the global mutex: every attached job manager stops its jobs without waiting.
    void StopAllJobs() FM_REQUIRES(globalMutex_);
    // Under the global mutex: the job that has the item acts on it on its own thread.
    void RequestItemAction(int32_t itemId, ItemActionC action) FM_REQUIRES(globalMutex_);

    // Units in circulation: above the number now, the difference is released; below it, units
    // are taken one at a time. While a pause is on, the change waits for the resume.
    void SetConnectionCount(int32_t count) FM_EXCLUDES(countMutex_);
    int32_t GetConnectionsInCirculation() const { return inCirculation_.load(); }
    // Every running job takes the connection settings again, then "ConnectionsTotal" of the
    // product key (when above 0) becomes the number in circulation.
    void ApplyConnectionSettings() FM_EXCLUDES(globalMutex_);
    platform::SemaphoreC* GetSemaphore() { return semaphore_.get(); }

    // Under the global mutex. Pause starts collecting every unit in circulation; Resume (only
    // from a shown pause) gives them back.
    bool IsPauseAllowed() const { return pauseState_.load() != PauseState::kPausing; }
    bool Pause() FM_REQUIRES(globalMutex_);
    bool Resume() FM_REQUIRES(globalMutex_);
    PauseState GetPauseState() const { return pauseState_.load(); }
    bool IsCollectingConnections() const override {
        return pauseState_.load() == PauseState::kPausing;
    }
    // A job's active transfers lend their units to a collecting pause and wait, on the job's
    // thread, until the pause ends or the job is stopped.
    void LendConnections(DownloadJobC* job, int32_t count) override FM_EXCLUDES(globalMutex_);

    // The window thread: started once (under the global mutex), it makes the Download Manager
    // window, which is that thread's alone, and its loop handles messages and polls the model; a
    // later call shows the window again, restored when it is minimised, and brings it to the
    // front.
    void ShowWindow() FM_EXCLUDES(globalMutex_);
    // The Download Manager window while it exists; none otherwise.
    platform::WindowHandle GetWindow() const { return window_.load(); }
    // The model's part of a poll of the window thread, which then brings the window up to date:
    // a reached pause is shown. True when this call showed it.
    bool Poll() FM_REQUIRES(globalMutex_);

    // Zeroes every counter but links in buffer.
    void ResetStatistics() FM_EXCLUDES(globalMutex_);

private:
    void RunPause() FM_EXCLUDES(globalMutex_);
    void RunWindowThread() FM_EXCLUDES(globalMutex_);
    void ApplyCount(int32_t count) FM_REQUIRES(countMutex_);

    const DownloadManagerTimingC timing_;
    platform::TimedReentrantMutexC globalMutex_;
    DownloadModelC model_ FM_GUARDED_BY(globalMutex_);
    std::map<JobManagerI*, std::unique_ptr<DownloadModelObserverC>> observers_
        FM_GUARDED_BY(globalMutex_);
    std::atomic<bool> changed_{false};
    std::atomic<int32_t> jobsInProgress_{0};
    const std::unique_ptr<platform::SemaphoreC> semaphore_;
    std::atomic<PauseState> pauseState_{PauseState::kRunning};
    std::atomic<int32_t> inCirculation_{kSemaphoreUnits};
    platform::MutexC countMutex_;  // connection-count changes
    // A count saved during a pause, applied at resume.
    int32_t pendingCount_ FM_GUARDED_BY(countMutex_) = 0;
    int32_t owedUnits_ FM_GUARDED_BY(globalMutex_) = 0;  // lent by jobs stopped during a pause
    // Made by Pause, which waits for the one before; the destructor waits for the last one.
    std::unique_ptr<platform::ThreadC> pauseThread_ FM_GUARDED_BY(globalMutex_);
    const std::unique_ptr<platform::EventC> pauseCancel_;
    JobManagerI* const retryJobManager_;
    const std::unique_ptr<platform::EventC> closeEvent_;
    // Made by the first ShowWindow; the destructor waits for it.
    std::unique_ptr<platform::ThreadC> windowThread_ FM_GUARDED_BY(globalMutex_);
    // What ShowWindow and the window thread tell each other.
    std::atomic<bool> bringToFront_{false};
    std::atomic<platform::WindowHandle> window_{nullptr};
};

// The process-wide functions of the controllers (with the values of download_manager_values.h).
// The first CreateDownloadManager makes the manager, the last ReleaseDownloadManager deletes it;
// the two are safe from any thread.
void CreateDownloadManager(const char* name, DownloadManagerTimingC timing = {});
void ReleaseDownloadManager();
DownloadManagerC* GetDownloadManager();
void ShowDownloadManager();
void AttachJobManager(JobManagerI* jobManager);
void DetachJobManager(JobManagerI* jobManager);
int32_t GetJobsInProgress();
int32_t GetDefaultConnectionsTotal();
// The window when it exists and stays on top; none otherwise.
platform::WindowHandle GetDownloadManagerWindow();
void ResetDownloadStatistics();

}  // namespace manager
