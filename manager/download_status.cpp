#include "manager/download_status.h"

#include "platform/base/messages.h"
#include "platform/base/timers.h"
#include "platform/ui/window.h"

using engine::DownloadItemI;

namespace manager {

namespace {

// The counts wait to be shown (posted by a job's thread).
constexpr uint32_t kShowCountsMessage = platform::WM_APP + 1;
constexpr uintptr_t kScrollTimer = 1;

// A window that shows nothing, of the calling thread.
platform::WindowHandle MakeHiddenWindow() {
    platform::WindowParamsC params;
    params.className = "Static";
    return platform::CreateWindow(params);
}

}  // namespace

DownloadStatusCommandC::DownloadStatusCommandC(StatusTextFn callback, void* context,
                                               JobCountFn countJobs, uint32_t scrollIntervalMs)
    : callback_(callback), context_(context), countJobs_(countJobs), window_(MakeHiddenWindow()) {
    if (window_ == nullptr) {
        return;
    }
    platform::SetWindowProc(
        window_,
        [this](platform::WindowHandle window, uint32_t message, uintptr_t wParam,
               intptr_t lParam) -> intptr_t {
            thread_.AssertCurrent();  // a window's messages come to its own thread
            return OnMessage(window, message, wParam, lParam);
        });
    platform::SetTimer(window_, kScrollTimer, scrollIntervalMs, nullptr);
}

// The window goes with its timer and the calls still posted to it.
DownloadStatusCommandC::~DownloadStatusCommandC() {
    if (window_ != nullptr) {
        platform::DestroyWindow(window_);
    }
}

intptr_t DownloadStatusCommandC::OnMessage(platform::WindowHandle window, uint32_t message,
                                           uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kShowCountsMessage:
            ShowWaitingCounts();
            return 0;
        case platform::WM_TIMER:
            // The changes told since the last posted call wait for the tick.
            postedThisTick_ = false;
            ShowWaitingCounts();
            OnTimer();
            return 0;
        default:
            return platform::DefWindowProc(window, message, wParam, lParam);
    }
}

void DownloadStatusCommandC::OnItemBuffered(DownloadJobC*, DownloadItemI*) {
    ++buffered_;
    CountsChanged();
}

void DownloadStatusCommandC::OnItemDropped(DownloadJobC*, DownloadItemI*) {
    --buffered_;
    CountsChanged();
}

void DownloadStatusCommandC::OnItemFinished(DownloadJobC*, DownloadItemI*) {
    ++finished_;
    CountsChanged();
}

void DownloadStatusCommandC::CountsChanged() {
    if (thread_.IsCurrentThread()) {
        ShowCounts();
        return;
    }
    // One call waiting is enough: it shows the counts as they are when it runs. A burst of
    // changes wakes the thread once per tick, not once per item: after the first call, the
    // timer shows what changed.
    showWaiting_ = true;
    if (!postedThisTick_.exchange(true) && window_ != nullptr) {
        platform::PostMessage(window_, kShowCountsMessage, 0, 0);
    }
}

void DownloadStatusCommandC::ShowWaitingCounts() {
    if (showWaiting_.exchange(false)) {
        ShowCounts();
    }
}

void DownloadStatusCommandC::Reset(bool scrolling) {
    thread_.AssertCurrent();
    showWaiting_ = false;  // what the jobs told before is not shown
    postedThisTick_ = false;
    scrolling_ = scrolling;
    lastShown_ = 0;
    buffered_ = 0;
    finished_ = 0;
}

void DownloadStatusCommandC::ShowStopping() {
    thread_.AssertCurrent();
    stopping_ = true;
    callback_("Stopping...", context_);
}

void DownloadStatusCommandC::ClearText() {
    thread_.AssertCurrent();
    showWaiting_ = false;  // what the jobs told before is not shown
    postedThisTick_ = false;
    stopping_ = false;
    callback_("", context_);
    buffered_ = 0;
    finished_ = 0;
}

void DownloadStatusCommandC::ShowCounts() {
    thread_.AssertCurrent();
    if (scrolling_ || stopping_) {
        return;
    }
    const std::string text =
        std::to_string(finished_.load()) + "/" + std::to_string(buffered_.load());
    callback_(text.c_str(), context_);
}

void DownloadStatusCommandC::OnTimer() {
    thread_.AssertCurrent();
    if (!scrolling_ || stopping_) {
        return;
    }
    const int32_t running = countJobs_();
    if (running == 0) {
        if (lastShown_ != 0) {
            callback_("", context_);
            lastShown_ = 0;
        }
        return;
    }
    if (running != lastShown_) {
        lastShown_ = running;
        const std::string sentence = running == 1
                                         ? std::string("1 download in progress...")
                                         : std::to_string(running) + " downloads in progress...";
        scrollText_ = sentence + "        " + sentence;
        // The text wraps at its own period, so that it never jumps, whatever the number.
        period_ = sentence.size() + 8;
    }
    if (offset_ >= period_) {
        offset_ = 0;
    }
    callback_(scrollText_.c_str() + offset_, context_);
    if (++offset_ >= period_) {
        offset_ = 0;
    }
}

}  // namespace manager
