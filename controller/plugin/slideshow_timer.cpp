// The slideshow: a timer of the browser window's thread that steps the navigator through the
// files and shows each one. The timer's callback finds its controller through the thread's
// record.
#include <algorithm>

#include "controller/plugin/download_command_set.h"
#include "engine/thread_records.h"
#include "galleries/gallery_file.h"
#include "galleries/gallery_store.h"
#include "galleries/slide_navigator.h"
#include "galleries/store_listener.h"
#include "platform/base/timers.h"

namespace {

// Each thread's slideshow: the controller and the timer id.
ThreadRecordListC g_slideshowTimers;

void OnSlideshowTimer(platform::WindowHandle, uint32_t, uintptr_t, uint32_t) {
    const ThreadRecordC* record = GetThreadSlot(g_slideshowTimers);
    if (record != nullptr && record->object != nullptr) {
        static_cast<DownloadCommandSetC*>(record->object)->SlideshowTick();
    }
}

// Navigator scopes: stop at the ends, wrap in the gallery, go on through the galleries, and
// wrap around the galleries.
constexpr int32_t kScopeStop = 0;
constexpr int32_t kScopeWrapGallery = 1;
constexpr int32_t kScopeAllGalleries = 2;
constexpr int32_t kScopeWrapAll = 3;

}  // namespace

void DownloadCommandSetC::StartSlideshow() {
    ThreadRecordC* record = GetThreadSlot(g_slideshowTimers);
    if (record == nullptr || record->handle != 0) {
        return;
    }
    SlideNavigatorC* navigator = GetNavigator();
    if (navigator == nullptr) {
        return;
    }
    const uintptr_t timer = platform::SetTimer(
        nullptr, 0, static_cast<uint32_t>(std::max(settings_->slideIntervalMs, 0)),
        &OnSlideshowTimer);
    if (timer == 0) {
        return;
    }
    record->object = this;
    record->handle = timer;
    slideshowRunning_ = true;

    if (downloading_ && settings_->slideWhileDownloading) {
        navigator->SetScope(kScopeStop);
        navigator->SetState(SlideNavigatorC::kStateFollowing);
    } else if (settings_->slideAllGalleries) {
        navigator->SetScope(settings_->slideRestart ? kScopeWrapAll : kScopeAllGalleries);
        navigator->SetState(SlideNavigatorC::kStateNormal);
    } else {
        navigator->SetScope(settings_->slideRestart ? kScopeWrapGallery : kScopeStop);
        navigator->SetState(SlideNavigatorC::kStateNormal);
    }
    // On the last file the show starts again at the gallery's first file.
    int32_t position = 0;
    int32_t count = 0;
    navigator->GetPosition(&position, &count);
    if (GalleryFileC* file = navigator->GetFile()) {
        if (position > 1 && position == count) {
            navigator->SetGallery(file->GetGallery());
        }
    } else if (GalleryC* gallery = navigator->GetGallery()) {
        navigator->SetGallery(gallery);
    }
    UpdateCommands(true);
}

void DownloadCommandSetC::StopSlideshow() {
    if (!slideshowRunning_) {
        return;
    }
    if (galleryStore_) {
        galleryStore_->GetDownloadTarget()->ClearStoredFiles();
    }
    if (SlideNavigatorC* navigator = GetNavigator()) {
        navigator->SetScope(kScopeStop);
        navigator->SetState(SlideNavigatorC::kStateNormal);
    }
    // Another controller's show on this thread goes on.
    ThreadRecordC* record = GetThreadSlot(g_slideshowTimers);
    if (record != nullptr && record->handle != 0 && record->object == this) {
        platform::KillTimer(nullptr, record->handle);
        record->object = nullptr;
        record->handle = 0;
    }
    slideshowRunning_ = false;
    UpdateCommands(false);
}

void DownloadCommandSetC::SlideshowTick() {
    SlideNavigatorC* navigator = GetNavigator();
    if (navigator != nullptr && navigator->Next(false)) {
        ShowGalleryView();
        UpdateCommands(true);
        return;
    }
    if (downloading_ && settings_->slideWhileDownloading) {
        return;  // the download's next file comes
    }
    Play(false);  // stops the slideshow
    UpdateCommands(false);
}
