/*
 * Reads a file's write time only while holding an exclusive flock on it. It builds a stamp of
 * time, inode and size that detects a replacement during the read, and tests names for picture
 * extensions.
 */
#include "engine/util/file_info.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/util/file_extension.h"
#include "platform/shell/file_operations.h"

namespace engine {

namespace {

constexpr int kOpenAttempts = 5;

// The file opened for reading and locked against writers; -1 when either failed.
int OpenUnshared(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes a file held by a writer fail at once instead of blocking; the descriptor is
    // then closed.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool GetFileWriteTime(const std::string& path, FileTime* time) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const int fd = OpenUnshared(path);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        const bool read = fstat(fd, &info) == 0 && platform::ToFileTime(info.st_mtim, time);
        close(fd);  // gives up the lock
        return read;
    }
    return false;
}

bool ReadFileStamp(const std::string& path, FileStampC* stamp) {
    struct stat before {};
    struct stat after {};
    // The inode is compared before and after the locked time read; a different one means another
    // file took the path, so the time may belong to the old file.
    if (path.empty() || stat(path.c_str(), &before) != 0 || !GetFileWriteTime(path, &stamp->time) ||
        stat(path.c_str(), &after) != 0 || before.st_ino != after.st_ino) {
        return false;
    }
    stamp->inode = after.st_ino;
    stamp->size = after.st_size;
    return true;
}

bool IsPictureFileName(const std::string& name) {
    const char* extension = GetFileExtension(name.c_str());
    if (extension == nullptr) {
        return false;
    }
    for (const char* picture : {"jpg", "jpeg", "gif", "png", "bmp"}) {
        if (strcasecmp(extension, picture) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
