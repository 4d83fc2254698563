// Deleting files and galleries. A deleted file stays in its gallery's file set as a tombstone:
// marked deleted, with a name and an address that no file on disk and no address can have.
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/util/broker.h"
#include "galleries/gallery.h"
#include "galleries/gallery_listeners.h"

namespace {

constexpr char kTombstoneFormat[] = "?:*\".Deleted.%d";

// Entries that the gallery itself keeps in its folders.
bool IsGalleryOwnEntry(const std::string& name, const std::string& descriptionFileName) {
    return name == "gallery.txt" || name == descriptionFileName || name == "Thumbs.db" ||
           name == kGalleryLockFileName || name == kGalleryJournalFileName;
}

}  // namespace

void GalleryC::DeleteFile(bool recycle, GalleryFileC* file) {
    if (file == nullptr || file->IsDeleted() || FindFileByName(file->GetName()) != file ||
        !EnsureLoaded()) {
        return;
    }
    GalleryLockHoldC hold(&lock_, GetFolderPath());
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
    if (onDisk && hasFolder) {
        if (recycle) {
            BrokerRecycle(folder, GetBrokerPolicyName());
        } else {
            DeleteContents({});
        }
    }
    MarkMissingFiles();
    deleted_ = true;
    if (onDisk && hasFolder) {
        NotifyGalleryDeleted(folder);
    }
}

void GalleryC::DeleteContents(const std::string& relativeFolder) {
    const std::string root = GetFolderPath();
    const std::string folder =
        relativeFolder.empty() ? root : MakeGalleryPath(root, relativeFolder);
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string relative = relativeFolder.empty() ? name : relativeFolder + "\\" + name;
        const std::string path = MakeGalleryPath(root, relative);
        const GalleryFileC* known = FindFileByName(relative);
        // The set ignores case; on disk only the file of exactly that name is the gallery's.
        const bool isGalleryFile =
            known != nullptr && MakeGalleryPath(root, known->GetName()) == path;
        const bool isFolder = entry.is_directory(error) && !entry.is_symlink(error);
        if (IsGalleryOwnEntry(name, descriptionFileName_) || (isGalleryFile && !isFolder)) {
            BrokerDeleteFile(path, GetBrokerPolicyName());
        } else if (isFolder) {
            DeleteContents(relative);
        }
    }
    BrokerRemoveFolder(folder, GetBrokerPolicyName());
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
