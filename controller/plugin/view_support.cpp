// What the gallery view needs of the store and the gallery list: rescanning and refreshing.
#include "controller/plugin/download_command_set.h"
#include "galleries/gallery_store.h"
#include "galleries/slide_navigator.h"
#include "manager/job_manager.h"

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
