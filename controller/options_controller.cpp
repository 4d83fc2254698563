/*
 * Builds the options page set and turns the set's values into the shared download settings and
 * into calls on the target. CreateOptionsPageSet must come first: until it runs, the page calls do
 * nothing, and ApplyOptions with no set returns at once. OnOptionsNavigate hands page navigations
 * to the set and applies the options when the page changed them. StoreCrawlOptions goes the other
 * way, writing crawl options into a set and applying again when that set is the page set.
 */
#include "controller/options_controller.h"

#include "controller/download_options.h"
#include "controller/option_names.h"
#include "platform/browser/web_browser_interface.h"

using engine::CrawlOptionsC;

namespace controller {

OptionsControllerC::OptionsControllerC(DownloadSettingsC* settings, OptionsTargetI* target)
    : settings_(settings), target_(target) {
    // This reference is released in the destructor, so the settings live at least as long as this
    // controller.
    settings_->AddRef();
}

OptionsControllerC::~OptionsControllerC() {
    settings_->Release();
}

void OptionsControllerC::CreateOptionsPageSet(const std::string& modulePath,
                                              platform::WindowHandle frame) {
    modulePath_ = modulePath;
    options_ = CreateOptionSet(kProductKey, modulePath, "options.htm");
    AddDownloadOptions(options_.get(), frame);
}

void OptionsControllerC::OpenOptionsPage(platform::WebBrowserI* browser) {
    if (options_) {
        options_->OpenPage(browser, true);
    }
}

bool OptionsControllerC::OnOptionsNavigate(platform::WebBrowserI* browser,
                                           platform::WindowHandle frame,
                                           const std::string& address) {
    if (!options_) {
        return false;
    }
    // The folder is the module path up to its last slash or backslash. "C:\app\plug.dll" gives
    // "C:\app", and a path with neither separator gives an empty folder.
    const size_t slash = modulePath_.find_last_of("\\/");
    const std::string folder =
        slash == std::string::npos ? std::string() : modulePath_.substr(0, slash);
    bool changed = false;
    const bool handled = options_->OnNavigate(browser, frame, address, &changed, true, folder);
    if (handled) {
        target_->OnPresetsMayHaveChanged();
    }
    if (changed) {
        ApplyOptions(options_.get());
        target_->OnOptionsApplied();
    }
    return handled;
}

void OptionsControllerC::ApplyOptions(const OptionSetC* set) {
    if (set == nullptr) {
        set = options_.get();
    }
    if (set == nullptr) {
        return;
    }
    OptionsToCrawlOptions(*set, &settings_->crawlOptions);
    // An empty galleryFolder marks the first application, which skips the refresh.
    if (!settings_->galleryFolder.empty()) {
        target_->RefreshGalleries();
    }
    const std::string location = set->GetString(kOptionGalleryLocation);
    // On the first application the location is always announced, even an empty one. After that it
    // is announced only when it changes.
    if (settings_->galleryFolder.empty() || settings_->galleryFolder != location) {
        settings_->galleryFolder = location;
        target_->SetGalleryLocation(location);
    }
    settings_->showLinks = set->GetBool(kOptionShowLinks);
    settings_->selectGallery = set->GetBool(kOptionSelectGallery);
    settings_->maintainDirs = set->GetBool(kOptionMaintainDirs);
    // Seconds become milliseconds. 2.5 gives 2500 and 0.0005 gives 0.5, which becomes 1000; NaN
    // fails both comparisons and also gives 1000.
    const double intervalMs = set->GetDouble(kOptionSlideInterval) * 1000.0;
    // Below 1 ms (and beyond what an int holds) the interval is one second.
    settings_->slideIntervalMs =
        intervalMs >= 1.0 && intervalMs < 2147483648.0 ? static_cast<int32_t>(intervalMs) : 1000;
    settings_->slideAllGalleries = set->GetBool(kOptionSlideAllGalleries);
    settings_->slideRestart = set->GetBool(kOptionSlideRestart);
    settings_->slideWhileDownloading = set->GetBool(kOptionDownSlide);
    target_->SetKeyboardHook(set->GetBool(kOptionKeyboard));
    settings_->recycle = set->GetBool(kOptionRecycle);
    settings_->confirmDelete = set->GetBool(kOptionConfirmDelete);
    target_->ResetStatus(!settings_->slideWhileDownloading);
}

void OptionsControllerC::StoreCrawlOptions(OptionSetC* set, bool maintainDirs,
                                           const CrawlOptionsC& record) {
    if (set == nullptr) {
        set = options_.get();
    }
    if (set == nullptr) {
        return;
    }
    CrawlOptionsToOptions(record, maintainDirs, set);
    set->ReadPage(nullptr);
    // Only the page set drives the running settings; any other set just receives the record.
    if (set == options_.get()) {
        ApplyOptions(nullptr);
    }
}

}  // namespace controller
