#include "manager/download_manager.h"

#include <algorithm>

#include "engine/crawl/crawler.h"
#include "engine/util/registry_values.h"
#include "galleries/search/reg_timestamp.h"
#include "manager/connection_settings.h"
#include "manager/dlg_download_manager.h"
#include "manager/download_job.h"
#include "manager/download_model_observer.h"
#include "manager/job_manager.h"
#include "platform/base/messages.h"
#include "platform/base/reentrant_mutex.h"
#include "platform/base/wait.h"
#include "platform/ui/window_activation.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_messages.h"

using engine::RegReadDword;
using engine::SetConnectionSemaphore;
using galleries::UserRootKeyC;

namespace manager {

namespace {

struct ProcessValuesC {
    // The manager and its users. Recursive: making and deleting the manager handles messages,
    // whose handlers may ask for the manager.
    platform::ReentrantMutexC managerMutex;
    DownloadManagerC* manager FM_GUARDED_BY(managerMutex) = nullptr;
    int users FM_GUARDED_BY(managerMutex) = 0;
};

// An object of the library, not of the heap: the plug-in library that holds it is unloaded when
// its last browser window closes, after the last use of the manager has ended.
ProcessValuesC& Process() {
    static ProcessValuesC values;
    return values;
}

// Handles every message the calling thread has waiting; false when a quit request came (it is
// posted again for the thread's own loop).
bool DispatchWaiting() {
    for (;;) {
        switch (platform::DispatchNextMessage()) {
            case platform::PumpResult::kNone:
                return true;
            case platform::PumpResult::kQuit:
                return false;
            case platform::PumpResult::kDispatched:
                break;
        }
    }
}

}  // namespace

DownloadManagerC::DownloadManagerC(const std::string& name, DownloadManagerTimingC timing)
    : timing_(timing),
      semaphore_(platform::SemaphoreC::Create(kSemaphoreUnits, kSemaphoreUnits)),
      pauseCancel_(platform::EventC::Create(platform::EventC::ResetMode::kManual, false)),
      retryJobManager_(CreateJobManager(name.c_str())),
      closeEvent_(platform::EventC::Create(platform::EventC::ResetMode::kManual, false)) {
    SetConnectionSemaphore(semaphore_.get());
    const int64_t total = ReadConnectionSetting("ConnectionsTotal");
    SetConnectionCount(total > 0 ? static_cast<int32_t>(std::min<int64_t>(total, kSemaphoreUnits))
                                 : kDefaultConnections);
    observers_[retryJobManager_] = std::make_unique<DownloadModelObserverC>(this, retryJobManager_);
}

// No other thread uses the manager any more; its own threads end here.
DownloadManagerC::~DownloadManagerC() {
    switch (pauseState_.load()) {
        case PauseState::kPausing:
            // The pause thread gives back what it took; it is waited for below.
            pauseCancel_->Set();
            break;
        case PauseState::kPausedReached:
            pauseState_ = PauseState::kPausedShown;
            [[fallthrough]];
        case PauseState::kPausedShown: {
            platform::ReentrantLockC lock(globalMutex_);
            Resume();
            break;
        }
        case PauseState::kRunning:
            break;
    }
    if (pauseThread_) {
        pauseThread_->Join();
    }
    Detach(retryJobManager_);
    // The observers go without the global mutex: their job managers wait for their jobs.
    std::map<JobManagerI*, std::unique_ptr<DownloadModelObserverC>> left;
    {
        platform::ReentrantLockC lock(globalMutex_);
        left.swap(observers_);
        for (const auto& entry : left) {
            model_.FinishOwnerRecords(entry.second.get());
        }
    }
    left.clear();
    closeEvent_->Set();
    if (windowThread_) {
        windowThread_->Join();
    }
    SetConnectionSemaphore(nullptr);
}

void DownloadManagerC::ChangeModel(const std::function<void(DownloadModelC&)>& change,
                                   bool markChanged) {
    platform::ReentrantLockC lock(globalMutex_);
    change(model_);
    if (markChanged) {
        changed_ = true;
    }
}

void DownloadManagerC::LockPumping() {
    while (!globalMutex_.TryLockFor(std::chrono::milliseconds(timing_.pollMs))) {
        DispatchWaiting();
    }
}

void DownloadManagerC::Attach(JobManagerI* jobManager) {
    platform::ReentrantLockC lock(globalMutex_);
    if (jobManager != nullptr && observers_.count(jobManager) == 0) {
        observers_[jobManager] = std::make_unique<DownloadModelObserverC>(this, jobManager);
    }
}

void DownloadManagerC::Detach(JobManagerI* jobManager) {
    std::unique_ptr<DownloadModelObserverC> observer;
    {
        platform::ReentrantLockC lock(globalMutex_);
        if (pauseState_.load() == PauseState::kPausedShown) {
            Resume();
        }
        auto found = observers_.find(jobManager);
        if (found == observers_.end()) {
            return;
        }
        observer = std::move(found->second);
        observers_.erase(found);
        model_.FinishOwnerRecords(observer.get());
        changed_ = true;
    }
    // Removing the observer may end the job manager, which waits for its jobs: never under the
    // global mutex, which those jobs need.
    observer.reset();
}

void DownloadManagerC::SetConnectionCount(int32_t count) {
    count = std::clamp(count, 1, kSemaphoreUnits);
    platform::MutexLockC lock(countMutex_);
    if (pauseState_.load() != PauseState::kRunning) {
        pendingCount_ = count;  // the pause holds every unit: applied at resume
        return;
    }
    ApplyCount(count);
}

void DownloadManagerC::ApplyCount(int32_t count) {
    const int32_t now = inCirculation_.load();
    if (count > now) {
        semaphore_->Release(count - now);
        inCirculation_ = count;
        return;
    }
    for (int32_t held = now; held > count; --held) {
        platform::WaitForObjects({semaphore_.get()}, platform::kInfinite);
        inCirculation_ = held - 1;
    }
}

void DownloadManagerC::ApplyConnectionSettings() {
    std::vector<DownloadJobC*> running;
    {
        platform::ReentrantLockC lock(globalMutex_);
        running = model_.GetRunningJobs();
    }
    // Each job takes its own mutex: never inside the global mutex.
    for (DownloadJobC* job : running) {
        job->ApplyConnectionSettings();
    }
    const int64_t total = ReadConnectionSetting("ConnectionsTotal");
    if (total > 0) {
        SetConnectionCount(static_cast<int32_t>(std::min<int64_t>(total, kSemaphoreUnits)));
    }
}

bool DownloadManagerC::Pause() {
    if (pauseState_.load() != PauseState::kRunning) {
        return false;
    }
    if (pauseThread_) {
        pauseThread_->Join();
    }
    pauseCancel_->Reset();
    pauseState_ = PauseState::kPausing;
    model_.SetRecordsPausing();
    changed_ = true;
    pauseThread_ = platform::ThreadC::Start([this] { RunPause(); });
    return true;
}

void DownloadManagerC::RunPause() {
    int32_t taken = 0;
    while (taken < inCirculation_.load()) {
        const int result =
            platform::WaitForObjects({semaphore_.get(), pauseCancel_.get()}, platform::kInfinite);
        if (result != 0) {
            if (taken > 0) {
                semaphore_->Release(taken);
            }
            platform::ReentrantLockC lock(globalMutex_);
            pauseState_ = PauseState::kRunning;
            model_.SetRecordsRunning();
            changed_ = true;
            return;
        }
        ++taken;
        platform::ReentrantLockC lock(globalMutex_);
        model_.SetRecordsPausing();  // records that appeared meanwhile
    }
    pauseState_ = PauseState::kPausedReached;
}

bool DownloadManagerC::Resume() {
    if (pauseState_.load() != PauseState::kPausedShown) {
        return false;
    }
    platform::MutexLockC lock(countMutex_);
    // The pause thread holds every unit in circulation; units lent by jobs stopped while paused
    // are still in the semaphore. A count saved during the pause takes effect now.
    const int32_t target = pendingCount_ > 0 ? pendingCount_ : inCirculation_.load();
    pendingCount_ = 0;
    const int32_t release = target - owedUnits_;
    owedUnits_ = 0;
    if (release > 0) {
        semaphore_->Release(release);
    }
    inCirculation_ = target;
    pauseState_ = PauseState::kRunning;
    model_.SetRecordsRunning();
    changed_ = true;
    return true;
}

void DownloadManagerC::LendConnections(DownloadJobC* job, int32_t count) {
    // Told on the job's crawl thread, which the pause keeps here.
    job->GetCrawlThread().AssertCurrent();
    if (count <= 0 || pauseState_.load() != PauseState::kPausing) {
        return;
    }
    semaphore_->Release(count);
    platform::WaitableI* stop = job->GetStopEvent();
    while (pauseState_.load() != PauseState::kRunning) {
        // The window may ask for items to go while the pause holds this thread.
        job->ActOnRequests();
        if (platform::WaitForObjects({stop}, timing_.lendStepMs) == 0) {
            break;
        }
    }
    // What was asked just before the resume goes before the crawl schedules again: a link
    // deleted while paused is never requested.
    job->ActOnRequests();
    for (int32_t back = 0; back < count; ++back) {
        if (pauseState_.load() == PauseState::kRunning) {
            platform::WaitForObjects({semaphore_.get()}, platform::kInfinite);
            continue;
        }
        if (platform::WaitForObjects({semaphore_.get(), stop}, platform::kInfinite) == 0) {
            continue;
        }
        // Stopped while paused: the stopped transfers give their own units back, so the resume
        // keeps back what this job cannot take any more.
        platform::ReentrantLockC lock(globalMutex_);
        if (pauseState_.load() != PauseState::kRunning) {
            owedUnits_ += count - back;
            return;
        }
        platform::WaitForObjects({semaphore_.get()}, platform::kInfinite);
    }
}

void DownloadManagerC::ShowWindow() {
    // Two first calls at once start one window thread.
    platform::ReentrantLockC lock(globalMutex_);
    if (windowThread_) {
        bringToFront_ = true;
        return;
    }
    windowThread_ = platform::ThreadC::Start([this] { RunWindowThread(); });
}

void DownloadManagerC::RunWindowThread() {
    // The window is this thread's alone: other threads reach it through the model, under the
    // global mutex, and through the two atomics.
    DlgDownloadManagerC dialog(this);
    const bool created = dialog.Create();
    if (created) {
        window_ = dialog.GetWindow();
        platform::ShowWindow(dialog.GetWindow(), platform::SW_SHOW);
        platform::SetForegroundWindow(dialog.GetWindow());
        dialog.RestoreTab();
        const std::string keyPath = GetDownloadManagerRegistryKey();
        if (!keyPath.empty()) {
            const UserRootKeyC root;
            if (RegReadDword(root.Get(), keyPath, "AlwaysOnTop") != 0) {
                dialog.SetAlwaysOnTop(true, false);
            }
        }
    }
    for (;;) {
        if (bringToFront_.exchange(false) && created) {
            platform::ShowWindow(dialog.GetWindow(), platform::IsIconic(dialog.GetWindow())
                                                         ? platform::SW_RESTORE
                                                         : platform::SW_SHOW);
            platform::SetForegroundWindow(dialog.GetWindow());
        }
        DispatchWaiting();
        std::vector<platform::WaitableI*> objects{closeEvent_.get()};
        if (platform::MsgWaitForObjects(objects, timing_.pollMs) == 0) {
            break;
        }
        if (globalMutex_.TryLockFor(std::chrono::milliseconds(timing_.pollMs))) {
            const bool pauseShown = Poll();
            if (created) {
                dialog.Poll(pauseShown);
            }
            globalMutex_.Unlock();
        }
    }
    window_ = nullptr;
}

bool DownloadManagerC::Poll() {
    if (pauseState_.load() != PauseState::kPausedReached) {
        return false;
    }
    pauseState_ = PauseState::kPausedShown;
    model_.SetRecordsPaused();
    changed_ = true;
    return true;
}

void DownloadManagerC::StopAllJobs() {
    for (const auto& entry : observers_) {
        entry.first->StopAll(false);
    }
}

void DownloadManagerC::RequestItemAction(int32_t itemId, ItemActionC action) {
    for (DownloadJobC* job : model_.GetLiveJobs()) {
        job->RequestItemAction(itemId, action);
    }
}

void DownloadManagerC::ResetStatistics() {
    LockPumping();
    model_.GetStatistics().Reset();
    changed_ = true;
    Unlock();
}

void CreateDownloadManager(const char* name, DownloadManagerTimingC timing) {
    ProcessValuesC& process = Process();
    platform::ReentrantLockC lock(process.managerMutex);
    if (process.users++ == 0) {
        process.manager = new DownloadManagerC(name != nullptr ? name : "", timing);
    }
}

void ReleaseDownloadManager() {
    ProcessValuesC& process = Process();
    platform::ReentrantLockC lock(process.managerMutex);
    if (process.users == 0 || --process.users > 0) {
        return;
    }
    delete process.manager;
    process.manager = nullptr;
}

DownloadManagerC* GetDownloadManager() {
    ProcessValuesC& process = Process();
    platform::ReentrantLockC lock(process.managerMutex);
    return process.manager;
}

void ShowDownloadManager() {
    if (DownloadManagerC* manager = GetDownloadManager()) {
        manager->ShowWindow();
    }
}

void AttachJobManager(JobManagerI* jobManager) {
    if (DownloadManagerC* manager = GetDownloadManager()) {
        manager->Attach(jobManager);
    }
}

void DetachJobManager(JobManagerI* jobManager) {
    if (DownloadManagerC* manager = GetDownloadManager()) {
        manager->Detach(jobManager);
    }
}

int32_t GetJobsInProgress() {
    DownloadManagerC* manager = GetDownloadManager();
    return manager != nullptr ? manager->GetJobsInProgress() : 0;
}

int32_t GetDefaultConnectionsTotal() {
    return DownloadManagerC::kDefaultConnections;
}

platform::WindowHandle GetDownloadManagerWindow() {
    DownloadManagerC* manager = GetDownloadManager();
    const platform::WindowHandle window = manager != nullptr ? manager->GetWindow() : nullptr;
    if (window == nullptr || (platform::GetWindowExStyle(window) & platform::WS_EX_TOPMOST) == 0) {
        return nullptr;
    }
    return window;
}

void ResetDownloadStatistics() {
    if (DownloadManagerC* manager = GetDownloadManager()) {
        manager->ResetStatistics();
    }
}

}  // namespace manager
