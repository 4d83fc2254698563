// The gallery view's toolbar actions: stepping through files and galleries, deleting and
// editing, opening the gallery's folder, Go To Gallery and saving the description file.
#include "controller/dlg_confirm_delete.h"
#include "controller/dlg_edit_gallery.h"
#include "controller/dlg_go_to_gallery.h"
#include "controller/download_settings.h"
#include "controller/modal_ui_scope.h"
#include "controller/plugin/description_file_dlg.h"
#include "controller/plugin/gallery_list.h"
#include "controller/plugin/gallery_view.h"
#include "controller/plugin/plugin_window.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/picture_view.h"
#include "galleries/view/slide_navigator.h"
#include "platform/browser/home_page.h"
#include "platform/shell/shell_open.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/message_box.h"

using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::SlideNavigatorC;

namespace controller {

namespace {

// The gallery's name. A store's gallery is shared with a download job's thread: it is read
// under the gallery's mutex (the store's), as a gallery of no store under its own.
std::string GetNameOf(const GalleryC& gallery) {
    // The lock is reentrant, so a caller that already holds the gallery's mutex can call this
    // without deadlock.
    platform::ReentrantLockC lock(gallery.GetMutex());
    return gallery.GetName();
}

}  // namespace

void GalleryViewC::GoPreviousFile() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // This runs before the navigator moves, as in each stepping and deleting action in this file.
    host_.StopSlideshowFirst();
    // The view is shown again only when there was a previous file; the commands are updated either
    // way.
    if (window.navigator->Previous(false)) {
        ShowGalleryView();
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::GoNextFile() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    host_.StopSlideshowFirst();
    if (window.navigator->Next(false)) {
        ShowGalleryView();
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::GoPreviousGallery() {
    thread_.AssertCurrent();
    StepGallery(false);
    window_.UpdateCommands(true);
}

void GalleryViewC::GoNextGallery() {
    thread_.AssertCurrent();
    StepGallery(true);
    // Stepping forward forgets the don't-ask gallery name that DeleteCurrentFile keeps; stepping
    // back keeps it.
    noPromptGallery_.clear();
    window_.UpdateCommands(true);
}

void GalleryViewC::StepGallery(bool forward) {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    host_.StopSlideshowFirst();
    window.pictureView->DeletePictureCopies();
    RefreshGalleryList(false);
    SlideNavigatorC* navigator = window.navigator;
    // The lambda picks the direction, so both callers share the case logic below.
    const auto step = [&] {
        return forward ? navigator->NextGallery(false) : navigator->PreviousGallery(false);
    };
    // With the folder shown, the navigator steps and the browser goes to the folder even if the
    // step failed. With the view page hidden but a file current, that file's gallery is shown.
    // Otherwise the view shows only after a step that succeeded.
    if (folderShown_) {
        step();
        NavigateToGalleryFolder();
    } else if (!pageShown_ && navigator->GetFile() != nullptr) {
        ShowGalleryView();  // the current gallery first, without stepping
    } else if (step()) {
        ShowGalleryView();
    }
}

void GalleryViewC::GoFirstGallery() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    host_.StopSlideshowFirst();
    // With the gallery cleared, NextGallery is relied on to reach the first gallery (and
    // PreviousGallery, in GoLastGallery, the last).
    window.navigator->SetGallery(nullptr);
    if (window.navigator->NextGallery(false)) {
        ShowGalleryView();
    }
    // Like GoNextGallery, this resets the don't-ask name; GoLastGallery keeps it.
    noPromptGallery_.clear();
    window_.UpdateCommands(true);
}

void GalleryViewC::GoLastGallery() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    host_.StopSlideshowFirst();
    window.navigator->SetGallery(nullptr);
    if (window.navigator->PreviousGallery(false)) {
        ShowGalleryView();
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::SelectGalleryByText(const char* text) {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    window.pictureView->DeletePictureCopies();
    // With no gallery list nothing is found; a null text is searched as an empty string.
    GalleryC* gallery =
        galleryList_ ? galleryList_->FindGallery(text != nullptr ? text : "") : nullptr;
    if (gallery != nullptr && gallery == window.navigator->GetTemporaryGallery()) {
        // The description shown from outside the gallery location stays the navigator's own.
        const GalleryFileC* first = nullptr;
        std::string path;
        {
            // The first file's path is copied under the gallery's mutex, so only the copy is used
            // once the lock ends and the navigator is called.
            platform::ReentrantLockC lock(gallery->GetMutex());
            first = gallery->GetNextFile(nullptr);
            path = first != nullptr ? first->GetPath() : std::string();
        }
        if (first != nullptr && window.navigator->GoToTemporaryFile(path, false)) {
            ShowGalleryView();
        }
    } else if (gallery != nullptr) {
        // A gallery that is not the temporary one is entered with SetGallery and one Next, and the
        // view is shown even if Next fails.
        window.navigator->SetGallery(gallery);
        window.navigator->Next(false);
        ShowGalleryView();
    }
    window_.UpdateCommands(false);
}

bool GalleryViewC::ConfirmDelete(const std::string& name, bool* dontAsk) {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // The scope lives until the dialog returns, set up with the frame and the module's resources.
    const ModalUiScope scope(window.frame, nullptr, PluginModuleState().GetResourceHandle());
    DlgConfirmDeleteC dialog(window.frame);
    dialog.message = "Are you sure you want to delete " + name + "?";
    // With no out-parameter the don't-ask box is hidden, as for deleting a gallery.
    dialog.hideDontAskBox = dontAsk == nullptr;
    // Any result but OK counts as no and leaves *dontAsk unchanged.
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    if (dontAsk != nullptr) {
        *dontAsk = dialog.dontAskAgain;
    }
    return true;
}

void GalleryViewC::ShowAfterDeletion(bool fileToShow) {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // What is shown next: the remaining file, else the next gallery, else the browser's home page;
    // with no browser, nothing.
    if (fileToShow) {
        ShowGalleryView();
    } else if (window.navigator->NextGallery(false)) {
        ShowGalleryView();
    } else if (window.browser != nullptr) {
        platform::GoHome(window.browser);
    }
}

void GalleryViewC::DeleteCurrentFile() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    host_.StopSlideshowFirst();
    GalleryFileC* file = window.navigator->GetFile();
    // With nothing current there is nothing to delete: neither step on nor leave the view.
    if (file == nullptr) {
        window_.UpdateCommands(true);
        return;
    }
    GalleryC* gallery = window.navigator->GetGallery();
    // Asking needs the setting, a current gallery and a non-empty file name; without them the file
    // is deleted without asking.
    if (window.settings->confirmDelete && gallery != nullptr && !file->GetFileName().empty()) {
        const std::string name = GetNameOf(*gallery);
        // The question is skipped only in the gallery whose name was stored. After don't-ask in
        // "Beach", deletes in "Beach" go ahead but "City" asks again. An empty stored name always
        // asks.
        if (noPromptGallery_.empty() || noPromptGallery_ != name) {
            bool dontAsk = false;
            if (!ConfirmDelete(file->GetFileName(), &dontAsk)) {
                // Declining returns before anything is deleted and before the commands are
                // updated.
                return;
            }
            if (dontAsk) {
                noPromptGallery_ = name;
            }
        }
    }
    window.navigator->DeleteFile(window.settings->recycle, false);
    // Whether a file is still current decides both what is shown and whether the don't-ask name is
    // kept.
    const bool fileToShow = window.navigator->GetFile() != nullptr;
    ShowAfterDeletion(fileToShow);
    if (!fileToShow) {
        noPromptGallery_.clear();
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::DeleteCurrentGallery() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    host_.StopSlideshowFirst();
    GalleryC* gallery = window.navigator->GetGallery();
    // With no gallery current there is nothing to delete: neither step on nor leave the view.
    if (gallery == nullptr) {
        window_.UpdateCommands(true);
        return;
    }
    // Deleting a gallery always asks when confirmation is on; the stored don't-ask name does not
    // apply here.
    if (window.settings->confirmDelete && !ConfirmDelete(GetNameOf(*gallery), nullptr)) {
        return;
    }
    window.navigator->DeleteGallery(window.settings->recycle, false);
    ShowAfterDeletion(window.navigator->GetFile() != nullptr);
    noPromptGallery_.clear();
    window_.UpdateCommands(true);
}

bool GalleryViewC::RunEditGalleryDialog(GalleryFileC* file) {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // `file` must be non-null and have a gallery; EditCurrentGallery checks this before the call.
    GalleryC* gallery = file->GetGallery();
    const std::string fileName = file->GetFileName();
    const ModalUiScope scope(window.frame, nullptr, PluginModuleState().GetResourceHandle());
    GalleryDescriptionC old;
    {
        platform::ReentrantLockC lock(gallery->GetMutex());
        // The description is copied under the lock, so the dialog works on a copy while the
        // download thread may still use the gallery.
        old = gallery->GetDescription();
    }
    DlgEditGalleryC dialog(window.frame);
    dialog.galleryName = old.name;
    dialog.category = old.category;
    dialog.keywords = old.keywords.Join();
    dialog.comments = old.comments;
    dialog.fileName = fileName;
    // The dialog opens again, with the user's entries kept, until SetDescription succeeds; Cancel
    // returns false before any file is renamed.
    for (;;) {
        if (dialog.DoModal() != platform::IDOK) {
            return false;
        }
        // Each try starts from the old description, so fields the dialog does not show are kept.
        GalleryDescriptionC description = old;
        description.name = dialog.galleryName;
        description.category = dialog.category;
        description.keywords.Parse(dialog.keywords);
        description.comments = dialog.comments;
        bool set = false;
        {
            platform::ReentrantLockC lock(gallery->GetMutex());
            set = gallery->SetDescription(description, true);
        }
        if (set) {
            break;
        }
        // A false result is reported as the directory already existing, and the loop opens the
        // dialog again.
        platform::MessageBox(window.frame,
                             "The specified directory already exists. Please choose a different "
                             "name.",
                             "Edit Gallery", platform::MB_OK);
    }
    // The lock covers the renaming: either every file is renumbered from the dialog's file name or
    // only the shown file is renamed.
    platform::ReentrantLockC lock(gallery->GetMutex());
    if (dialog.renameAllFiles) {
        gallery->RenumberFiles(dialog.fileName);
    } else {
        gallery->RenameFile(file, dialog.fileName);  // the file the dialog showed
    }
    return true;
}

void GalleryViewC::EditCurrentGallery() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // The slideshow stands still while the dialog shows the current file.
    host_.StopSlideshow();
    GalleryFileC* file = window.navigator->GetFile();
    // A file without a gallery counts as no file: only the commands are updated.
    GalleryC* gallery = file != nullptr ? file->GetGallery() : nullptr;
    if (gallery == nullptr) {
        window_.UpdateCommands(true);
        return;
    }
    if (!RunEditGalleryDialog(file)) {
        return;
    }
    // After an edit the galleries are rescanned first, so the view and the refilled list reflect
    // the changed names and files.
    RescanGalleries();
    ShowGalleryView();
    RefillGalleryList();
}

void GalleryViewC::NavigateToGalleryFolder() {
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    const std::string folder = GetCurrentGalleryFolder();
    // An empty folder path or no browser does nothing.
    if (!folder.empty() && window.browser != nullptr) {
        window.browser->Navigate2(folder, 0, {});
    }
}

void GalleryViewC::OpenGalleryFolder() {
    thread_.AssertCurrent();
    const std::string folder = GetCurrentGalleryFolder();
    if (!folder.empty()) {
        platform::ShellOpen(folder);
    }
    window_.UpdateCommands(true);
}

void GalleryViewC::GoToGalleryDialog() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // Without a store there is nothing to choose from, so no dialog opens.
    if (window.store == nullptr) {
        return;
    }
    const ModalUiScope scope(window.frame, nullptr, PluginModuleState().GetResourceHandle());
    DlgGoToGalleryC dialog(window.store, window.frame);
    if (dialog.DoModal() != platform::IDOK) {
        return;
    }
    SlideNavigatorC* navigator = window.navigator;
    // With no navigator the chosen gallery is not shown.
    if (navigator == nullptr) {
        return;
    }
    // As in SelectGalleryByText, the chosen gallery is entered with SetGallery and one Next.
    navigator->SetGallery(window.store->FindGallery(dialog.galleryName));
    navigator->Next(false);
    ShowGalleryView();
    window_.UpdateCommands(false);
}

void GalleryViewC::SaveDescriptionFile() {
    thread_.AssertCurrent();
    const PluginWindowC& window = window_.GetWindow();
    window.thread.AssertCurrent();
    // No navigator or no current gallery returns before the save dialog opens.
    GalleryC* gallery = window.navigator != nullptr ? window.navigator->GetGallery() : nullptr;
    if (gallery == nullptr) {
        return;
    }
    const ModalUiScope scope(window.frame, nullptr, PluginModuleState().GetResourceHandle());
    SaveGalleryDescription(gallery, window.frame);
}

}  // namespace controller
