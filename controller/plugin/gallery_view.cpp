// The view pages, the gallery folder, the addresses through which files and galleries are
// opened (the view's "Play" link and the module's "open" address), the view settings and the
// gallery list. The toolbar's actions are in toolbar_actions.cpp.
#include "controller/plugin/gallery_view.h"

#include <strings.h>

#include "controller/download_options.h"
#include "controller/open_argument.h"
#include "controller/option_names.h"
#include "controller/plugin/gallery_list.h"
#include "controller/plugin/plugin_window.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "engine/util/registry_values.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/picture_view.h"
#include "galleries/view/slide_navigator.h"
#include "galleries/view/view_pages.h"
#include "platform/base/module.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/shell/shell_open.h"

using engine::IsSameUrl;
using engine::IsSameUrlPrefix;
using engine::NavigateAndWait;
using engine::RememberDword;
using engine::UrlToPath;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GalleryStoreI;
using galleries::kViewPageName;
using galleries::SlideNavigatorC;
using galleries::WriteViewPages;
using host::CommandC;

namespace controller {

namespace {

// A function-local static lies inside this module's image, so its address gives the handle of the
// module that holds this code.
platform::ModuleHandle OwnModule() {
    static int anchor;
    return platform::GetModuleHandleFromAddress(&anchor);
}

// Sets the flag for the life of the holder.
class FlagScopeC {
public:
    explicit FlagScopeC(bool* flag) : flag_(flag) { *flag_ = true; }
    // Always sets false on exit rather than restoring the earlier value.
    ~FlagScopeC() { *flag_ = false; }
    FlagScopeC(const FlagScopeC&) = delete;
    FlagScopeC& operator=(const FlagScopeC&) = delete;

private:
    bool* flag_;
};

}  // namespace

GalleryViewC::GalleryViewC(PluginWindowI& window, GalleryViewHostI& host)
    : window_(window), host_(host) {}

GalleryViewC::~GalleryViewC() = default;

void GalleryViewC::OpenGalleryList(CommandC* selectGallery) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // Replaces any earlier list. Refresh(false, false) fills it with no selection.
    galleryList_ = std::make_unique<GalleryListC>(window.navigator, window.store, selectGallery);
    galleryList_->Refresh(false, false);
}

void GalleryViewC::OnNavigate(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    const char* data = window.dataFolder.c_str();
    // Only these three pages in the data folder count as view pages.
    pageShown_ = IsSameUrl(data, "main.htm", address.c_str()) ||
                 IsSameUrl(data, "view.htm", address.c_str()) ||
                 IsSameUrl(data, "info.htm", address.c_str());
    folderShown_ = IsGalleryFolderUrl(address);
    if (!pageShown_) {
        // Leaving the view pages forgets which gallery should not prompt.
        noPromptGallery_.clear();
    }
}

void GalleryViewC::OnDocumentComplete(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // Skipped while ShowGalleryView is running, since its own navigation ends here too and would
    // show the picture a second time.
    if (IsSameUrl(window.dataFolder.c_str(), kViewPageName, address.c_str()) && !showingView_) {
        GalleryFileC* file = window.navigator->GetFile();
        // If the picture cannot be shown, the whole view is shown again.
        if (file != nullptr && !window.pictureView->ShowPicture(window.browser, file)) {
            ShowGalleryView();
        }
    }
}

bool GalleryViewC::IsGalleryFolderUrl(const std::string& address) const {
    const std::string folder = GetCurrentGalleryFolder();
    if (folder.empty()) {
        return false;
    }
    const std::string path = UrlToPath(address.c_str());
    // The path comparison ignores case, and an address that gives no path is never the folder.
    return !path.empty() && strcasecmp(path.c_str(), folder.c_str()) == 0;
}

std::string GalleryViewC::GetCurrentGalleryFolder() const {
    return galleryList_ ? galleryList_->GetCurrentFolder() : std::string();
}

void GalleryViewC::ShowGalleryView() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    if (window.browser == nullptr) {
        return;
    }
    // Kept set through both waits below so that OnDocumentComplete leaves these navigations alone.
    const FlagScopeC guard(&showingView_);
    if (!pageShown_) {
        // A page that cannot be written is not fatal: the browser shows what there is.
        WriteViewPages(OwnModule(), window.dataFolder);
        // Set before navigating so that a nested call does not write the pages again.
        pageShown_ = true;
        NavigateAndWait(window.browser, window.dataFolder, kViewPageName);
    }
    if (GalleryFileC* file = window.navigator->GetFile()) {
        window.pictureView->ShowPicture(window.browser, file);
    } else {
        // Without a current file the view page itself is loaded, even if it was just loaded above.
        NavigateAndWait(window.browser, window.dataFolder, kViewPageName);
    }
    RefillGalleryList();
    host_.UpdateMessageText();
}

bool GalleryViewC::OpenFileFromPlayLink(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    if (!window.pictureView->IsPlayLink(address)) {
        return false;
    }
    const GalleryFileC* file = window.navigator->GetFile();
    // Only files that are not pictures are opened by the shell. A play link is taken (true) even
    // when nothing is opened.
    if (file != nullptr && !file->IsPicture()) {
        platform::ShellOpen(file->GetPath());
    }
    return true;
}

bool GalleryViewC::OpenFromAddress(const std::string& address) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    if (!IsSameUrlPrefix(window.modulePath.c_str(), "open", address.c_str(), nullptr)) {
        return false;
    }
    const std::string argument = GetOpenArgument(address);
    if (argument.empty()) {
        return false;
    }
    // Rescanned first so that galleries that other windows or programs added can be found.
    RescanGalleries();
    SlideNavigatorC& navigator = *window.navigator;
    // For example "Cats/sub/a.jpg" goes to the file "sub/a.jpg"; "Cats" alone opens that gallery.
    const size_t slash = argument.find('/');
    if (slash != std::string::npos) {
        // The gallery's name before the file's path is not needed to find the file.
        navigator.GoToFile(argument.substr(slash + 1), false);
    } else {
        GalleryC* gallery = window.store->FindGallery(argument);
        if (gallery == nullptr) {
            return false;
        }
        {
            // The lock is held only for the check and is released before the navigator takes the
            // gallery.
            platform::ReentrantLockC lock(gallery->GetMutex());
            if (gallery->IsDeleted()) {
                return false;
            }
        }
        navigator.SetGallery(gallery);
        navigator.Next(false);
    }
    ShowGalleryView();
    window_.UpdateCommands(true);
    return true;
}

void GalleryViewC::SetFitToWindow(bool on) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // The setting is saved before it is applied; the view is redrawn only while a view page is
    // shown.
    RememberDword(window.registryRoot, kProductKey, kSettingFitToWindow, on ? 1 : 0);
    window.pictureView->SetFitToWindow(on);
    if (pageShown_) {
        ShowGalleryView();
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::SetShowInfo(bool on) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    RememberDword(window.registryRoot, kProductKey, kSettingShowInfo, on ? 1 : 0);
    window.pictureView->SetShowInfo(on);
    if (pageShown_) {
        ShowGalleryView();
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::RefreshGalleryList(bool refill) {
    thread_.AssertCurrent();
    // Nothing happens unless the host hands over a gallery change.
    if (!host_.TakeGalleryChange()) {
        return;
    }
    RescanGalleries();
    if (refill) {
        RefillGalleryList();
    }
}

void GalleryViewC::RescanGalleries() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    GalleryStoreI* store = window.store;
    if (store == nullptr) {
        return;
    }
    store->RefreshAll(true);
    host_.UpdateMessageText();
    // The store is refreshed before the message and commands, so they reflect the rescanned
    // galleries.
    window_.UpdateCommands(false);
}

void GalleryViewC::RefillGalleryList() {
    thread_.AssertCurrent();
    if (galleryList_) {
        // The list keeps the navigator's gallery selected only on a view page or the gallery
        // folder.
        galleryList_->Refresh(pageShown_, folderShown_);
    }
}

}  // namespace controller
