/*
 * Carries out gallery disk operations in this process. Look and List query the file system, and
 * AppendToFile writes through POSIX calls. The other changes call the broker functions with no
 * policy id argument. The class holds no state, so one shared instance serves every gallery that
 * has no store.
 */
#include "galleries/disk/direct_gallery_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/util/broker.h"
#include "platform/base/fd_io.h"

using engine::BrokerCreateFolder;
using engine::BrokerDeleteFile;
using engine::BrokerMoveFile;
using engine::BrokerRecycle;
using engine::BrokerRemoveFolder;
using engine::BrokerWriteFile;

namespace galleries {

GalleryDiskEntryC DirectGalleryDiskC::Look(const std::string& path) const {
    GalleryDiskEntryC entry;
    struct stat info {};
    // lstat does not follow links, so a link itself can be detected. An empty path or a failed
    // lstat leaves kind kNone and link false.
    if (path.empty() || lstat(path.c_str(), &info) != 0) {
        return entry;
    }
    entry.link = S_ISLNK(info.st_mode);
    if (entry.link) {
        // For a link, the kind comes from following it to its target.
        entry.kind = platform::GetPathKind(path);
    } else {
        // Anything that is not a folder, such as a device or socket, counts as a file.
        entry.kind =
            S_ISDIR(info.st_mode) ? platform::PathKind::kFolder : platform::PathKind::kFile;
    }
    return entry;
}

bool DirectGalleryDiskC::List(const std::string& folder,
                              std::vector<GalleryDiskEntryC>* entries) const {
    entries->clear();
    std::error_code error;
    std::filesystem::directory_iterator walk(folder, error);
    // Iteration stops at the first error. Entries already gathered stay in the vector, and the
    // result is false.
    for (; !error && walk != std::filesystem::directory_iterator(); walk.increment(error)) {
        std::error_code typeError;
        GalleryDiskEntryC entry;
        entry.name = walk->path().filename().string();
        entry.link = walk->is_symlink(typeError);
        // An entry whose type cannot be read gives false from is_directory and is listed as a
        // file.
        entry.kind =
            walk->is_directory(typeError) ? platform::PathKind::kFolder : platform::PathKind::kFile;
        entries->push_back(std::move(entry));
    }
    return !error;
}

bool DirectGalleryDiskC::CreateFolder(const std::string& path) {
    return BrokerCreateFolder(path);
}

bool DirectGalleryDiskC::WriteFile(const std::string& path, std::string_view bytes) {
    return BrokerWriteFile(path, bytes.data(), bytes.size());
}

bool DirectGalleryDiskC::AppendToFile(const std::string& path, std::string_view bytes) {
    // O_APPEND puts each write at the current end of the file. O_CLOEXEC keeps the descriptor out
    // of child processes. Mode 0666 is further reduced by the umask.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool written = platform::WriteAll(fd, bytes.data(), bytes.size());
    // The file is closed even after a failed write. A failure to close also counts, because a
    // write error can first appear at close.
    const bool closed = close(fd) == 0;
    return written && closed;
}

bool DirectGalleryDiskC::Move(const std::string& source, const std::string& target) {
    return BrokerMoveFile(source, target);
}

bool DirectGalleryDiskC::DeleteFile(const std::string& path) {
    return BrokerDeleteFile(path);
}

bool DirectGalleryDiskC::RemoveFolder(const std::string& path) {
    return BrokerRemoveFolder(path);
}

bool DirectGalleryDiskC::Recycle(const std::string& path) {
    return BrokerRecycle(path);
}

GalleryDiskI& GetDirectGalleryDisk() {
    // A function-local static is created once, on first call, and C++ makes that creation
    // thread-safe.
    static DirectGalleryDiskC disk;
    return disk;
}

}  // namespace galleries
