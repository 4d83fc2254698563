// The timer's callback finds its slideshow through the thread's record.
#include "controller/plugin/slideshow.h"

#include <algorithm>
#include <cstdio>

#include "controller/download_settings.h"
#include "controller/plugin/plugin_window.h"
#include "engine/util/thread_records.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"
#include "galleries/store/store_listener.h"
#include "galleries/view/slide_navigator.h"
#include "platform/base/timers.h"

using engine::GetThreadSlot;
using engine::ThreadRecordC;
using engine::ThreadRecordListC;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::NavigatorScope;
using galleries::NavigatorState;
using galleries::SlideNavigatorC;

namespace controller {

namespace {

// Each thread's slideshow: the show and the timer id.
ThreadRecordListC g_slideshowTimers;

// The timer has no window, so the callback ignores its arguments and reaches the show through this
// thread's record. Once KillTimer has cleared the record, a late tick does nothing.
void OnSlideshowTimer(platform::WindowHandle, uint32_t, uintptr_t, uint32_t) {
    const ThreadRecordC* record = GetThreadSlot(g_slideshowTimers);
    if (record != nullptr && record->object != nullptr) {
        static_cast<SlideshowC*>(record->object)->Tick();
    }
}

}  // namespace

SlideshowC::SlideshowC(PluginWindowI& window, SlideshowHostI& host)
    : window_(window), host_(host) {}

SlideshowC::~SlideshowC() {
    KillTimer();
}

void SlideshowC::Start() {
    thread_.AssertCurrent();
    // There is one timer per thread. A non-zero handle means a show of this thread already runs,
    // whether this one or another window's, so the call returns with nothing changed.
    ThreadRecordC* record = GetThreadSlot(g_slideshowTimers);
    if (record == nullptr || record->handle != 0) {
        return;
    }
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    SlideNavigatorC* navigator = window.navigator;
    if (navigator == nullptr) {
        return;
    }
    const DownloadSettingsC& settings = *window.settings;
    // A negative interval is clamped to 0 before the unsigned cast, so -500 gives a period of 0
    // rather than a huge one.
    const uintptr_t timer =
        platform::SetTimer(nullptr, 0, static_cast<uint32_t>(std::max(settings.slideIntervalMs, 0)),
                           &OnSlideshowTimer);
    // If the timer cannot be made, the show stays stopped and neither the record nor the navigator
    // is touched.
    if (timer == 0) {
        return;
    }
    // The record is filled only after the timer exists, because both the callback and KillTimer
    // find this show through it.
    record->object = this;
    record->handle = timer;
    running_ = true;

    // Following a download wins over the gallery settings: the navigator stops at the ends and
    // follows the stored files.
    if (host_.IsFollowingDownload()) {
        navigator->SetScope(NavigatorScope::kStop);
        navigator->SetState(NavigatorState::kFollowing);
    } else if (settings.slideAllGalleries) {
        navigator->SetScope(settings.slideRestart ? NavigatorScope::kWrapStore
                                                  : NavigatorScope::kNextGallery);
        navigator->SetState(NavigatorState::kNormal);
    } else {
        navigator->SetScope(settings.slideRestart ? NavigatorScope::kWrapGallery
                                                  : NavigatorScope::kStop);
        navigator->SetState(NavigatorState::kNormal);
    }
    // On the last file the show starts again at the gallery's first file.
    int32_t position = 0;
    int32_t count = 0;
    navigator->GetPosition(&position, &count);
    if (GalleryFileC* file = navigator->GetFile()) {
        // Position 1 of 1 is left alone. At 7 of 7 the navigator is set back to the file's
        // gallery; at 3 of 7 it stays on the file.
        if (position > 1 && position == count) {
            navigator->SetGallery(file->GetGallery());
        }
    } else if (GalleryC* gallery = navigator->GetGallery()) {
        navigator->SetGallery(gallery);
    }
    window_.UpdateCommands(true);
}

void SlideshowC::Stop() {
    thread_.AssertCurrent();
    // Stopping a stopped show does nothing, so callers may stop without checking first.
    if (!running_) {
        return;
    }
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    if (window.store != nullptr) {
        // The download target's stored files are cleared whether or not this show followed a
        // download.
        window.store->GetDownloadTarget()->ClearStoredFiles();
    }
    if (SlideNavigatorC* navigator = window.navigator) {
        // Start's scope and state are undone here, but the navigator's current file is kept.
        navigator->SetScope(NavigatorScope::kStop);
        navigator->SetState(NavigatorState::kNormal);
    }
    KillTimer();
    running_ = false;
    window_.UpdateCommands(false);
}

void SlideshowC::KillTimer() {
    // Another window's show on this thread goes on.
    ThreadRecordC* record = GetThreadSlot(g_slideshowTimers);
    // The object check keeps a stopped show, or its destructor, from killing another show's timer.
    // The handle check makes a second call do nothing.
    if (record != nullptr && record->handle != 0 && record->object == this) {
        platform::KillTimer(nullptr, record->handle);
        record->object = nullptr;
        record->handle = 0;
    }
}

void SlideshowC::Tick() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    SlideNavigatorC* navigator = window.navigator;
    // When Next fails, the scope that Start set has no file past the current one.
    if (navigator != nullptr && navigator->Next(false)) {
        host_.ShowCurrentFile();
        window_.UpdateCommands(true);
        return;
    }
    if (host_.IsFollowingDownload()) {
        return;  // the download's next file comes
    }
    // At the end of a show that follows no download, Stop resets the navigator and gives the timer
    // back.
    Stop();
    window_.UpdateCommands(false);
}

std::string SlideshowC::GetPositionText() const {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    int32_t position = 0;
    int32_t count = 0;
    if (SlideNavigatorC* navigator = window.navigator) {
        navigator->GetPosition(&position, &count);
    }
    char buffer[32];
    // Position 3 of count 7 gives "3/7", and 0 of 7 gives "X/7". No navigator or a count of 0
    // gives empty text. The 32-byte buffer holds two 32-bit numbers and the slash.
    if (position > 0 && count > 0) {
        std::snprintf(buffer, sizeof buffer, "%d/%d", position, count);
        return buffer;
    }
    if (position == 0 && count > 0) {
        std::snprintf(buffer, sizeof buffer, "X/%d", count);
        return buffer;
    }
    return {};
}

}  // namespace controller
