#include "controller/plugin/description_handler.h"

#include <strings.h>

#include <cstring>
#include <utility>

#include "controller/plugin/plugin_window.h"
#include "engine/util/local_address.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/download_record.h"
#include "galleries/view/description_document.h"
#include "galleries/view/slide_navigator.h"
#include "galleries/view/view_pages.h"
#include "platform/base/module.h"
#include "platform/browser/travel_log.h"
#include "platform/browser/web_browser_interface.h"

using engine::IsSameUrl;
using galleries::DownloadRecordC;
using galleries::GalleryC;
using galleries::IsNoToolbarPage;
using galleries::kViewPageName;
using galleries::OpenGdfDocument;
using galleries::SlideNavigatorC;
using galleries::WriteViewPages;

namespace controller {

namespace {

constexpr char kBlankPage[] = "about:blank";

// Schemes are compared without regard to case, as the browser loads them.
bool HasScheme(const std::string& address, const char* scheme) {
    return strncasecmp(address.c_str(), scheme, std::strlen(scheme)) == 0;
}

bool IsWebAddress(const std::string& address) {
    return HasScheme(address, "http://") || HasScheme(address, "https://");
}

// The shown description's type text. Its gallery belongs to no store: the mutex is its own.
std::string GetTypeTextOf(const GalleryC& shown) {
    platform::ReentrantLockC lock(shown.GetMutex());
    return shown.GetTypeText();
}

}  // namespace

DescriptionHandlerC::DescriptionHandlerC(PluginWindowI& window, DescriptionHostI& host)
    : window_(window), host_(host) {}

DescriptionHandlerC::~DescriptionHandlerC() = default;

bool DescriptionHandlerC::OnXmlDocumentComplete(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    const size_t dot = address.rfind('.');
    if (dot == std::string::npos || address.compare(dot + 1, std::string::npos, "xml") != 0) {
        return false;
    }
    platform::WebBrowserI* browser = window.browser;
    shown_ = browser != nullptr ? OpenGdfDocument(browser) : nullptr;
    // What the web hands in starts nothing before the user has seen the settings: only a
    // description file of this machine starts at once.
    fromWeb_ = !HasScheme(address, "file:");
    led_ = false;
    target_.clear();
    return shown_ != nullptr;
}

bool DescriptionHandlerC::OnDescriptionPage(const std::string& address, bool* cancel) {
    thread_.AssertCurrent();
    if (!shown_ || !IsNoToolbarPage(address)) {
        return false;
    }
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    led_ = true;
    const std::string type = GetTypeTextOf(*shown_);
    if (type == "download") {
        *cancel = false;  // the browser's own step gives way to the start page
        std::string target;
        {
            platform::ReentrantLockC lock(shown_->GetMutex());
            const DownloadRecordC* record = shown_->GetDownload(0);
            if (record == nullptr) {
                return true;
            }
            const char* startPage = record->GetStartPage();
            target = startPage == nullptr || *startPage == '\0' ? kBlankPage : startPage;
        }
        // Only a web page is visited on a description's word.
        if (target != kBlankPage && !IsWebAddress(target)) {
            shown_.reset();
            return true;
        }
        target_ = target;
        window.browser->Navigate2(target, 0, {});
        return true;
    }
    *cancel = true;
    if (type == "filelist") {
        host_.StartDescriptionDownload(fromWeb_, shown_.get());
        return true;
    }
    // The view page shows the gallery once it has loaded (the follow-up).
    WriteViewPages(platform::GetModuleHandleFromAddress(&kBlankPage), window.dataFolder);
    window.browser->Navigate2(window.dataFolder + "/" + kViewPageName, 0, {});
    return true;
}

bool DescriptionHandlerC::OnDescriptionFollowUp(const std::string& address) {
    thread_.AssertCurrent();
    if (!shown_) {
        return false;
    }
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    std::unique_ptr<GalleryC> shown = std::move(shown_);
    const std::string target = std::move(target_);
    target_.clear();
    // Only the page that the description led the browser to is acted on: a browser that went
    // elsewhere on its own shows that page as any other.
    const bool led = std::exchange(led_, false);
    const std::string type = GetTypeTextOf(*shown);
    if (!led || (!target.empty() && address != target) ||
        (type != "download" && type != "filelist" &&
         !IsSameUrl(window.dataFolder.c_str(), kViewPageName, address.c_str()))) {
        return false;
    }
    if (type == "download") {
        if (!target.empty()) {
            host_.StartDescriptionDownload(fromWeb_, shown.get());
        }
    } else if (type != "filelist") {
        SlideNavigatorC* navigator = window.navigator;
        std::string folder;
        {
            platform::ReentrantLockC lock(shown->GetMutex());
            folder = shown->GetFolderPath();
        }
        if (navigator != nullptr && !navigator->GoToGallery(folder)) {
            navigator->SetTemporaryGallery(std::move(shown));
        }
        window_.UpdateCommands(true);
        host_.ShowCurrentFile();
    }
    RemovePreviousTravelEntry();
    return true;
}

void DescriptionHandlerC::RemovePreviousTravelEntry() {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    platform::WebBrowserI* browser = window.browser;
    platform::TravelLogC* log = nullptr;
    if (browser == nullptr || platform::Failed(browser->GetTravelLog(&log)) || log == nullptr) {
        return;
    }
    platform::TravelEntryC entry;
    if (log->GetRelativeEntry(-1, &entry)) {
        log->RemoveEntry(entry.id);
    }
}

}  // namespace controller
