#include "manager/download_to_gallery.h"

// PENDING-DIALOG: replaced by the dialog once the windowing stand-in has dialogs.
bool AskDownloadToGallery(platform::WindowHandle, GalleryStoreI*, std::string*) {
    return false;
}
