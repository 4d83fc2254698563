// The state of downloads as the text of the toolbar's message window. One object per browser
// window, observing that window's job manager. In counts mode it shows "finished/buffered" of
// this window's downloads; in scrolling mode, the number of downloads running in the whole
// process as a text that scrolls every 250 ms. Every text goes to a callback, on the thread of
// the browser window that made the object.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "manager/job_observer.h"
#include "platform/base/thread_checker.h"
#include "platform/base/window_handle.h"

namespace manager {

using StatusTextFn = void (*)(const char* text, void* context);
// The number of downloads running in the process.
using JobCountFn = int32_t (*)();

class DownloadStatusCommandC final : public JobObserverI {
public:
    static constexpr uint32_t kScrollIntervalMs = 250;

    // On the browser window's thread, which the object belongs to from then on: a hidden window
    // of that thread takes the counts that the jobs' threads hand over, and its timer makes the
    // text scroll while the thread takes messages. `countJobs` gives the scrolling number.
    DownloadStatusCommandC(StatusTextFn callback, void* context, JobCountFn countJobs,
                           uint32_t scrollIntervalMs = kScrollIntervalMs);
    // On the same thread.
    ~DownloadStatusCommandC() override;
    DownloadStatusCommandC(const DownloadStatusCommandC&) = delete;
    DownloadStatusCommandC& operator=(const DownloadStatusCommandC&) = delete;

    // Any thread (the jobs'): the counts change, and the object's thread shows them, at once
    // when it is the caller, else through one posted call for all the changes until it runs,
    // and at the latest at the next tick of its timer.
    void OnItemBuffered(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemDropped(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemFinished(DownloadJobC* job, engine::DownloadItemI* item) override;

    // The rest on the object's thread. Chooses the mode (scrolling when the flag is set) and
    // zeroes the counts.
    void Reset(bool scrolling);
    // "Stopping..." until ClearText; nothing else is shown meanwhile.
    void ShowStopping();
    // An empty text, and the counts start again.
    void ClearText();
    // One step of the scrolling text (the timer calls it).
    void OnTimer();
    void ShowCounts();

private:
    // Has the object's thread show the counts.
    void CountsChanged();
    // Shows the counts when a change waits to be shown.
    void ShowWaitingCounts() FM_REQUIRES(thread_);
    // What the hidden window does with the posted call and the timer.
    intptr_t OnMessage(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) FM_REQUIRES(thread_);

    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
    const StatusTextFn callback_ FM_GUARDED_BY(thread_);
    void* const context_ FM_GUARDED_BY(thread_);
    const JobCountFn countJobs_;
    // Made with the object and fixed: the jobs' threads post to it.
    const platform::WindowHandle window_;
    std::atomic<int32_t> buffered_{0};
    std::atomic<int32_t> finished_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> scrolling_{false};
    // Counts wait to be shown: a call is posted to the window, or was taken back by a reset.
    std::atomic<bool> showWaiting_{false};
    // A call was posted since the last tick of the timer: later changes wait for the tick.
    std::atomic<bool> postedThisTick_{false};
    std::string scrollText_ FM_GUARDED_BY(thread_);
    size_t period_ FM_GUARDED_BY(thread_) = 0;  // the length of one sentence with its blanks
    size_t offset_ FM_GUARDED_BY(thread_) = 0;
    int32_t lastShown_ FM_GUARDED_BY(thread_) = 0;
};

}  // namespace manager
