#include "galleries/gallery/gallery_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/util/broker.h"
#include "engine/util/log_file.h"
#include "engine/util/process_leftovers.h"
#include "galleries/model/gallery_names.h"
#include "platform/shell/file_copy.h"
#include "platform/shell/file_operations.h"

namespace galleries {

namespace {

constexpr size_t kCopySuffixLength = 6;
constexpr std::string_view kWriteEnd = ".tmp";

// A copy made beside its target by a process that is gone: kCopyBesidePrefix, the process id,
// "-" and six letters or digits.
bool IsDeadCopyLeftover(std::string_view name) {
    std::string_view tail;
    const int64_t pid = ProcessIdInName(name, platform::kCopyBesidePrefix, &tail);
    return pid > 0 && tail.size() == kCopySuffixLength &&
           std::all_of(tail.begin(), tail.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }) &&
           IsProcessGone(pid);
}

// A description file written beside its place by a process that is gone: kWriteBesidePrefix,
// the process id, "-", a serial number and ".tmp".
bool IsDeadWriteLeftover(std::string_view name) {
    std::string_view tail;
    const int64_t pid = ProcessIdInName(name, kWriteBesidePrefix, &tail);
    if (pid <= 0 || !tail.ends_with(kWriteEnd)) {
        return false;
    }
    const std::string_view serial = tail.substr(0, tail.size() - kWriteEnd.size());
    return !serial.empty() && serial.find_first_not_of("0123456789") == std::string_view::npos &&
           IsProcessGone(pid);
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
    return platform::GetPathKind(GetPath()) == platform::PathKind::kFolder;
}

bool GalleryFolderC::Create(const char* brokerPolicy) const {
    return BrokerCreateFolder(GetPath(), brokerPolicy);
}

bool GalleryFolderC::HasEntry(std::string_view relativeName) const {
    return platform::PathExists(PathOf(relativeName));
}

bool GalleryFolderC::LeadsThroughALink(std::string_view relativeName) const {
    std::string path = GetPath();
    for (size_t start = 0, end = 0; (end = relativeName.find('\\', start)) != std::string::npos;
         start = end + 1) {
        path += "/";
        path += relativeName.substr(start, end - start);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            return false;  // made by the store, as a folder
        }
        if (!S_ISDIR(info.st_mode)) {
            return S_ISLNK(info.st_mode);  // a file in the way makes the store fail by itself
        }
    }
    return false;
}

void GalleryFolderC::SweepLeftovers(const GalleryFileSetC& files) const {
    const std::string folder = GetPath();
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    for (; !error && walk != std::filesystem::recursive_directory_iterator();
         walk.increment(error)) {
        if (!walk->is_regular_file(error) || walk->is_symlink(error)) {
            continue;
        }
        const std::string name = walk->path().filename().string();
        const std::string relative = walk->path().lexically_relative(folder).generic_string();
        std::string listed = relative;
        std::replace(listed.begin(), listed.end(), '/', '\\');
        // A stored file may carry either kind of name (a server chose it): it is never swept.
        const bool listedFile = files.contains(std::string_view(listed));
        const bool copy = IsDeadCopyLeftover(name);
        const bool write = walk.depth() == 0 && IsDeadWriteLeftover(name);
        if ((copy || write) && !listedFile && std::filesystem::remove(walk->path(), error)) {
            LogLine("Removed what a killed store left in %s: %s", folder.c_str(), relative.c_str());
        }
        error.clear();
    }
}

bool GalleryFolderC::HoldsOnly(std::initializer_list<std::string_view> names) const {
    std::error_code error;
    std::filesystem::directory_iterator walk(GetPath(), error);
    for (; !error && walk != std::filesystem::directory_iterator(); walk.increment(error)) {
        const std::string name = walk->path().filename().string();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return false;
        }
    }
    return !error;
}

bool GalleryFolderC::MoveTo(const std::string& newName, const char* brokerPolicy) {
    if (!IsValidGalleryName(newName) || IsReservedGalleryName(newName) || !HasFolder()) {
        return false;
    }
    if (!BrokerMoveFile(GetPath(), location_ + "/" + newName, brokerPolicy)) {
        return false;
    }
    name_ = newName;
    return true;
}

void GalleryFolderC::DeleteFromDisk(bool recycle, const GalleryFileSetC& files,
                                    const std::string& ownFileName,
                                    const char* brokerPolicy) const {
    if (!HasFolder()) {
        return;
    }
    if (recycle) {
        BrokerRecycle(GetPath(), brokerPolicy);
    } else {
        DeleteContents({}, files, ownFileName, brokerPolicy);
    }
}

void GalleryFolderC::DeleteContents(const std::string& relativeFolder, const GalleryFileSetC& files,
                                    const std::string& ownFileName,
                                    const char* brokerPolicy) const {
    const std::string root = GetPath();
    const std::string folder = relativeFolder.empty() ? root : PathOf(relativeFolder);
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string relative = relativeFolder.empty() ? name : relativeFolder + "\\" + name;
        const std::string path = PathOf(relative);
        const auto known = files.find(std::string_view(relative));
        // The set ignores case; on disk only the file of exactly that name is the gallery's.
        const bool isGalleryFile = known != files.end() && PathOf((*known)->GetName()) == path;
        const bool isFolder = entry.is_directory(error) && !entry.is_symlink(error);
        if (IsGalleryOwnEntry(name, ownFileName) || (isGalleryFile && !isFolder)) {
            BrokerDeleteFile(path, brokerPolicy);
        } else if (isFolder) {
            DeleteContents(relative, files, ownFileName, brokerPolicy);
        }
    }
    BrokerRemoveFolder(folder, brokerPolicy);
}

}  // namespace galleries
