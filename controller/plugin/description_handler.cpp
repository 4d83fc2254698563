// Gallery description files shown in the browser. A description's style sheet sends a browser
// without the toolbar on to the maker's page; here that step is taken over: a recorded download
// goes to its start page and starts again once it has loaded, a file list is fetched at once,
// and a gallery's own description opens the gallery in the view. Also the Go To Gallery dialog
// that the keyboard opens.
#include <utility>

#include "controller/dlg_go_to_gallery.h"
#include "controller/modal_ui_scope.h"
#include "controller/plugin/download_command_set.h"
#include "engine/url_helpers.h"
#include "galleries/description_document.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "galleries/gallery_store.h"
#include "galleries/slide_navigator.h"
#include "galleries/view_pages.h"
#include "platform/base/module.h"
#include "platform/browser/travel_log.h"
#include "platform/ui/dialog_messages.h"

namespace {

constexpr char kBlankPage[] = "about:blank";

bool IsWebAddress(const std::string& address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

bool DownloadCommandSetC::OnXmlDocumentComplete(const std::string& address) {
    const size_t dot = address.rfind('.');
    if (dot == std::string::npos || address.compare(dot + 1, std::string::npos, "xml") != 0) {
        return false;
    }
    shownDescription_ = browser_ ? OpenGdfDocument(browser_.Get()) : nullptr;
    // What the web hands in starts nothing before the user has seen the settings.
    descriptionFromWeb_ = IsWebAddress(address);
    descriptionLed_ = false;
    descriptionTarget_.clear();
    return shownDescription_ != nullptr;
}

bool DownloadCommandSetC::OnDescriptionPage(const std::string& address, bool* cancel) {
    if (!shownDescription_ || !IsNoToolbarPage(address)) {
        return false;
    }
    descriptionLed_ = true;
    const std::string type = shownDescription_->GetTypeText();
    if (type == "download") {
        *cancel = false;  // the browser's own step gives way to the start page
        DownloadRecordC* record = shownDescription_->GetDownload(0);
        if (record == nullptr) {
            return true;
        }
        const char* startPage = record->GetStartPage();
        const std::string target =
            startPage == nullptr || *startPage == '\0' ? kBlankPage : startPage;
        // Only a web page is visited on a description's word.
        if (target != kBlankPage && !IsWebAddress(target)) {
            shownDescription_.reset();
            return true;
        }
        descriptionTarget_ = target;
        browser_->Navigate2(target, 0, {});
        return true;
    }
    *cancel = true;
    if (type == "filelist") {
        if (StartPageDownload(descriptionFromWeb_, shownDescription_.get()) &&
            settings_->slideWhileDownloading) {
            StartSlideshow();
        }
        return true;
    }
    // The view page shows the gallery once it has loaded (the follow-up).
    WriteViewPages(platform::GetModuleHandleFromAddress(&kBlankPage), dataFolder_);
    browser_->Navigate2(dataFolder_ + "/" + kViewPageName, 0, {});
    return true;
}

bool DownloadCommandSetC::OnDescriptionFollowUp(const std::string& address) {
    if (!shownDescription_) {
        return false;
    }
    std::unique_ptr<GalleryC> shown = std::move(shownDescription_);
    const std::string target = std::move(descriptionTarget_);
    descriptionTarget_.clear();
    // Only the page that the description led the browser to is acted on: a browser that went
    // elsewhere on its own shows that page as any other.
    const bool led = std::exchange(descriptionLed_, false);
    const std::string type = shown->GetTypeText();
    if (!led || (!target.empty() && address != target) ||
        (type != "download" && type != "filelist" &&
         !IsSameUrl(dataFolder_.c_str(), kViewPageName, address.c_str()))) {
        return false;
    }
    if (type == "download") {
        if (!target.empty() && StartPageDownload(descriptionFromWeb_, shown.get()) &&
            settings_->slideWhileDownloading) {
            StartSlideshow();
        }
    } else if (type != "filelist") {
        SlideNavigatorC* navigator = GetNavigator();
        if (navigator != nullptr && !navigator->GoToGallery(shown->GetFolderPath())) {
            navigator->SetTemporaryGallery(std::move(shown));
        }
        UpdateCommands(true);
        ShowGalleryView();
    }
    RemovePreviousTravelEntry();
    return true;
}

void DownloadCommandSetC::RemovePreviousTravelEntry() {
    platform::TravelLogC* log = nullptr;
    if (!browser_ || platform::Failed(browser_->GetTravelLog(&log)) || log == nullptr) {
        return;
    }
    platform::TravelEntryC entry;
    if (log->GetRelativeEntry(-1, &entry)) {
        log->RemoveEntry(entry.id);
    }
}

void DownloadCommandSetC::GoToGalleryDialog() {
    if (!galleryStore_) {
        return;
    }
    const controller::ModalUiScope scope(frame_, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    controller::DlgGoToGalleryC dialog(galleryStore_.get(), frame_);
    if (dialog.DoModal() != platform::IDOK) {
        return;
    }
    SlideNavigatorC* navigator = GetNavigator();
    if (navigator == nullptr) {
        return;
    }
    navigator->SetGallery(galleryStore_->FindGallery(dialog.galleryName));
    navigator->Next(false);
    ShowGalleryView();
    UpdateCommands(false);
}
