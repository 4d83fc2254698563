// Writing a gallery's description documents: its own description file, and the download
// descriptions and file lists that the user saves elsewhere.
#include <string>
#include <unordered_map>

#include "engine/util/log_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_listeners.h"

using engine::LogLine;
using engine::TextBufferC;

namespace galleries {

// Files are grouped under their download records through a map from each record to its index in
// contents.downloads. Deleted files, and files whose record is not among the gallery's downloads,
// are left out.
GalleryContentsC GalleryC::MakeContents() const {
    GalleryContentsC contents;
    contents.description = description_;
    contents.description.name = folder_.GetName();
    contents.hasCategory = contents.hasComments = contents.hasCreator = true;
    std::unordered_map<const DownloadRecordC*, size_t> positions;
    for (const auto& record : downloads_) {
        positions.emplace(record.get(), contents.downloads.size());
        contents.downloads.push_back(record->MakeEntry());
    }
    for (const GalleryFileC* file : files_.GetSet()) {
        const auto position = positions.find(file->GetDownloadRecord());
        if (!file->IsDeleted() && position != positions.end()) {
            contents.downloads[position->second].files.push_back(file->MakeEntry());
        }
    }
    return contents;
}

// A non-empty path gets a document of any type, written with no lock, reload or journal. An empty
// path writes the gallery's own description file, only as a gallery description, under the lock
// and after a reload.
bool GalleryC::Save(const std::string& path, GdfType mode) {
    const auto refuse = [&](const char* why) FM_REQUIRES(mutex_) {
        LogLine("Description file of %s not written: %s",
                path.empty() ? folder_.GetName().c_str() : path.c_str(), why);
        return false;
    };
    if (loadPending_) {
        return refuse("the gallery's contents are not loaded");
    }
    if (!path.empty()) {
        TextBufferC buffer;
        WriteGdfDocument(MakeContents(), mode, &buffer);
        if (!GetDisk().WriteFile(path, {buffer.GetData(), buffer.GetLength()})) {
            return refuse("the file cannot be written");
        }
        return true;
    }
    if (deleted_) {
        return refuse("the gallery is deleted");
    }
    if (mode != GdfType::kGallery) {
        return refuse("a gallery's own file is a gallery description");
    }
    if (!HasFolder()) {
        return refuse("the gallery has no folder");
    }
    GalleryLockHoldC hold = folder_.Hold();
    // Only a description file that has a name is checked for another writer's changes.
    if (!descriptionFile_.GetFileName().empty()) {
        if (!ReloadIfChanged(false)) {
            return refuse("its changed file cannot be read");
        }
        if (deleted_) {
            return refuse("the gallery was deleted meanwhile");
        }
    }
    if (!hold.IsHeld()) {
        return refuse("the gallery lock is not held");
    }
    // The journal's entries are taken over before the journal goes.
    MergeJournal();
    TextBufferC buffer;
    WriteGdfDocument(MakeContents(), mode, &buffer);
    if (!descriptionFile_.Write(buffer)) {
        return refuse("the file cannot be written");
    }
    // The journal is removed only once the write has succeeded; after a failed write its entries
    // wait for the next save.
    journal_.Clear(GetFolderPath());
    downloadUnwritten_ = false;
    NotifyGalleryChanged(GetFolderPath());
    return true;
}

}  // namespace galleries
