/*
 * Copies files, links and folder trees through descriptors, creating every target entry
 * exclusively and removing a partial target on failure while keeping the errno of the cause.
 * CopyTreeExclusive sorts an entry by lstat and hands folders, links and regular files to their
 * copiers; the folder copier calls it back for each entry, so a tree is walked depth first.
 * CopyFileBeside instead copies into a fresh temporary name beside the target and gives the caller
 * an OwnerLockC held on it.
 */
#include "platform/shell/file_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/base/fd_io.h"

namespace platform {

namespace {

// How many copies are made when a sweep takes each before its lock is held.
constexpr int kHoldAttempts = 16;

// Closes a descriptor when it goes.
class FdC {
public:
    explicit FdC(int fd) : fd_(fd) {}
    ~FdC() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FdC(const FdC&) = delete;
    FdC& operator=(const FdC&) = delete;

    int Get() const { return fd_; }
    // Closes now, reporting a failed close (a write that did not reach the disk).
    bool Close() {
        const int fd = fd_;
        // Cleared before closing so that the destructor does not close the descriptor a second
        // time.
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

// Removes `path` while keeping the errno of the failure that made it necessary.
void Discard(const std::string& path) {
    // RemoveTree may set errno itself, which would hide why the copy failed.
    const int cause = errno;
    RemoveTree(path);
    errno = cause;
}

// Opens a regular file for reading; EISDIR for a folder, EINVAL for anything else.
int OpenSource(const std::string& source, struct stat* info) {
    // Checking the opened descriptor with fstat, not the path, makes the file tested the same one
    // that is read.
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        const int cause = S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = cause;
        return -1;
    }
    return fd;
}

// Copies the bytes, the permissions and the times of an open file to another; closes `out`.
bool CopyOpenFile(int in, const struct stat& info, FdC& out) {
    // A 64 KiB buffer; WriteAll gets exactly the bytes read, so a short read is handled.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(out.Get(), buffer.data(), static_cast<size_t>(got))) {
            return false;
        }
    }
    // Permissions and times are set only after all bytes are written, since writing would change
    // the write time; mode & 0777 drops the set-id and sticky bits. Close comes last so that a
    // failed flush still counts as a failed copy.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return fchmod(out.Get(), info.st_mode & 0777) == 0 && futimens(out.Get(), times) == 0 &&
           out.Close();
}

bool CopyFolderExclusive(const std::string& source, const struct stat& info,
                         const std::string& target) {
    // Created with 0700 so that no one else can enter it while it fills; the source's mode is
    // applied once the contents are in.
    if (mkdir(target.c_str(), 0700) != 0) {
        return false;
    }
    DIR* folder = opendir(source.c_str());
    if (folder == nullptr) {
        Discard(target);
        return false;
    }
    bool copied = true;
    // readdir gives null both at the end and on an error, so errno is cleared before each call to
    // tell them apart.
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (!CopyTreeExclusive(source + "/" + name, target + "/" + name)) {
            copied = false;
            break;
        }
        errno = 0;
    }
    if (copied && errno != 0) {
        copied = false;  // the listing failed
    }
    const int cause = errno;
    closedir(folder);
    errno = cause;
    if (copied) {
        // The times are set after every entry is made, because adding entries changes the folder's
        // times.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        copied = chmod(target.c_str(), info.st_mode & 0777) == 0 &&
                 utimensat(AT_FDCWD, target.c_str(), times, 0) == 0;
    }
    if (!copied) {
        Discard(target);
    }
    return copied;
}

bool CopyLinkExclusive(const std::string& source, const struct stat& info,
                       const std::string& target) {
    // st_size of a link is the length of its target text; one byte more lets a target that grew
    // since lstat be noticed.
    std::vector<char> text(static_cast<size_t>(info.st_size) + 1);
    const ssize_t length = readlink(source.c_str(), text.data(), text.size());
    if (length < 0) {
        return false;
    }
    // A result that fills the whole buffer may be cut short, so the copy is refused rather than
    // made with a shortened target.
    if (static_cast<size_t>(length) >= text.size()) {
        errno = EAGAIN;  // the link changed while it was read
        return false;
    }
    return symlink(std::string(text.data(), static_cast<size_t>(length)).c_str(), target.c_str()) ==
           0;
}

}  // namespace

bool CopyFileExclusive(const std::string& source, const std::string& target) {
    struct stat info {};
    const FdC in(OpenSource(source, &info));
    if (in.Get() < 0) {
        return false;
    }
    // O_EXCL makes an existing target fail with EEXIST instead of being overwritten.
    FdC out(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0) {
        return false;
    }
    if (!CopyOpenFile(in.Get(), info, out)) {
        Discard(target);
        return false;
    }
    return true;
}

bool CopyFileBeside(const std::string& source, const std::string& target, std::string* copy,
                    OwnerLockC* hold) {
    struct stat info {};
    const FdC in(OpenSource(source, &info));
    if (in.Get() < 0) {
        return false;
    }
    const size_t slash = target.rfind('/');
    // The folder keeps its trailing slash; with no slash it is empty and the copy is made in the
    // current folder. For target /a/b.txt and pid 42 the pattern is /a/ followed by
    // kCopyBesidePrefix, 42- and six X that mkostemp replaces in place.
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
        std::string pattern =
            folder + std::string(kCopyBesidePrefix) + std::to_string(getpid()) + "-XXXXXX";
        FdC out(mkostemp(pattern.data(), O_CLOEXEC));
        if (out.Get() < 0) {
            return false;
        }
        *hold = OwnerLockC::HoldFile(out.Get(), pattern);
        if (!hold->IsHeld()) {
            if (errno == ENOENT) {
                // The descriptor is closed as out goes; the next attempt makes a new name.
                continue;  // a sweep took it before it was held
            }
            Discard(pattern);
            return false;
        }
        if (!CopyOpenFile(in.Get(), info, out)) {
            Discard(pattern);
            hold->Release();
            return false;
        }
        *copy = pattern;
        return true;
    }
    errno = EAGAIN;
    return false;
}

bool CopyTreeExclusive(const std::string& source, const std::string& target) {
    struct stat info {};
    // lstat, so that a link is copied as a link and not followed.
    if (lstat(source.c_str(), &info) != 0) {
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        return CopyFolderExclusive(source, info, target);
    }
    if (S_ISLNK(info.st_mode)) {
        return CopyLinkExclusive(source, info, target);
    }
    if (S_ISREG(info.st_mode)) {
        return CopyFileExclusive(source, target);
    }
    errno = EOPNOTSUPP;  // devices, pipes and sockets are not copied
    return false;
}

bool RemoveTree(const std::string& path) {
    std::error_code error;
    // The error_code overload reports instead of throwing; its value is handed on as errno.
    std::filesystem::remove_all(path, error);
    if (error) {
        errno = error.value();
        return false;
    }
    return true;
}

}  // namespace platform
