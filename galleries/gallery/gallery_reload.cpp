// Following the changes that another window or process writes into a gallery's description
// file and journal: before a gallery stores or saves, it compares the description file with the
// state it last saw and, when it changed, merges what the other writer added, drops what the
// other writer deleted (files it lacks that are gone from the disk as well) and takes over the
// description the other writer set; when it did not change, it takes over the journal's new
// entries.
#include <string>
#include <utility>
#include <vector>

#include "engine/util/log_file.h"
#include "galleries/gallery/gallery.h"
#include "platform/shell/file_operations.h"

using engine::LogLine;

namespace galleries {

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
    const std::string folder = GetFolderPath();
    GalleryJournalC::SnapshotC journal = GalleryJournalC::ReadWhole(folder);
    GalleryContentsC current;
    if (!ReadDescriptionFile(GetDescriptionFilePath(), &current)) {
        if (descriptionFile_.IsGone()) {
            DeleteGallery(false, true);
            return true;
        }
        // Tried again by the next reload; until one succeeds nothing replaces the file. The
        // files stored meanwhile are in the journal.
        MergeJournal();
        return false;
    }
    // What the other writer holds: its description file, with the journal's entries on top.
    DropEntriesNotOnDisk(&current);
    NormalizeContents(&current);
    GalleryContentsC entries = journal_.Adopt(std::move(journal), folder);
    DropEntriesNotOnDisk(&entries);
    NormalizeContents(&entries);
    MergeContents(entries, &current);
    std::vector<GalleryFileC*> kept;
    FollowChanges(ContentsIndexC(current), &kept);
    Merge(current, true);
    description_ = std::move(current.description);
    description_.name.clear();
    descriptionFile_.AcceptChange();
    // What the other writer lacks goes into the journal again, where every writer finds it.
    for (const GalleryFileC* file : kept) {
        LogLine("Gallery %s keeps %s, which its changed description file lacks",
                folder_.GetName().c_str(), file->GetName().c_str());
        DownloadEntryC entry = file->GetDownloadRecord()->MakeEntry();
        entry.files.push_back(file->MakeEntry());
        journal_.Append(folder, entry);  // when that fails, the next write takes it
    }
    return true;
}

void GalleryC::FollowChanges(const ContentsIndexC& current, std::vector<GalleryFileC*>* kept) {
    std::vector<GalleryFileC*> removed;
    std::vector<std::pair<GalleryFileC*, std::string>> renamed;
    for (GalleryFileC* file : files_.GetSet()) {
        if (file->IsDeleted()) {
            continue;
        }
        const std::string* now = current.FindNameByAddress(file->GetAddress());
        if (now == nullptr && !current.HoldsName(file->GetName()) &&
            platform::PathExists(file->GetPath())) {
            // Deleting a file removes it from the disk: one that is still there was never
            // taken in by the other writer, and stays.
            kept->push_back(file);
        } else if (now == nullptr) {
            removed.push_back(file);
        } else if (*now != file->GetName()) {
            renamed.emplace_back(file, *now);
        }
    }
    files_.MakeTombstones(removed);
    files_.TakeNames(renamed);
}

}  // namespace galleries
