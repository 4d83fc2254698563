// Following the changes that another window or process writes into a gallery's description
// file and journal: before a gallery stores or saves, it compares the description file with the
// state it last saw and, when it changed, merges what the other writer added, drops what the
// other writer deleted (files it lacks that are gone from the disk as well) and takes over the
// description the other writer set; when it did not change, it takes over the journal's new
// entries.
#include <vector>

#include "engine/util/log_file.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "platform/shell/file_operations.h"

bool GalleryC::ReloadIfChanged(bool force) {
    if (force) {
        loadPending_ = true;
        return true;
    }
    if (loadPending_ || deleted_ || !HasFolder()) {
        return true;
    }
    if (!folder_.IsOnDisk()) {
        DeleteGallery(false, true);
        return true;
    }
    GalleryLockHoldC hold = folder_.Hold();
    const DescriptionFileC::ChangeC change = descriptionFile_.LookForChange();
    if (change == DescriptionFileC::ChangeC::kUnreadable) {
        // Busy files are tried again on the next reload; only a file that is gone ends the
        // gallery.
        if (descriptionFile_.IsGone()) {
            DeleteGallery(false, true);
        }
        return true;
    }
    if (change == DescriptionFileC::ChangeC::kNone) {
        MergeJournal();
        return true;
    }
    const std::unique_ptr<GalleryC> scratch = MakeScratchGallery();
    GalleryC& other = *scratch;
    other.descriptionFile_.SetFileName(descriptionFile_.GetFileName());
    other.loadPending_ = true;
    if (!other.LoadDescription()) {
        if (descriptionFile_.IsGone()) {
            DeleteGallery(false, true);
            return true;
        }
        // Tried again by the next reload; until one succeeds nothing replaces the file. The
        // files stored meanwhile are in the journal.
        MergeJournal();
        return false;
    }
    std::vector<GalleryFileC*> kept;
    FollowChanges(other, &kept);
    MergeFrom(other);
    description_ = other.description_;
    descriptionFile_.AcceptChange();
    journal_.FollowPosition(other.journal_);
    // What the other writer lacks goes into the journal again, where every writer finds it.
    for (const GalleryFileC* file : kept) {
        LogLine("Gallery %s keeps %s, which its changed description file lacks",
                folder_.GetName().c_str(), file->GetName().c_str());
        journal_.Append(GetFolderPath(), *file);  // when that fails, the next write takes it
    }
    return true;
}

void GalleryC::FollowChanges(const GalleryC& current, std::vector<GalleryFileC*>* kept) {
    std::vector<GalleryFileC*> removed;
    std::vector<std::pair<GalleryFileC*, std::string>> renamed;
    for (GalleryFileC* file : GetFileList()) {
        if (file->IsDeleted()) {
            continue;
        }
        const GalleryFileC* now = current.FindUndeletedFileByAddress(file->GetAddress());
        if (now == nullptr && current.FindFileByName(file->GetName()) == nullptr &&
            platform::PathExists(file->GetPath())) {
            // Deleting a file removes it from the disk: one that is still there was never
            // taken in by the other writer, and stays.
            kept->push_back(file);
        } else if (now == nullptr) {
            removed.push_back(file);
        } else if (now->GetName() != file->GetName()) {
            renamed.emplace_back(file, now->GetName());
        }
    }
    files_.MakeTombstones(removed);
    files_.TakeNames(renamed);
}

void GalleryC::MergeFrom(const GalleryC& other) {
    for (const auto& record : other.downloads_) {
        MergeRecord(*record);
    }
}

void GalleryC::MergeRecord(const DownloadRecordC& other) {
    DownloadRecordC* target = nullptr;
    for (const auto& record : downloads_) {
        if (record->IsSame(other)) {
            target = record.get();
            break;
        }
    }
    if (target == nullptr) {
        downloads_.push_back(
            std::make_unique<DownloadRecordC>(this, other.GetStartPage(), other.GetOptions()));
        target = downloads_.back().get();
    }
    for (const GalleryFileC* file : other.GetGallery()->GetFileList()) {
        if (file->GetDownloadRecord() != &other || file->IsDeleted() ||
            FindUndeletedFileByAddress(file->GetAddress()) != nullptr) {
            continue;
        }
        auto copy = std::make_unique<GalleryFileC>(target, file->GetAddress(), file->GetName());
        copy->SetReferer(file->GetReferer().c_str());
        copy->SetContentClass(file->GetContentClass());
        copy->SetWidth(file->GetWidth());
        copy->SetHeight(file->GetHeight());
        AddFile(std::move(copy));
    }
}
