// What the gallery view needs of the slideshow and the downloads, in their plain forms: the
// slideshow's state (without a timer that steps it), stopping this window's downloads and the
// message window's position text. Starting a download of the page and moving the band do
// nothing here.
#include <cstdio>

#include "controller/plugin/download_command_set.h"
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
