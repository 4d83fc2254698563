// Deleting files and galleries. A deleted file stays in its gallery's file set as a tombstone
// (gallery_file_set.h).
#include <vector>

#include "engine/util/broker.h"
#include "galleries/gallery.h"
#include "galleries/gallery_listeners.h"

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
        BrokerRecycle(path, GetBrokerPolicyName());
    } else if (!path.empty()) {
        BrokerDeleteFile(path, GetBrokerPolicyName());
    }
    files_.MakeTombstones({file});
    SaveOrKeepChanges();
}

void GalleryC::DeleteGallery(bool onDisk, bool recycle) {
    const std::string folder = GetFolderPath();
    const bool hasFolder = HasFolder();
    if (onDisk) {
        folder_.DeleteFromDisk(recycle, files_.GetSet(), descriptionFile_.GetFileName(),
                               GetBrokerPolicyName());
    }
    files_.MakeTombstones(GetFileList());
    deleted_ = true;
    if (onDisk && hasFolder) {
        NotifyGalleryDeleted(folder);
    }
}
