// Bringing the window's galleries up to date with what other windows and programs changed, and
// saving the shown gallery's description file where the user chooses.
#include "controller/modal_ui_scope.h"
#include "controller/plugin/description_file_dlg.h"
#include "controller/plugin/download_command_set.h"
#include "controller/plugin/gallery_list.h"
#include "galleries/gallery_store.h"
#include "galleries/slide_navigator.h"

void DownloadCommandSetC::RescanGalleries() {
    if (!galleryStore_) {
        return;
    }
    galleryStore_->RefreshAll(true);
    UpdateMessageText();
    UpdateCommands(false);
}

void DownloadCommandSetC::RefreshGalleryList(bool refill) {
    if (!searchPages_.TakeGalleryChange()) {
        return;
    }
    RescanGalleries();
    if (refill) {
        RefillGalleryList();
    }
}

void DownloadCommandSetC::RefillGalleryList() {
    if (galleryList_) {
        galleryList_->Refresh(galleryPageShown_, galleryFolderShown_);
    }
}

void DownloadCommandSetC::SaveDescriptionFile() {
    GalleryC* gallery = navigator_ ? navigator_->GetGallery() : nullptr;
    if (gallery == nullptr) {
        return;
    }
    const controller::ModalUiScope scope(window_.frame, nullptr,
                                         controller::PluginModuleState().GetResourceHandle());
    SaveGalleryDescription(gallery, window_.frame);
}
