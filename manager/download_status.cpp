#include "manager/download_status.h"

#include <mutex>

#include "engine/util/thread_records.h"
#include "manager/download_manager.h"
#include "platform/base/timers.h"

using engine::DownloadItemI;
using engine::GetThreadSlot;
using engine::ThreadRecordC;
using engine::ThreadRecordListC;

namespace manager {

namespace {

// The timer procedure finds the object of its thread through the thread's record; the mutex
// keeps a tick from using an object that is being destroyed.
std::mutex& StatusMutex() {
    static std::mutex mutex;
    return mutex;
}

// The mutex and the records go with the library that holds them: the plug-in library may be
// unloaded and loaded again.
ThreadRecordListC& StatusRecords() {
    static ThreadRecordListC list;
    return list;
}

void OnStatusTimer(platform::WindowHandle, uint32_t, uintptr_t, uint32_t) {
    std::lock_guard lock(StatusMutex());
    ThreadRecordC* record = GetThreadSlot(StatusRecords());
    if (record != nullptr && record->object != nullptr) {
        static_cast<DownloadStatusCommandC*>(record->object)->OnTimer();
    }
}

}  // namespace

DownloadStatusCommandC::DownloadStatusCommandC(StatusTextFn callback, void* context,
                                               uint32_t scrollIntervalMs)
    : callback_(callback), context_(context) {
    std::lock_guard lock(StatusMutex());
    if (ThreadRecordC* record = GetThreadSlot(StatusRecords())) {
        // A second command on the thread takes the record over; the first one's timer goes, so
        // that no timer outlives its command (and the library that holds its procedure).
        if (record->handle != 0) {
            platform::KillTimer(nullptr, record->handle);
        }
        record->object = this;
        record->handle = platform::SetTimer(nullptr, 0, scrollIntervalMs, OnStatusTimer);
    }
}

DownloadStatusCommandC::~DownloadStatusCommandC() {
    std::lock_guard lock(StatusMutex());
    ThreadRecordC* record = GetThreadSlot(StatusRecords());
    if (record != nullptr && record->object == this) {
        platform::KillTimer(nullptr, record->handle);
        record->object = nullptr;
        record->handle = 0;
    }
}

void DownloadStatusCommandC::OnItemBuffered(DownloadJobC*, DownloadItemI*) {
    ++buffered_;
    ShowCounts();
}

void DownloadStatusCommandC::OnItemDropped(DownloadJobC*, DownloadItemI*) {
    --buffered_;
    ShowCounts();
}

void DownloadStatusCommandC::OnItemFinished(DownloadJobC*, DownloadItemI*) {
    ++finished_;
    ShowCounts();
}

void DownloadStatusCommandC::Reset(bool scrolling) {
    scrolling_ = scrolling;
    lastShown_ = 0;
    buffered_ = 0;
    finished_ = 0;
}

void DownloadStatusCommandC::ShowStopping() {
    stopping_ = true;
    callback_("Stopping...", context_);
}

void DownloadStatusCommandC::ClearText() {
    stopping_ = false;
    callback_("", context_);
    buffered_ = 0;
    finished_ = 0;
}

void DownloadStatusCommandC::ShowCounts() {
    if (scrolling_ || stopping_) {
        return;
    }
    const std::string text =
        std::to_string(finished_.load()) + "/" + std::to_string(buffered_.load());
    callback_(text.c_str(), context_);
}

void DownloadStatusCommandC::OnTimer() {
    if (!scrolling_ || stopping_) {
        return;
    }
    const int32_t running = GetJobsInProgress();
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
