// Deleting files and galleries. A deleted file stays in its gallery's file set as a tombstone
// (gallery_file_set.h).
#include <string>

#include "engine/util/log_file.h"
#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_listeners.h"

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
    DeleteGalleryAs(onDisk, recycle, false);
}

void GalleryC::DeleteGalleryLeftEmpty(bool recycle) {
    DeleteGalleryAs(true, recycle, true);
}

void GalleryC::DeleteGalleryAs(bool onDisk, bool recycle, bool onlyWhenEmpty) {
    const std::string folder = GetFolderPath();
    if (onDisk && HasFolder() && !TakeFolderOffDisk(recycle, onlyWhenEmpty)) {
        return;
    }
    files_.MakeTombstones(GetFileList());
    deleted_ = true;
    if (onDisk && !folder.empty()) {
        NotifyGalleryDeleted(folder);
    }
}

bool GalleryC::TakeFolderOffDisk(bool recycle, bool onlyWhenEmpty) {
    const auto refuse = [&](const char* why) FM_REQUIRES(mutex_) {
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
    // A gallery deleted for its last file is judged empty only with what others stored.
    const bool mustRead = !recycle || onlyWhenEmpty;
    if (mustRead && !EnsureLoaded()) {
        return refuse("its description file cannot be read");
    }
    if (!ReloadIfChanged(false) && mustRead) {
        return refuse("its changed description file cannot be read");
    }
    if (deleted_) {
        return true;  // its folder went meanwhile
    }
    if (onlyWhenEmpty && !IsEmpty()) {
        return refuse("another writer stored a file into it meanwhile");
    }
    if (!hold.IsHeld()) {
        return refuse("the gallery lock is not held");
    }
    folder_.DeleteFromDisk(recycle, files_.GetSet(), descriptionFile_.GetFileName());
    return true;
}

}  // namespace galleries
