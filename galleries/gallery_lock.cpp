/*
 * Counts nested Acquire calls on one object and holds an flock on the folder's lock file from the
 * first Acquire to the last Release. Closing the descriptor opened for it gives the lock up.
 */
#include "galleries/gallery_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "engine/log_file.h"
#include "galleries/gallery_names.h"

namespace {

int OpenLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    // When creating the lock file fails, an existing one is opened for reading, which is enough
    // for flock.
    return fd >= 0 ? fd : open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

GalleryLockC::~GalleryLockC() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void GalleryLockC::Acquire(const std::string& folder) {
    if (depth_++ > 0 || folder.empty()) {
        return;
    }
    const std::string path = MakeGalleryPath(folder, kGalleryLockFileName);
    fd_ = OpenLockFile(path);
    if (fd_ < 0) {
        LogLine("Gallery lock unavailable: %s", path.c_str());
        return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
        // A signal that interrupts the wait starts it again; any other error is logged and leaves
        // the lock untaken.
        if (errno != EINTR) {
            LogLine("Gallery lock failed: %s", path.c_str());
            break;
        }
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
}
