// What the gallery view needs of the slideshow, the downloads and the gallery list, in their
// plain forms: the slideshow's state without its timer, stopping this window's downloads,
// rescanning the store and the message window's position text.
#include <cstdio>

#include "controller/plugin/download_command_set.h"
#include "galleries/gallery_store.h"
#include "galleries/slide_navigator.h"
#include "manager/job_manager.h"

void DownloadCommandSetC::StartSlideshow() {
    slideshowRunning_ = true;
    UpdateCommands(true);
}

void DownloadCommandSetC::StopSlideshow() {
    if (!slideshowRunning_) {
        return;
    }
    navigator_->SetScope(0);
    navigator_->SetState(SlideNavigatorC::kStateNormal);
    slideshowRunning_ = false;
    UpdateCommands(false);
}

void DownloadCommandSetC::PlaceBandOnOwnRow() {}

bool DownloadCommandSetC::StartPageDownload(bool, GalleryC*) {
    return false;
}

bool DownloadCommandSetC::StopDownloads(bool wait) {
    if (jobManager_ != nullptr) {
        jobManager_->StopAll(wait);
    }
    return true;
}

void DownloadCommandSetC::RescanGalleries() {
    if (!galleryStore_) {
        return;
    }
    galleryStore_->RefreshAll(true);
    UpdateMessageText();
    UpdateCommands(false);
}

void DownloadCommandSetC::RefreshGalleryList(bool refill) {
    galleryStore_->RefreshAll(false);
    if (refill) {
        RefillGalleryList();
    }
}

void DownloadCommandSetC::RefillGalleryList() {}

void DownloadCommandSetC::UpdateMessageText() {
    std::string text;
    switch (GetPlayState()) {
        case kPlayIdle:
        case kPlayStopDownload:
            return;  // the status command writes the downloads' text
        case kPlayDownloadPage:
            break;
        case kPlayStopSlideshow:
        case kPlayStartSlideshow: {
            int32_t position = 0;
            int32_t count = 0;
            navigator_->GetPosition(&position, &count);
            char buffer[32];
            if (position > 0 && count > 0) {
                std::snprintf(buffer, sizeof buffer, "%d/%d", position, count);
                text = buffer;
            } else if (count > 0) {
                std::snprintf(buffer, sizeof buffer, "X/%d", count);
                text = buffer;
            }
            break;
        }
    }
    SetCmdText(commands_[kMessageWindow], text.c_str());
}
