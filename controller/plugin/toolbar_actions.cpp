// The controller's toolbar actions over the gallery view: Play, stepping through files and
// galleries, deleting and editing, opening the gallery's folder, Home and Help.
#include "controller/dlg_confirm_delete.h"
#include "controller/dlg_edit_gallery.h"
#include "controller/dlg_go_to_gallery.h"
#include "controller/modal_ui_scope.h"
#include "controller/option_names.h"
#include "controller/plugin/download_command_set.h"
#include "controller/plugin/gallery_list.h"
#include "engine/util/registry_values.h"
#include "galleries/gallery.h"
#include "galleries/gallery_file.h"
#include "galleries/gallery_store.h"
#include "galleries/picture_view.h"
#include "galleries/slide_navigator.h"
#include "manager/download_manager.h"
#include "platform/browser/home_page.h"
#include "platform/shell/shell_open.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/message_box.h"

namespace {

constexpr char kHomePage[] = "https://www.fetchmere.example/";
constexpr char kHelpPage[] = "https://www.fetchmere.example/help/contents.htm";

}  // namespace

void DownloadCommandSetC::Play(bool showDialog) {
    // Read after the start: the settings dialog may have just changed it.
    const auto openManagerAsked = [this] {
        return ReadProductDword(kSettingOpenDownloadManager) != 0;
    };
    switch (GetPlayState()) {
        case kPlayIdle:
            downloads_.StartPageDownload(showDialog, nullptr);
            if (openManagerAsked()) {
                ShowDownloadManager();
            }
            break;
        case kPlayStopDownload:
            StopSlideshow();
            downloads_.StopDownloads(false);
            break;
        case kPlayStopSlideshow:
            StopSlideshow();
            break;
        case kPlayStartSlideshow:
            StartSlideshow();
            break;
        case kPlayDownloadPage:
            if (downloads_.StartPageDownload(showDialog, nullptr)) {
                if (window_.settings->slideWhileDownloading) {
                    StartSlideshow();
                }
                if (openManagerAsked()) {
                    ShowDownloadManager();
                }
            }
            break;
    }
}

void DownloadCommandSetC::StopSlideshowFirst() {
    if (slideshow_.IsRunning()) {
        Play(false);
    }
}

void DownloadCommandSetC::GoPreviousFile() {
    StopSlideshowFirst();
    if (navigator_->Previous(false)) {
        ShowGalleryView();
    }
    UpdateCommands(true);
}

void DownloadCommandSetC::GoNextFile() {
    StopSlideshowFirst();
    if (navigator_->Next(false)) {
        ShowGalleryView();
    }
    UpdateCommands(true);
}

void DownloadCommandSetC::GoPreviousGallery() {
    StepGallery(false);
    UpdateCommands(true);
}

void DownloadCommandSetC::GoNextGallery() {
    StepGallery(true);
    noPromptGallery_.clear();
    UpdateCommands(true);
}

void DownloadCommandSetC::StepGallery(bool forward) {
    StopSlideshowFirst();
    pictureView_->DeletePictureCopies();
    RefreshGalleryList(false);
    const auto step = [&] {
        return forward ? navigator_->NextGallery(false) : navigator_->PreviousGallery(false);
    };
    if (galleryFolderShown_) {
        step();
        NavigateToGalleryFolder();
    } else if (!galleryPageShown_ && navigator_->GetFile() != nullptr) {
        ShowGalleryView();  // the current gallery first, without stepping
    } else if (step()) {
        ShowGalleryView();
    }
}

void DownloadCommandSetC::GoFirstGallery() {
    StopSlideshowFirst();
    navigator_->SetGallery(nullptr);
    if (navigator_->NextGallery(false)) {
        ShowGalleryView();
    }
    noPromptGallery_.clear();
    UpdateCommands(true);
}

void DownloadCommandSetC::GoLastGallery() {
    StopSlideshowFirst();
    navigator_->SetGallery(nullptr);
    if (navigator_->PreviousGallery(false)) {
        ShowGalleryView();
    }
    UpdateCommands(true);
}

void DownloadCommandSetC::SelectGalleryByText(const char* text) {
    pictureView_->DeletePictureCopies();
    GalleryC* gallery =
        galleryList_ ? galleryList_->FindGallery(text != nullptr ? text : "") : nullptr;
    if (gallery != nullptr && gallery == navigator_->GetTemporaryGallery()) {
        // The description shown from outside the gallery location stays the navigator's own.
        const GalleryFileC* first = gallery->GetNextFile(nullptr);
        if (first != nullptr && navigator_->GoToTemporaryFile(first->GetPath(), false)) {
            ShowGalleryView();
        }
    } else if (gallery != nullptr) {
        navigator_->SetGallery(gallery);
        navigator_->Next(false);
        ShowGalleryView();
    }
    UpdateCommands(false);
}

bool DownloadCommandSetC::ConfirmDelete(const std::string& name, bool* dontAsk) {
    const controller::ModalUiScope scope(window_.frame, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    controller::DlgConfirmDeleteC dialog(window_.frame);
    dialog.message = "Are you sure you want to delete " + name + "?";
    dialog.hideDontAskBox = dontAsk == nullptr;
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    if (dontAsk != nullptr) {
        *dontAsk = dialog.dontAskAgain;
    }
    return true;
}

void DownloadCommandSetC::ShowAfterDeletion(bool fileToShow) {
    if (fileToShow) {
        ShowGalleryView();
    } else if (navigator_->NextGallery(false)) {
        ShowGalleryView();
    } else if (browser_) {
        platform::GoHome(browser_.Get());
    }
}

void DownloadCommandSetC::DeleteCurrentFile() {
    StopSlideshowFirst();
    GalleryFileC* file = navigator_->GetFile();
    // With nothing current there is nothing to delete: neither step on nor leave the view.
    if (file == nullptr) {
        UpdateCommands(true);
        return;
    }
    GalleryC* gallery = navigator_->GetGallery();
    if (window_.settings->confirmDelete && gallery != nullptr && !file->GetFileName().empty()) {
        const std::string name = gallery->GetName();
        if (noPromptGallery_.empty() || noPromptGallery_ != name) {
            bool dontAsk = false;
            if (!ConfirmDelete(file->GetFileName(), &dontAsk)) {
                return;
            }
            if (dontAsk) {
                noPromptGallery_ = name;
            }
        }
    }
    navigator_->DeleteFile(window_.settings->recycle, false);
    const bool fileToShow = navigator_->GetFile() != nullptr;
    ShowAfterDeletion(fileToShow);
    if (!fileToShow) {
        noPromptGallery_.clear();
    }
    UpdateCommands(true);
}

void DownloadCommandSetC::DeleteCurrentGallery() {
    StopSlideshowFirst();
    GalleryC* gallery = navigator_->GetGallery();
    // With no gallery current there is nothing to delete: neither step on nor leave the view.
    if (gallery == nullptr) {
        UpdateCommands(true);
        return;
    }
    if (window_.settings->confirmDelete && !ConfirmDelete(gallery->GetName(), nullptr)) {
        return;
    }
    navigator_->DeleteGallery(window_.settings->recycle, false);
    ShowAfterDeletion(navigator_->GetFile() != nullptr);
    noPromptGallery_.clear();
    UpdateCommands(true);
}

bool DownloadCommandSetC::RunEditGalleryDialog(GalleryFileC* file) {
    GalleryC* gallery = file->GetGallery();
    const std::string fileName = file->GetFileName();
    const controller::ModalUiScope scope(window_.frame, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    const GalleryDescriptionC old = gallery->GetDescription();
    controller::DlgEditGalleryC dialog(window_.frame);
    dialog.galleryName = old.name;
    dialog.category = old.category;
    dialog.keywords = old.keywords.Join();
    dialog.comments = old.comments;
    dialog.fileName = fileName;
    for (;;) {
        if (dialog.DoModal() != platform::IDOK) {
            return false;
        }
        GalleryDescriptionC description = old;
        description.name = dialog.galleryName;
        description.category = dialog.category;
        description.keywords.Parse(dialog.keywords);
        description.comments = dialog.comments;
        if (gallery->SetDescription(description, true)) {
            break;
        }
        platform::MessageBox(window_.frame,
                             "The specified directory already exists. Please choose a different "
                             "name.",
                             "Edit Gallery", platform::MB_OK);
    }
    if (dialog.renameAllFiles) {
        gallery->RenumberFiles(dialog.fileName);
    } else {
        gallery->RenameFile(file, dialog.fileName);  // the file the dialog showed
    }
    return true;
}

void DownloadCommandSetC::EditCurrentGallery() {
    // The slideshow stands still while the dialog shows the current file.
    if (slideshow_.IsRunning()) {
        StopSlideshow();
    }
    GalleryFileC* file = navigator_->GetFile();
    GalleryC* gallery = file != nullptr ? file->GetGallery() : nullptr;
    if (gallery == nullptr) {
        UpdateCommands(true);
        return;
    }
    if (!RunEditGalleryDialog(file)) {
        return;
    }
    RescanGalleries();
    ShowGalleryView();
    RefillGalleryList();
}

std::string DownloadCommandSetC::GetCurrentGalleryFolder() const {
    return galleryList_ ? galleryList_->GetCurrentFolder() : std::string();
}

void DownloadCommandSetC::NavigateToGalleryFolder() {
    const std::string folder = GetCurrentGalleryFolder();
    if (!folder.empty() && browser_) {
        browser_->Navigate2(folder, 0, {});
    }
}

void DownloadCommandSetC::OpenGalleryFolder() {
    const std::string folder = GetCurrentGalleryFolder();
    if (!folder.empty()) {
        platform::ShellOpen(folder);
    }
    UpdateCommands(true);
}

void DownloadCommandSetC::GoHomePage() {
    if (browser_) {
        browser_->Navigate2(kHomePage, 0, {});
    }
}

void DownloadCommandSetC::ShowHelp() {
    if (browser_) {
        browser_->Navigate2(kHelpPage, 0, {});
    }
}

void DownloadCommandSetC::GoToGalleryDialog() {
    if (!galleryStore_) {
        return;
    }
    const controller::ModalUiScope scope(window_.frame, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    controller::DlgGoToGalleryC dialog(galleryStore_.get(), window_.frame);
    if (dialog.DoModal() != platform::IDOK) {
        return;
    }
    SlideNavigatorC* navigator = navigator_.get();
    if (navigator == nullptr) {
        return;
    }
    navigator->SetGallery(galleryStore_->FindGallery(dialog.galleryName));
    navigator->Next(false);
    ShowGalleryView();
    UpdateCommands(false);
}
