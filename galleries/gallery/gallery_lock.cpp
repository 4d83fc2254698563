#include "galleries/gallery/gallery_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/util/log_file.h"
#include "galleries/model/gallery_names.h"

using engine::LogLine;

namespace galleries {

namespace {

// A link in the lock file's place is not followed: it would lock, or make, a file elsewhere.
int OpenLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// The open lock file is the one at the path: it was not deleted, nor deleted and made again,
// while the lock was waited for. A lock on a file that left its path serialises nothing.
bool IsStillAtPath(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

GalleryLockC::~GalleryLockC() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool GalleryLockC::Acquire(const std::string& folder) {
    if (depth_++ > 0) {
        return held_;
    }
    if (folder.empty()) {
        held_ = true;
        return held_;
    }
    const std::string path = MakeGalleryPath(folder, kGalleryLockFileName);
    for (;;) {
        fd_ = OpenLockFile(path);
        if (fd_ < 0) {
            // Also the end of a gallery whose folder went while the lock was waited for.
            LogLine("Gallery lock unavailable: %s", path.c_str());
            held_ = false;
            return held_;
        }
        int result;
        while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        held_ = result == 0;
        if (!held_) {
            LogLine("Gallery lock failed: %s", path.c_str());
            return held_;
        }
        if (IsStillAtPath(fd_, path)) {
            return held_;
        }
        // The lock file was deleted (its gallery with it) while this waited, and maybe made
        // again: the lock is that of the file at the path now, if there is one.
        close(fd_);
        fd_ = -1;
        held_ = false;
    }
}

void GalleryLockC::Release() {
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    if (fd_ >= 0) {
        close(fd_);  // gives the lock up
        fd_ = -1;
    }
    held_ = false;
}

}  // namespace galleries
