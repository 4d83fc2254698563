// Deleting files and galleries. A deleted file stays in its gallery's file set as a tombstone:
// marked deleted, with a name and an address that no file on disk and no address can have.
#include <cstdio>
#include <vector>

#include "engine/util/broker.h"
#include "galleries/gallery.h"
#include "galleries/gallery_listeners.h"

namespace {

constexpr char kTombstoneFormat[] = "?:*\".Deleted.%d";

}  // namespace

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
    AddToRemoved(file);
    ProcessRemoved();
    SaveOrKeepChanges();
}

void GalleryC::DeleteGallery(bool onDisk, bool recycle) {
    const std::string folder = GetFolderPath();
    const bool hasFolder = HasFolder();
    if (onDisk) {
        folder_.DeleteFromDisk(recycle, files_, descriptionFile_.GetFileName(),
                               GetBrokerPolicyName());
    }
    MarkMissingFiles();
    deleted_ = true;
    if (onDisk && hasFolder) {
        NotifyGalleryDeleted(folder);
    }
}

void GalleryC::MarkMissingFiles() {
    for (GalleryFileC* file : files_) {
        AddToRemoved(file);
    }
    ProcessRemoved();
}

void GalleryC::AddToRemoved(GalleryFileC* file) {
    if (!file->IsDeleted()) {
        removedFiles_.insert(file);
    }
}

void GalleryC::ProcessRemoved() {
    const std::vector<GalleryFileC*> removed(removedFiles_.begin(), removedFiles_.end());
    removedFiles_.clear();
    for (GalleryFileC* file : removed) {
        const auto it = files_.find(file->GetName());
        if (it != files_.end() && *it == file) {
            files_.erase(it);
        }
        UnindexAddress(file);
        char tombstone[64];
        std::snprintf(tombstone, sizeof(tombstone), kTombstoneFormat, tombstoneCount_++);
        file->SetName(tombstone);
        file->SetAddress(tombstone);
        file->SetDeleted(true);
        files_.insert(file);
    }
}
