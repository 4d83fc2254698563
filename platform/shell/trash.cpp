/*
 * Puts a file or folder into the user's Trash. The absolute source path is found first, then the
 * data folder and its private Trash, files and info folders are made. An info record then reserves
 * a free name, and only after that is the item moved under that name. When the name is taken at
 * either step, the next suffix is tried. Every failure leaves its cause as the thread's shell
 * error through Fail.
 */
#include "platform/shell/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/base/percent_encoding.h"
#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"
#include "platform/shell/special_folders.h"

namespace platform {

namespace {

// Names tried in the Trash for one item: NAME, NAME.2, NAME.3, ...
constexpr int kMaxNameAttempts = 10000;

// Lets each error path set the shell error and return false in one statement.
bool Fail(int error) {
    SetLastShellError(error);
    return false;
}

// The absolute, lexically normal form of a path, without a trailing "/".
std::string MakeAbsolute(const std::string& path) {
    std::error_code error;
    // The error_code overload throws nothing; on failure it gives an empty path, which later
    // yields an empty name and EINVAL. lexically_normal drops "." and ".." without following
    // links, so "/a/b/../c/" becomes "/a/c/" and the loop trims it to "/a/c", keeping "/" alone.
    std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
    while (absolute.size() > 1 && absolute.back() == '/') {
        absolute.pop_back();
    }
    return absolute;
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const std::string& inner, const std::string& outer) {
    // Checking for the "/" right after the prefix keeps "/a/bc" from counting as inside "/a/b".
    return inner == outer || outer == "/" ||
           (inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/');
}

// The local time now as YYYY-MM-DDThh:mm:ss.
std::string FormatDeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool MakePrivateFolder(const std::string& path) {
    // A folder that already exists is accepted as it is; a file of that name fails.
    return mkdir(path.c_str(), 0700) == 0 ||
           (errno == EEXIST && GetPathKind(path) == PathKind::kFolder);
}

// Creates the info file exclusively and writes `info` into it. False with EEXIST
// when the name is taken.
bool WriteInfoFile(const std::string& file, const std::string& info) {
    // O_EXCL makes the creation fail with EEXIST when the name exists, so writing the info file
    // also reserves the name.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // Cleared so that a short write that sets no errno is reported as EIO.
    errno = 0;
    bool written = write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    int cause = errno != 0 ? errno : EIO;
    if (close(fd) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (!written) {
        // A partly written file is removed so the name is not left taken; errno is set again
        // afterwards because unlink may change it.
        unlink(file.c_str());
        errno = cause;
    }
    return written;
}

}  // namespace

bool MoveToTrash(const std::string& path) {
    if (path.empty()) {
        return Fail(ENOENT);
    }
    const std::string source = MakeAbsolute(path);
    // The path is absolute, so a slash is always found; for "/" the name is empty.
    const size_t slash = source.rfind('/');
    const std::string name = source.substr(slash + 1);
    if (name.empty()) {
        return Fail(EINVAL);
    }
    struct stat info {};
    // lstat does not follow a final symbolic link, so a link whose target is gone still counts as
    // present.
    if (lstat(source.c_str(), &info) != 0) {
        return Fail(errno);
    }
    std::string data;
    // GetSpecialFolderPath has already set the shell error.
    if (!GetSpecialFolderPath(SpecialFolder::kAppData, true, &data)) {
        return false;
    }
    const std::string trash = data + "/Trash";
    // Refuses a source that is the Trash or one of the folders above it.
    if (IsWithin(MakeAbsolute(trash), source)) {
        return Fail(EINVAL);
    }
    if (!MakePrivateFolder(trash) || !MakePrivateFolder(trash + "/files") ||
        !MakePrivateFolder(trash + "/info")) {
        return Fail(errno);
    }
    const std::string record = "[Trash Info]\nPath=" + PercentEncodePath(source) +
                               "\nDeletionDate=" + FormatDeletionDate() + "\n";
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        // For "a.txt" the attempts are "a.txt", "a.txt.2", "a.txt.3" and so on.
        const std::string entry = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string infoFile = trash + "/info/" + entry + ".trashinfo";
        if (!WriteInfoFile(infoFile, record)) {
            if (errno == EEXIST) {
                continue;
            }
            return Fail(errno);
        }
        if (MoveFile(source, trash + "/files/" + entry)) {
            return true;
        }
        // The cause is read before unlink, and the reserved info file is dropped so no record is
        // left without an item. Only EEXIST at the destination leads to the next name.
        const int cause = GetLastShellError();
        unlink(infoFile.c_str());
        if (cause != EEXIST) {
            return Fail(cause);
        }
    }
    return Fail(EEXIST);
}

}  // namespace platform
