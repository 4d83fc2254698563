// Taking contents values into a gallery: a description document that is read, the entries of
// the gallery's journal, and what another writer wrote into the gallery's description file.
#include <algorithm>
#include <utility>

#include "engine/util/log_file.h"
#include "galleries/gallery/gallery.h"
#include "platform/shell/file_operations.h"

using engine::LogLine;

namespace galleries {

void GalleryC::TakeIn(GalleryContentsC contents) {
    NormalizeContents(&contents);
    const GalleryDescriptionC& description = contents.description;
    if (!description.name.empty()) {
        folder_.SetName(description.name);
    }
    if (contents.hasCategory) {
        description_.category = description.category;
    }
    if (contents.hasComments) {
        description_.comments = description.comments;
    }
    if (contents.hasCreator) {
        description_.creator = description.creator;
    }
    description_.keywords = description.keywords;
    Merge(contents, false);
}

void GalleryC::MergeFrom(GalleryContentsC contents) {
    NormalizeContents(&contents);
    Merge(contents, true);
}

void GalleryC::MergeEntries(GalleryContentsC entries) {
    DropEntriesNotOnDisk(&entries);
    MergeFrom(std::move(entries));
}

void GalleryC::Merge(const GalleryContentsC& contents, bool byAddress) {
    for (const DownloadEntryC& entry : contents.downloads) {
        DownloadRecordC* record = FindOrAddRecord(entry, byAddress);
        for (const FileEntryC& file : entry.files) {
            if (!byAddress || FindUndeletedFileByAddress(file.address) == nullptr) {
                AddFile(std::make_unique<GalleryFileC>(record, file));
            }
        }
    }
}

DownloadRecordC* GalleryC::FindOrAddRecord(const DownloadEntryC& entry, bool byAddress) {
    for (const auto& record : downloads_) {
        if (record->IsSame(entry)) {
            return record.get();
        }
    }
    // A record that another writer made comes in without any login in its start page; one read
    // from a description document as the document gives it.
    downloads_.push_back(
        byAddress
            ? std::make_unique<DownloadRecordC>(
                  this, entry.startPage.empty() ? nullptr : entry.startPage.c_str(), &entry.options)
            : std::make_unique<DownloadRecordC>(this, entry));
    return downloads_.back().get();
}

void GalleryC::DropEntriesNotOnDisk(GalleryContentsC* contents) const {
    const std::string folder = GetFolderPath();
    for (DownloadEntryC& download : contents->downloads) {
        std::erase_if(download.files, [&](const FileEntryC& file) FM_REQUIRES(mutex_) {
            if (folder.empty() || !platform::PathExists(MakeGalleryPath(folder, file.name))) {
                return true;
            }
            // The store never puts a file behind a linked folder; an entry that lists one would
            // let a deletion or a rename of the gallery's file act on a file outside the gallery.
            if (folder_.LeadsThroughALink(file.name)) {
                LogLine("Dropping file entry behind a linked folder: %s", file.name.c_str());
                return true;
            }
            return false;
        });
    }
}

}  // namespace galleries
