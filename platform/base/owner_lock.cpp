#include "platform/base/owner_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/base/mutex.h"

namespace platform {

namespace {

// How often an owner makes its folder again when a sweep removes it while the owner takes it:
// each time takes a sweep that found the folder without a holder.
constexpr int kHoldAttempts = 16;

bool IsSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool Lock(int fd, int operation) {
    int result;
    while ((result = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// Closes `fd` keeping errno.
void CloseKeepingErrno(int fd) {
    const int cause = errno;
    close(fd);
    errno = cause;
}

// The file open as `fd` is the entry `name` of the open folder `folder` (or, with a folder of
// AT_FDCWD, the file at the path `name`), not a link to it: no sweep has removed it. ENOENT
// when it is not.
bool IsStillNamed(int fd, int folder, const char* name) {
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) != 0 || fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (!IsSameFile(held, named)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

// The folder itself, not a link to one.
int OpenFolder(const std::string& folder) {
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The descriptor of the regular file `name` in the open folder `folder` (made when `create`
// and missing) with the lock `operation` taken and the file still in its place once taken; -1
// (errno set) otherwise.
int OpenLocked(int folder, const char* name, bool create, int operation) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = openat(folder, name, flags, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    if (!Lock(fd, operation) || !IsStillNamed(fd, folder, name)) {
        CloseKeepingErrno(fd);
        return -1;
    }
    return fd;
}

// The open folder holds no entry but its lock file.
bool HoldsOnlyLockFile(int folder) {
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
    if (listing == nullptr) {
        if (copy >= 0) {
            close(copy);
        }
        return false;
    }
    bool only = true;
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
            std::strcmp(name, kOwnerLockFileName) != 0) {
            only = false;
            break;
        }
    }
    closedir(listing);
    return only;
}

// The folders that the process holds for its whole life, and those whose hold it has ended.
// The mutex is held while an entry is made in one, so that an end waits for the making.
struct LifeHoldsC {
    MutexC mutex;
    std::map<std::string, OwnerLockC> holds FM_GUARDED_BY(mutex);
    std::set<std::string> ended FM_GUARDED_BY(mutex);
    // The makings under way in each folder, which run without the mutex, side by side; the
    // end of a folder's hold waits until it has none.
    std::map<std::string, int> making FM_GUARDED_BY(mutex);
    std::condition_variable madeOne;
};

LifeHoldsC& GetLifeHolds() {
    // Never destroyed: the holds last as long as the process.
    static LifeHoldsC* const holds = new LifeHoldsC();
    return *holds;
}

}  // namespace

OwnerLockC::~OwnerLockC() {
    Release();
}

OwnerLockC::OwnerLockC(OwnerLockC&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OwnerLockC& OwnerLockC::operator=(OwnerLockC&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OwnerLockC::Release() {
    if (fd_ >= 0) {
        close(std::exchange(fd_, -1));
    }
}

OwnerLockC OwnerLockC::HoldFolder(const std::string& folder, const std::function<bool()>& make) {
    for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
        if (!make()) {
            return {};
        }
        const int opened = OpenFolder(folder);
        if (opened < 0) {
            if (errno == ENOENT) {
                continue;  // removed since it was made
            }
            return {};
        }
        const int fd = OpenLocked(opened, kOwnerLockFileName, true, LOCK_SH);
        CloseKeepingErrno(opened);
        if (fd >= 0) {
            return OwnerLockC(fd);
        }
        if (errno != ENOENT) {
            return {};
        }
        // A sweep held the folder and removed it (or its lock file) before the lock was taken.
    }
    errno = EAGAIN;
    return {};
}

OwnerLockC OwnerLockC::HoldFile(int fd, const std::string& path) {
    const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock < 0) {
        return {};
    }
    if (!Lock(lock, LOCK_EX) || !IsStillNamed(lock, AT_FDCWD, path.c_str())) {
        CloseKeepingErrno(lock);
        return {};
    }
    return OwnerLockC(lock);
}

OwnerLockC OwnerLockC::TakeAbandonedFolder(const std::string& folder) {
    const int opened = OpenFolder(folder);
    if (opened < 0) {
        return {};
    }
    const int fd = OpenLocked(opened, kOwnerLockFileName, true, LOCK_EX | LOCK_NB);
    CloseKeepingErrno(opened);
    return OwnerLockC(fd);
}

OwnerLockC OwnerLockC::TakeAbandonedFile(const std::string& path) {
    return OwnerLockC(OpenLocked(AT_FDCWD, path.c_str(), false, LOCK_EX | LOCK_NB));
}

bool OwnerLockC::HoldsFolder(const std::string& folder) const {
    return IsHeld() && IsStillNamed(fd_, AT_FDCWD, (folder + "/" + kOwnerLockFileName).c_str());
}

bool OwnerLockC::RemoveFolderAndRelease(const std::string& folder) {
    bool removed = false;
    const int opened = IsHeld() ? OpenFolder(folder) : -1;
    if (opened >= 0) {
        removed = HoldsOnlyLockFile(opened) && IsStillNamed(fd_, opened, kOwnerLockFileName) &&
                  unlinkat(opened, kOwnerLockFileName, 0) == 0 && rmdir(folder.c_str()) == 0;
        close(opened);
    }
    Release();
    return removed;
}

bool HoldFolderForLife(const std::string& folder, const std::function<bool()>& make) {
    LifeHoldsC& life = GetLifeHolds();
    MutexLockC lock(life.mutex);
    if (life.ended.contains(folder)) {
        errno = ECANCELED;
        return false;
    }
    OwnerLockC& hold = life.holds[folder];
    if (!hold.HoldsFolder(folder)) {
        hold = OwnerLockC::HoldFolder(folder, make);
    }
    if (!hold.IsHeld()) {
        life.holds.erase(folder);
        return false;
    }
    return true;
}

bool MakeInFolderHeldForLife(const std::string& folder, const std::function<bool()>& make) {
    LifeHoldsC& life = GetLifeHolds();
    MutexLockC lock(life.mutex);
    const auto held = life.holds.find(folder);
    if (life.ended.contains(folder) || held == life.holds.end() || !held->second.IsHeld()) {
        errno = ECANCELED;
        return false;
    }
    ++life.making[folder];
    lock.Unlock();
    const bool made = make();
    const int error = errno;
    lock.Lock();
    if (--life.making[folder] == 0) {
        life.making.erase(folder);
        life.madeOne.notify_all();
    }
    errno = error;
    return made;
}

bool EndFolderHeldForLife(const std::string& folder) {
    LifeHoldsC& life = GetLifeHolds();
    MutexLockC lock(life.mutex);
    life.ended.insert(folder);
    while (life.making.contains(folder)) {
        lock.Wait(life.madeOne);
    }
    return life.holds.erase(folder) != 0;
}

}  // namespace platform
