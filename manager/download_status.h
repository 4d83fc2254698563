// The state of downloads as the text of the toolbar's message window. One object per browser
// window, observing that window's job manager. In counts mode it shows "finished/buffered" of
// this window's downloads; in scrolling mode, the number of downloads running in the whole
// process as a text that scrolls every 250 ms. Every text goes to a callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "manager/job_observer.h"

namespace manager {

using StatusTextFn = void (*)(const char* text, void* context);

class DownloadStatusCommandC final : public JobObserverI {
public:
    static constexpr uint32_t kScrollIntervalMs = 250;

    // On the browser window's thread, whose timer makes the text scroll while it takes messages.
    DownloadStatusCommandC(StatusTextFn callback, void* context,
                           uint32_t scrollIntervalMs = kScrollIntervalMs);
    // On the same thread.
    ~DownloadStatusCommandC() override;
    DownloadStatusCommandC(const DownloadStatusCommandC&) = delete;
    DownloadStatusCommandC& operator=(const DownloadStatusCommandC&) = delete;

    // Job threads.
    void OnItemBuffered(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemDropped(DownloadJobC* job, engine::DownloadItemI* item) override;
    void OnItemFinished(DownloadJobC* job, engine::DownloadItemI* item) override;

    // Chooses the mode (scrolling when the flag is set) and zeroes the counts.
    void Reset(bool scrolling);
    // "Stopping..." until ClearText; nothing else is shown meanwhile.
    void ShowStopping();
    // An empty text, and the counts start again.
    void ClearText();
    // One step of the scrolling text (the timer calls it).
    void OnTimer();
    void ShowCounts();

private:
    StatusTextFn callback_;
    void* context_;
    std::atomic<int32_t> buffered_{0};
    std::atomic<int32_t> finished_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> scrolling_{false};
    // The browser thread's alone.
    std::string scrollText_;
    size_t period_ = 0;  // the length of one sentence with its blanks
    size_t offset_ = 0;
    int32_t lastShown_ = 0;
};

}  // namespace manager
