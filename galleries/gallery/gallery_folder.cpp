#include "galleries/gallery/gallery_folder.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/util/broker.h"
#include "engine/util/log_file.h"
#include "engine/util/process_leftovers.h"
#include "galleries/model/gallery_names.h"
#include "platform/base/owner_lock.h"
#include "platform/shell/file_copy.h"
#include "platform/shell/file_operations.h"

using engine::kWriteBesidePrefix;
using engine::LogLine;
using engine::ProcessIdInName;

namespace galleries {

namespace {

constexpr size_t kCopySuffixLength = 6;
constexpr std::string_view kWriteEnd = ".tmp";

// The name of a copy made beside its target: kCopyBesidePrefix, the process id, "-" and six
// letters or digits.
bool IsCopyBesideName(std::string_view name) {
    std::string_view tail;
    const int64_t pid = ProcessIdInName(name, platform::kCopyBesidePrefix, &tail);
    return pid > 0 && tail.size() == kCopySuffixLength &&
           std::all_of(tail.begin(), tail.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The name of a description file written beside its place: kWriteBesidePrefix, the process id,
// "-", a serial number and ".tmp".
bool IsWriteBesideName(std::string_view name) {
    std::string_view tail;
    const int64_t pid = ProcessIdInName(name, kWriteBesidePrefix, &tail);
    if (pid <= 0 || !tail.ends_with(kWriteEnd)) {
        return false;
    }
    const std::string_view serial = tail.substr(0, tail.size() - kWriteEnd.size());
    return !serial.empty() && serial.find_first_not_of("0123456789") == std::string_view::npos;
}

// Entries that the gallery itself keeps in its folders.
bool IsGalleryOwnEntry(const std::string& name, const std::string& ownFileName) {
    return name == "gallery.txt" || name == ownFileName || name == "Thumbs.db" ||
           name == kGalleryLockFileName || name == kGalleryJournalFileName;
}

}  // namespace

void GalleryFolderC::Place(std::string location, std::string name) {
    location_ = std::move(location);
    name_ = std::move(name);
}

bool GalleryFolderC::HasFolder() const {
    return !location_.empty() && IsValidGalleryName(name_);
}

std::string GalleryFolderC::GetPath() const {
    return HasFolder() ? location_ + "/" + name_ : std::string();
}

std::string GalleryFolderC::PathOf(std::string_view relativeName) const {
    return MakeGalleryPath(GetPath(), relativeName);
}

bool GalleryFolderC::IsOnDisk() const {
    return disk_.Look(GetPath()).kind == platform::PathKind::kFolder;
}

bool GalleryFolderC::Create() const {
    return disk_.CreateFolder(GetPath());
}

bool GalleryFolderC::HasEntry(std::string_view relativeName) const {
    return disk_.Look(PathOf(relativeName)).kind != platform::PathKind::kNone;
}

bool GalleryFolderC::LeadsThroughALink(std::string_view relativeName) const {
    std::string path = GetPath();
    for (size_t start = 0, end = 0; (end = relativeName.find('\\', start)) != std::string::npos;
         start = end + 1) {
        path += "/";
        path += relativeName.substr(start, end - start);
        const GalleryDiskEntryC entry = disk_.Look(path);
        if (entry.link) {
            return true;
        }
        if (entry.kind != platform::PathKind::kFolder) {
            // Nothing: made by the store, as a folder. A file in the way makes the store fail
            // by itself.
            return false;
        }
    }
    return false;
}

void GalleryFolderC::SweepLeftovers(const GalleryFileSetC& files) const {
    if (HasFolder()) {
        SweepFolder({}, files);
    }
}

void GalleryFolderC::SweepFolder(const std::string& relativeFolder,
                                 const GalleryFileSetC& files) const {
    std::vector<GalleryDiskEntryC> entries;
    disk_.List(relativeFolder.empty() ? GetPath() : PathOf(relativeFolder), &entries);
    for (const GalleryDiskEntryC& entry : entries) {
        const std::string relative =
            relativeFolder.empty() ? entry.name : relativeFolder + "\\" + entry.name;
        if (entry.link) {
            continue;
        }
        if (entry.kind == platform::PathKind::kFolder) {
            SweepFolder(relative, files);
            continue;
        }
        // A stored file may carry either kind of name (a server chose it): it is never swept.
        const bool listedFile = files.contains(std::string_view(relative));
        const bool copy = IsCopyBesideName(entry.name);
        const bool write = relativeFolder.empty() && IsWriteBesideName(entry.name);
        if (!(copy || write) || listedFile) {
            continue;
        }
        // Its writer holds it until it is in place: one that nobody holds was left by a writer
        // that ended. It is deleted while the sweep holds it.
        const platform::OwnerLockC abandoned =
            platform::OwnerLockC::TakeAbandonedFile(PathOf(relative));
        if (abandoned.IsHeld() && disk_.DeleteFile(PathOf(relative))) {
            std::string logged = relative;
            std::replace(logged.begin(), logged.end(), '\\', '/');
            LogLine("Removed what a killed store left in %s: %s", GetPath().c_str(),
                    logged.c_str());
        }
    }
}

bool GalleryFolderC::MoveTo(const std::string& newName) {
    if (!IsValidGalleryName(newName) || IsReservedGalleryName(newName) || !HasFolder()) {
        return false;
    }
    if (!disk_.Move(GetPath(), location_ + "/" + newName)) {
        return false;
    }
    name_ = newName;
    return true;
}

void GalleryFolderC::DeleteFromDisk(bool recycle, const GalleryFileSetC& files,
                                    const std::string& ownFileName) const {
    if (!HasFolder()) {
        return;
    }
    if (recycle) {
        disk_.Recycle(GetPath());
    } else {
        DeleteContents({}, files, ownFileName);
    }
}

void GalleryFolderC::DeleteContents(const std::string& relativeFolder, const GalleryFileSetC& files,
                                    const std::string& ownFileName) const {
    const std::string folder = relativeFolder.empty() ? GetPath() : PathOf(relativeFolder);
    std::vector<GalleryDiskEntryC> entries;
    disk_.List(folder, &entries);
    for (const GalleryDiskEntryC& entry : entries) {
        const std::string relative =
            relativeFolder.empty() ? entry.name : relativeFolder + "\\" + entry.name;
        const std::string path = PathOf(relative);
        const auto known = files.find(std::string_view(relative));
        // The set ignores case; on disk only the file of exactly that name is the gallery's.
        const bool isGalleryFile = known != files.end() && PathOf((*known)->GetName()) == path;
        const bool isFolder = entry.kind == platform::PathKind::kFolder && !entry.link;
        if (relativeFolder.empty() && entry.name == kGalleryLockFileName) {
            continue;  // below
        }
        if (IsGalleryOwnEntry(entry.name, ownFileName) || (isGalleryFile && !isFolder)) {
            disk_.DeleteFile(path);
        } else if (isFolder) {
            DeleteContents(relative, files, ownFileName);
        }
    }
    if (relativeFolder.empty()) {
        disk_.DeleteFile(PathOf(kGalleryLockFileName));
    }
    disk_.RemoveFolder(folder);
}

}  // namespace galleries
