#include "platform/shell/file_operations.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/shell/file_copy.h"
#include "platform/shell/last_error.h"

namespace platform {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochOffset = 11644473600LL;

bool Succeed() {
    SetLastShellError(0);
    return true;
}

// Fails with the errno of the call that just failed.
bool Fail() {
    SetLastShellError(errno);
    return false;
}

bool Fail(int error) {
    SetLastShellError(error);
    return false;
}

std::atomic<CopiedFolderHookFn> copiedFolderHook{nullptr};

// Deletes a folder whose copy is whole: renamed first onto a new empty hidden folder beside it
// (which the rename replaces), so that it leaves its place in one step, and deleted there. Where
// no such folder can be made or taken, it is deleted in its place.
void DeleteMovedFolder(const std::string& source) {
    const size_t slash = source.rfind('/');
    std::string aside = (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) +
                        std::string(kMoveAsidePrefix) + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(aside.data()) != nullptr) {
        if (rename(source.c_str(), aside.c_str()) == 0) {
            RemoveTree(aside);
            return;
        }
        rmdir(aside.c_str());
    }
    RemoveTree(source);
}

}  // namespace

void SetCopiedFolderHookForTesting(CopiedFolderHookFn hook) {
    copiedFolderHook.store(hook);
}

bool CreateFolder(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 ? Succeed() : Fail();
}

bool CreateFolderTree(const std::string& path) {
    if (path.empty()) {
        return Fail(ENOENT);
    }
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? Succeed() : Fail(ENOTDIR);
    }
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolderTree(folder.substr(0, slash))) {
        return false;
    }
    if (mkdir(folder.c_str(), 0777) == 0) {
        return Succeed();
    }
    // Another process may have made it meanwhile.
    const int cause = errno;
    return GetPathKind(folder) == PathKind::kFolder ? Succeed() : Fail(cause);
}

bool RemoveFolder(const std::string& path) {
    return rmdir(path.c_str()) == 0 ? Succeed() : Fail();
}

bool DeleteFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? Succeed() : Fail();
}

bool CopyFile(const std::string& source, const std::string& target, bool replaceExisting) {
    std::string copy;
    OwnerLockC hold;  // until the copy is in place or removed
    if (!CopyFileBeside(source, target, &copy, &hold)) {
        return Fail();
    }
    const int placed = replaceExisting ? rename(copy.c_str(), target.c_str())
                                       : renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, target.c_str(),
                                                   RENAME_NOREPLACE);
    if (placed != 0) {
        const int cause = errno;
        unlink(copy.c_str());
        return Fail(cause);
    }
    return Succeed();
}

bool MoveFile(const std::string& source, const std::string& target) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return Succeed();
    }
    if (errno != EXDEV) {
        return Fail();
    }
    struct stat info {};
    if (lstat(source.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // A file appears whole or not at all, also when the process dies while it is copied:
        // the copy is made beside the target and renamed into place.
        if (!CopyFile(source, target, false)) {
            return false;
        }
        unlink(source.c_str());
        return Succeed();
    }
    if (!CopyTreeExclusive(source, target)) {
        return Fail();
    }
    if (!S_ISDIR(info.st_mode)) {
        RemoveTree(source);  // a link
        return Succeed();
    }
    if (const CopiedFolderHookFn hook = copiedFolderHook.load()) {
        hook(source, target);
    }
    DeleteMovedFolder(source);
    return Succeed();
}

bool ReplaceFile(const std::string& source, const std::string& target) {
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0) {
        return Fail();
    }
    if (S_ISDIR(info.st_mode)) {
        return Fail(EISDIR);
    }
    if (rename(source.c_str(), target.c_str()) == 0) {
        return Succeed();
    }
    if (errno != EXDEV) {
        return Fail();
    }
    std::string copy;
    OwnerLockC hold;  // until the copy is in place or removed
    if (!CopyFileBeside(source, target, &copy, &hold)) {
        return Fail();
    }
    if (rename(copy.c_str(), target.c_str()) != 0) {
        const int cause = errno;
        unlink(copy.c_str());
        return Fail(cause);
    }
    unlink(source.c_str());
    return Succeed();
}

PathKind GetPathKind(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        SetLastShellError(0);
        return S_ISDIR(info.st_mode) ? PathKind::kFolder : PathKind::kFile;
    }
    const int cause = errno;
    if (lstat(path.c_str(), &info) == 0) {
        SetLastShellError(0);
        // A link that leads nowhere is a file; a folder another process made since the first
        // look is a folder.
        return S_ISDIR(info.st_mode) ? PathKind::kFolder : PathKind::kFile;
    }
    SetLastShellError(cause);
    return PathKind::kNone;
}

bool PathExists(const std::string& path) {
    return GetPathKind(path) != PathKind::kNone;
}

bool GetFileWriteTime(const std::string& path, uint64_t* fileTime) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return Fail();
    }
    return ToFileTime(info.st_mtim, fileTime) ? Succeed() : Fail(EOVERFLOW);
}

bool ToFileTime(const timespec& time, uint64_t* fileTime) {
    const int64_t seconds = time.tv_sec + kFileTimeEpochOffset;
    if (seconds < 0) {
        return false;
    }
    *fileTime =
        static_cast<uint64_t>(seconds) * 10000000ULL + static_cast<uint64_t>(time.tv_nsec) / 100;
    return true;
}

}  // namespace platform
