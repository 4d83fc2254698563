// Deleting files and galleries. A deleted file stays in its gallery's file set as a tombstone
// (gallery_file_set.h).
#include <algorithm>
#include <string>

#include "engine/util/log_file.h"
#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_listeners.h"
#include "galleries/model/gallery_names.h"

using engine::LogLine;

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
    if (onDisk && HasFolder() && !TakeFolderOffDisk(recycle)) {
        return;
    }
    files_.MakeTombstones(GetFileList());
    deleted_ = true;
    if (onDisk && !folder.empty()) {
        NotifyGalleryDeleted(folder);
    }
}

bool GalleryC::TakeFolderOffDisk(bool recycle) {
    const auto refuse = [&](const char* why) {
        LogLine("Gallery %s not deleted: %s", folder_.GetName().c_str(), why);
        return false;
    };
    // Held until the folder is gone from its place: a writer that waits for the lock meanwhile
    // then finds the gallery gone, and nothing is stored into a folder on its way out.
    GalleryLockHoldC hold = folder_.Hold();
    if (!folder_.IsOnDisk()) {
        return true;  // gone already
    }
    // What other writers stored goes with the gallery: deleted for good, their files are
    // deleted with its own, not left unlisted; to the recycle bin, the folder goes whole.
    if (!recycle && !EnsureLoaded()) {
        return refuse("its description file cannot be read");
    }
    if (!ReloadIfChanged(false) && !recycle) {
        return refuse("its changed description file cannot be read");
    }
    if (deleted_) {
        return true;  // its folder went meanwhile
    }
    if (!hold.IsHeld()) {
        return refuse("the gallery lock is not held");
    }
    folder_.DeleteFromDisk(recycle, files_.GetSet(), descriptionFile_.GetFileName());
    return true;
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
