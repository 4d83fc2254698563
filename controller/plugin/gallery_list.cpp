/*
 * Fills the SelectGallery command's item list from the window's gallery store and then the
 * navigator's temporary gallery, and maps an item's text back to its gallery. Fill clears the list
 * and runs the store's ForEach with a plain callback that gets this list back through the context
 * pointer and hands each gallery to AddGallery. AddGallery numbers the items it appends, so the
 * selected index is the position of the navigator's gallery. Each gallery is read under its own
 * mutex.
 */
#include "controller/plugin/gallery_list.h"

#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/slide_navigator.h"
#include "host/command_api.h"

using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GalleryStoreI;
using galleries::SlideNavigatorC;
using host::AddCmdItem;
using host::CommandC;

namespace controller {

namespace {

constexpr char kItemPrefix[] = "Gallery: ";
// sizeof counts the terminating null, so "Gallery: " gives 10 and the prefix length is 9.
constexpr size_t kItemPrefixLength = sizeof(kItemPrefix) - 1;

// The store's galleries are shared with a download job's thread: they are read under their
// mutex (the store's), as the navigator's temporary gallery under its own.
std::string ItemText(GalleryC* gallery) {
    // The lock is re-entrant, so a caller that already holds the gallery's mutex can still call
    // this.
    platform::ReentrantLockC lock(gallery->GetMutex());
    return kItemPrefix + gallery->GetDescription().name;
}

bool IsDeletedGallery(const GalleryC& gallery) {
    platform::ReentrantLockC lock(gallery.GetMutex());
    return gallery.IsDeleted();
}

}  // namespace

GalleryListC::GalleryListC(SlideNavigatorC* navigator, GalleryStoreI* store,
                           CommandC* selectGallery)
    : navigator_(navigator), store_(store), selectGallery_(selectGallery) {}

void GalleryListC::Refresh(bool galleryPageShown, bool galleryFolderShown) {
    // The selection is kept only while a view page or a gallery folder is shown; otherwise nothing
    // is selected.
    Fill(!galleryPageShown && !galleryFolderShown);
}

void GalleryListC::Fill(bool clearSelection) {
    filled_ = true;
    selectGallery_->ClearItemList();
    // Starting at -1 makes the first appended item index 0, and -1 means no selection.
    itemCounter_ = -1;
    selectedIndex_ = -1;
    store_->ForEach(
        [](GalleryC* gallery, void* list) {
            static_cast<GalleryListC*>(list)->AddGallery(gallery);
            return true;
        },
        this);
    // Appended after every store gallery, so the temporary gallery's item is always last.
    AddGallery(navigator_->GetTemporaryGallery());
    if (clearSelection) {
        // Reset after all items are added, because AddGallery sets the index on its own while the
        // list fills.
        selectedIndex_ = -1;
    }
    selectGallery_->SetSelected(selectedIndex_);
}

void GalleryListC::AddGallery(GalleryC* gallery) {
    if (gallery == nullptr || IsDeletedGallery(*gallery)) {
        return;
    }
    AddCmdItem(selectGallery_, ItemText(gallery).c_str(), -1);
    ++itemCounter_;
    // If the navigator's gallery is none of the added ones, the selection stays -1.
    if (gallery == navigator_->GetGallery()) {
        selectedIndex_ = itemCounter_;
    }
}

GalleryC* GalleryListC::FindGallery(const std::string& itemText) const {
    // A text shorter than the prefix cannot be an item's; the prefix itself is not compared, only
    // skipped.
    if (!filled_ || itemText.size() < kItemPrefixLength) {
        return nullptr;
    }
    // The store's galleries come first in the list and the temporary gallery's item last, so
    // a store gallery of exactly that text wins; the store's own lookup ignores case.
    GalleryC* gallery = store_->FindGallery(itemText.substr(kItemPrefixLength));
    if (gallery != nullptr && IsDeletedGallery(*gallery)) {
        gallery = nullptr;
    }
    // The store's lookup ignores case. If the found gallery's item text differs only in case, the
    // temporary gallery gets the exact match first, and otherwise the store's hit is returned
    // anyway.
    if (gallery != nullptr && ItemText(gallery) == itemText) {
        return gallery;
    }
    GalleryC* temporary = navigator_->GetTemporaryGallery();
    return temporary != nullptr && ItemText(temporary) == itemText ? temporary : gallery;
}

std::string GalleryListC::GetCurrentFolder() const {
    const GalleryFileC* file = navigator_->GetFile();
    const GalleryC* gallery = file != nullptr ? file->GetGallery() : nullptr;
    if (gallery == nullptr) {
        return {};
    }
    // Locked because a download job's thread may change the gallery while its folder path is read.
    platform::ReentrantLockC lock(gallery->GetMutex());
    return gallery->GetFolderPath();
}

}  // namespace controller
