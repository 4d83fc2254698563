#include "engine/util/folder_watcher.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/util/thread_records.h"
#include "platform/base/event.h"
#include "platform/base/reentrant_mutex.h"
#include "platform/base/thread.h"
#include "platform/base/timers.h"
#include "platform/base/wait.h"
#include "platform/shell/folder_change_notification.h"

namespace engine {

namespace {

class FolderWatcherC;

// The report timers of one thread, by timer id. A thread's record on the list below points to
// its map while the thread has a timer running, and to nothing otherwise.
using ReportTimersC = std::map<uintptr_t, FolderWatcherC*>;
ThreadRecordListC g_reportTimers;

void ReportFolderChanges(platform::WindowHandle window, uint32_t message, uintptr_t timerId,
                         uint32_t tickCount);

class FolderWatcherC final : public FolderWatcherI {
public:
    explicit FolderWatcherC(uint32_t reportIntervalMs);
    ~FolderWatcherC() override;
    FolderWatcherC(const FolderWatcherC&) = delete;
    FolderWatcherC& operator=(const FolderWatcherC&) = delete;

    uint32_t Add(const std::string& folder, FolderListenerI* listener) override;
    void Remove(uint32_t id) override;

    // Calls the listener of every watch that changed since the last report, in list order.
    void ReportChanges();

private:
    struct EntryC {
        uint32_t id = 0;
        std::string folder;
        FolderListenerI* listener = nullptr;
        // None when the folder cannot be watched, or its changes could no longer be read.
        std::unique_ptr<platform::FolderChangeNotificationC> notification;
        bool changed = false;
    };
    using EntryListC = std::vector<std::unique_ptr<EntryC>>;

    void RunThread();
    EntryListC::iterator FindEntry(uint32_t id) FM_REQUIRES(mutex_);
    bool StartReportTimer();
    void StopReportTimer();

    const uint32_t reportIntervalMs_;
    platform::ReentrantMutexC mutex_;
    EntryListC entries_ FM_GUARDED_BY(mutex_);
    // Watches that Remove took out of the list. Only the watcher thread closes their
    // notifications, between two waits, so it never waits on a closed one.
    EntryListC removed_ FM_GUARDED_BY(mutex_);
    uint32_t lastId_ FM_GUARDED_BY(mutex_) = 0;
    std::unique_ptr<platform::EventC> wake_;
    std::unique_ptr<platform::EventC> stop_;
    std::unique_ptr<platform::ThreadC> thread_;
    uintptr_t reportTimer_ = 0;  // used by the reporting thread alone
};

void ReportFolderChanges(platform::WindowHandle, uint32_t, uintptr_t timerId, uint32_t) {
    ThreadRecordC* record = GetThreadSlot(g_reportTimers);
    if (record == nullptr || record->object == nullptr) {
        return;
    }
    const auto& timers = *static_cast<ReportTimersC*>(record->object);
    const auto found = timers.find(timerId);
    if (found != timers.end()) {
        found->second->ReportChanges();
    }
}

FolderWatcherC::FolderWatcherC(uint32_t reportIntervalMs)
    : reportIntervalMs_(reportIntervalMs),
      wake_(platform::EventC::Create(platform::EventC::ResetMode::kAuto, false)),
      stop_(platform::EventC::Create(platform::EventC::ResetMode::kAuto, false)) {
    if (wake_ && stop_) {
        thread_ = platform::ThreadC::Start([this] { RunThread(); });
    }
}

FolderWatcherC::~FolderWatcherC() {
    StopReportTimer();
    if (thread_) {
        stop_->Set();
        thread_->Join();
    }
    // The entries and their notifications go with the members, now that the thread has ended.
}

uint32_t FolderWatcherC::Add(const std::string& folder, FolderListenerI* listener) {
    if (!thread_ || !StartReportTimer()) {
        return 0;
    }
    auto entry = std::make_unique<EntryC>();
    entry->folder = folder;
    entry->listener = listener;
    entry->notification = platform::FolderChangeNotificationC::Create(folder);
    platform::ReentrantLockC hold(mutex_);
    entry->id = ++lastId_;
    entries_.push_back(std::move(entry));
    wake_->Set();  // the thread waits for the new notification from its next round on
    return lastId_;
}

void FolderWatcherC::Remove(uint32_t id) {
    bool empty = false;
    {
        platform::ReentrantLockC hold(mutex_);
        const auto found = FindEntry(id);
        if (found != entries_.end()) {
            removed_.push_back(std::move(*found));
            entries_.erase(found);
            wake_->Set();
        }
        empty = entries_.empty();
    }
    if (empty) {
        StopReportTimer();
    }
}

void FolderWatcherC::ReportChanges() {
    std::vector<uint32_t> changed;
    {
        platform::ReentrantLockC hold(mutex_);
        for (const auto& entry : entries_) {
            if (entry->changed) {
                entry->changed = false;
                changed.push_back(entry->id);
            }
        }
    }
    // A listener may remove watches, so each one is looked up again before its call.
    for (const uint32_t id : changed) {
        FolderListenerI* listener = nullptr;
        std::string folder;
        {
            platform::ReentrantLockC hold(mutex_);
            const auto found = FindEntry(id);
            if (found == entries_.end()) {
                continue;
            }
            listener = (*found)->listener;
            folder = (*found)->folder;
        }
        if (listener != nullptr) {
            listener->OnFolderChanged(folder);
        }
    }
}

void FolderWatcherC::RunThread() {
    for (;;) {
        std::vector<platform::WaitableI*> objects{stop_.get(), wake_.get()};
        {
            platform::ReentrantLockC hold(mutex_);
            removed_.clear();
            for (const auto& entry : entries_) {
                if (entry->notification) {
                    objects.push_back(entry->notification.get());
                }
            }
        }
        const int signalled = platform::WaitForObjects(objects, platform::kInfinite);
        if (signalled == 0 || signalled == platform::kWaitFailed) {
            return;
        }
        platform::ReentrantLockC hold(mutex_);
        for (const auto& entry : entries_) {
            if (entry->notification && platform::WaitForObject(*entry->notification, 0)) {
                entry->changed = true;
                if (!entry->notification->FindNextChange()) {
                    // Changes that cannot be read would keep it signalled for ever.
                    entry->notification.reset();
                }
            }
        }
    }
}

FolderWatcherC::EntryListC::iterator FolderWatcherC::FindEntry(uint32_t id) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [id](const std::unique_ptr<EntryC>& entry) { return entry->id == id; });
}

bool FolderWatcherC::StartReportTimer() {
    if (reportTimer_ != 0) {
        return true;
    }
    ThreadRecordC* record = GetThreadSlot(g_reportTimers);
    if (record == nullptr) {
        return false;
    }
    const uintptr_t timer = platform::SetTimer(nullptr, 0, reportIntervalMs_, ReportFolderChanges);
    if (timer == 0) {
        return false;
    }
    if (record->object == nullptr) {
        record->object = new ReportTimersC;
    }
    (*static_cast<ReportTimersC*>(record->object))[timer] = this;
    reportTimer_ = timer;
    return true;
}

void FolderWatcherC::StopReportTimer() {
    if (reportTimer_ == 0) {
        return;
    }
    platform::KillTimer(nullptr, reportTimer_);
    ThreadRecordC* record = GetThreadSlot(g_reportTimers);
    if (record != nullptr && record->object != nullptr) {
        auto* timers = static_cast<ReportTimersC*>(record->object);
        timers->erase(reportTimer_);
        if (timers->empty()) {
            delete timers;
            record->object = nullptr;
        }
    }
    reportTimer_ = 0;
}

}  // namespace

std::unique_ptr<FolderWatcherI> CreateFolderWatcher(uint32_t reportIntervalMs) {
    return std::make_unique<FolderWatcherC>(reportIntervalMs);
}

}  // namespace engine
