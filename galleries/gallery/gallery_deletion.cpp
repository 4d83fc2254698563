// Deleting files and galleries. A deleted file stays in its gallery's file set as a tombstone
// (gallery_file_set.h).
#include <algorithm>
#include <vector>

#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_listeners.h"
#include "galleries/model/gallery_names.h"

namespace galleries {

void GalleryC::DeleteFile(bool recycle, GalleryFileC* file) {
    if (file == nullptr || file->IsDeleted() || FindFileByName(file->GetName()) != file ||
        !EnsureLoaded()) {
        return;
    }
    GalleryLockHoldC hold = folder_.Hold();
    if (!ReloadIfChanged(false) || !hold.IsHeld() || file->IsDeleted()) {
        return;  // or deleted elsewhere meanwhile
    }
    // A gallery without folder only forgets the file.
    const std::string path = file->GetPath();
    if (!path.empty() && recycle) {
        GetDisk().Recycle(path);
    } else if (!path.empty()) {
        GetDisk().DeleteFile(path);
    }
    files_.MakeTombstones({file});
    SaveOrKeepChanges();
}

void GalleryC::DeleteGallery(bool onDisk, bool recycle) {
    const std::string folder = GetFolderPath();
    const bool hasFolder = HasFolder();
    if (onDisk) {
        folder_.DeleteFromDisk(recycle, files_.GetSet(), descriptionFile_.GetFileName());
    }
    files_.MakeTombstones(GetFileList());
    deleted_ = true;
    if (onDisk && hasFolder) {
        NotifyGalleryDeleted(folder);
    }
}

bool GalleryC::DeleteIfUnused(const DownloadRecordC* own) {
    if (!madeHere_ || deleted_ || !HasFolder() || !EnsureLoaded()) {
        return false;
    }
    GalleryLockHoldC hold = folder_.Hold();
    if (!hold.IsHeld()) {
        return false;
    }
    // Another writer that rewrote the description file keeps the gallery, even when what it
    // wrote holds no file now; what it stored comes in with the reload.
    const bool rewritten = descriptionFile_.LookForChange() != DescriptionFileC::ChangeC::kNone;
    if (!ReloadIfChanged(false) || deleted_ || rewritten) {
        return false;
    }
    const bool onlyOwnRecord =
        std::all_of(downloads_.begin(), downloads_.end(),
                    [own](const auto& record) { return record.get() == own; });
    const bool blank = description_.category.empty() && description_.keywords.GetCount() == 0 &&
                       description_.comments.empty() && description_.creator.empty();
    if (files_.GetLiveCount() > 0 || !onlyOwnRecord || !blank ||
        !folder_.HoldsOnly({descriptionFile_.GetFileName(), kGalleryLockFileName})) {
        return false;
    }
    DeleteGallery(true, false);
    return true;
}

}  // namespace galleries
