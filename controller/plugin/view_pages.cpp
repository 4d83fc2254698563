// The controller's way into the gallery view: the view pages of the data folder, and the two
// addresses through which files and galleries are opened (the view's "Play" link and the
// module's "open" address).
#include "galleries/view_pages.h"
#include "controller/open_argument.h"
#include "controller/plugin/download_command_set.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "galleries/gallery.h"
#include "galleries/gallery_file.h"
#include "galleries/gallery_store.h"
#include "galleries/picture_view.h"
#include "galleries/slide_navigator.h"
#include "platform/base/module.h"
#include "platform/shell/shell_open.h"

namespace {

platform::ModuleHandle OwnModule() {
    static int anchor;
    return platform::GetModuleHandleFromAddress(&anchor);
}

// Sets the flag for the life of the holder.
class FlagScopeC {
public:
    explicit FlagScopeC(bool* flag) : flag_(flag) { *flag_ = true; }
    ~FlagScopeC() { *flag_ = false; }
    FlagScopeC(const FlagScopeC&) = delete;
    FlagScopeC& operator=(const FlagScopeC&) = delete;

private:
    bool* flag_;
};

}  // namespace

void DownloadCommandSetC::ShowGalleryView() {
    if (!browser_) {
        return;
    }
    const FlagScopeC guard(&showingView_);
    if (!galleryPageShown_) {
        // A page that cannot be written is not fatal: the browser shows what there is.
        WriteViewPages(OwnModule(), window_.dataFolder);
        galleryPageShown_ = true;
        NavigateAndWait(browser_.Get(), window_.dataFolder, kViewPageName);
    }
    if (GalleryFileC* file = navigator_->GetFile()) {
        pictureView_->ShowPicture(browser_.Get(), file);
    } else {
        NavigateAndWait(browser_.Get(), window_.dataFolder, kViewPageName);
    }
    RefillGalleryList();
    UpdateMessageText();
}

bool DownloadCommandSetC::OpenFileFromPlayLink(const std::string& address) {
    if (!pictureView_->IsPlayLink(address)) {
        return false;
    }
    const GalleryFileC* file = navigator_->GetFile();
    if (file != nullptr && !file->IsPicture()) {
        platform::ShellOpen(file->GetPath());
    }
    return true;
}

bool DownloadCommandSetC::OpenFromAddress(const std::string& address) {
    if (!IsSameUrlPrefix(window_.modulePath.c_str(), "open", address.c_str(), nullptr)) {
        return false;
    }
    const std::string argument = GetOpenArgument(address);
    if (argument.empty()) {
        return false;
    }
    RescanGalleries();
    const size_t slash = argument.find('/');
    if (slash != std::string::npos) {
        // The gallery's name before the file's path is not needed to find the file.
        navigator_->GoToFile(argument.substr(slash + 1), false);
    } else {
        GalleryC* gallery = galleryStore_->FindGallery(argument);
        if (gallery == nullptr || gallery->IsDeleted()) {
            return false;
        }
        navigator_->SetGallery(gallery);
        navigator_->Next(false);
    }
    ShowGalleryView();
    UpdateCommands(true);
    return true;
}
