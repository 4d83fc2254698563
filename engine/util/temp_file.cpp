#include "engine/util/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string_view>
#include <vector>

#include "engine/util/process_leftovers.h"
#include "platform/base/temp_path.h"
#include "platform/base/thread_info.h"

namespace engine {

namespace {

constexpr int kLastSerial = 99998;

bool IsPrivateFolder(const char* path) {
    struct stat info;
    return ::lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string FormatTempName(const std::string& folder, int serial, const char* extension) {
    char name[64];
    int threadId = static_cast<int>(platform::GetCurrentThreadId());
    if (extension != nullptr) {
        std::snprintf(name, sizeof(name), "/tmp%05d.%d.", serial, threadId);
        return folder + name + extension;
    }
    std::snprintf(name, sizeof(name), "/tmp%05d.%d", serial, threadId);
    return folder + name;
}

// The last folder that GetTempFileFolder checked, and the platform's temporary folder that it
// lies in. Another user cannot move or remove a folder of ours that only we may use, so a file
// may be made in it without checking it again while the temporary folder stays the same.
struct CheckedFolderC {
    std::mutex mutex;
    std::string base;
    std::string folder;  // empty when the check failed
};

CheckedFolderC& LastCheckedFolder() {
    static CheckedFolderC checked;
    return checked;
}

// Makes the folder when it is missing; true when it is a folder of the user's own that nobody
// else may use.
bool MakePrivateFolder(const std::string& folder) {
    return (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) &&
           IsPrivateFolder(folder.c_str());
}

std::string CheckFolder(const std::string& base) {
    std::string folder = GetUserTempFolder(base);
    if (!MakePrivateFolder(folder)) {
        folder.clear();
    } else {
        folder += "/" + std::to_string(::getpid());
        if (!MakePrivateFolder(folder)) {
            folder.clear();
        }
    }
    CheckedFolderC& checked = LastCheckedFolder();
    std::lock_guard lock(checked.mutex);
    checked.base = base;
    checked.folder = folder;
    return folder;
}

// The folder as last checked when the temporary folder is the same and `recheck` is false;
// otherwise checked now.
std::string GetCheckedFolder(bool recheck) {
    const std::string base = platform::GetTempPath();
    if (!recheck) {
        CheckedFolderC& checked = LastCheckedFolder();
        std::lock_guard lock(checked.mutex);
        if (!checked.folder.empty() && checked.base == base) {
            return checked.folder;
        }
    }
    return CheckFolder(base);
}

// A name of the pattern: "tmp", five digits, ".", the thread id, and "." and an extension or
// nothing.
bool IsTempFileName(std::string_view name) {
    constexpr std::string_view kStart = "tmp";
    constexpr size_t kSerialDigits = 5;
    if (!name.starts_with(kStart) || name.size() < kStart.size() + kSerialDigits + 2) {
        return false;
    }
    const std::string_view serial = name.substr(kStart.size(), kSerialDigits);
    std::string_view rest = name.substr(kStart.size() + kSerialDigits);
    if (serial.find_first_not_of("0123456789") != std::string_view::npos || rest[0] != '.') {
        return false;
    }
    rest.remove_prefix(1);
    const size_t end = std::min(rest.find_first_not_of("0123456789"), rest.size());
    return end > 0 && (end == rest.size() || (rest[end] == '.' && end + 1 < rest.size()));
}

// Removes the temporary files in the folder of a process that is gone, then the folder when
// nothing else is left in it. The number of files removed.
int SweepProcessFolder(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (IsTempFileName(entry->d_name) && ::lstat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    ::rmdir(folder.c_str());
    return removed;
}

// The names of the files made by CreateHeldTempFile that their holders have not released.
struct HeldNamesC {
    std::mutex mutex;
    std::set<std::string> names;

    bool Contains(const std::string& name) {
        std::lock_guard lock(mutex);
        return names.count(name) != 0;
    }
};

HeldNamesC& HeldNames() {
    static HeldNamesC held;
    return held;
}

enum class NameAnswer { kAccepted, kInUse, kFailed };

// Tries the names of the pattern in order, in `folder`, and writes the first one that `take`
// accepts into `buffer`.
template <typename TakeFn>
bool FindFreeName(const std::string& folder, char* buffer, size_t room, const char* extension,
                  TakeFn take) {
    if (folder.empty()) {
        return false;
    }
    for (int serial = 0; serial <= kLastSerial; ++serial) {
        std::string name = FormatTempName(folder, serial, extension);
        if (name.size() >= room) {
            return false;
        }
        NameAnswer answer = take(name);
        if (answer == NameAnswer::kFailed) {
            return false;
        }
        if (answer == NameAnswer::kAccepted) {
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string GetTempFileFolder() {
    return GetCheckedFolder(true);
}

bool MakeTempFileName(char* buffer, size_t room, const char* extension) {
    return FindFreeName(GetTempFileFolder(), buffer, room, extension, [](const std::string& name) {
        struct stat info;
        if (::lstat(name.c_str(), &info) == 0) {
            return NameAnswer::kInUse;
        }
        return errno == ENOENT ? NameAnswer::kAccepted : NameAnswer::kFailed;
    });
}

std::unique_ptr<OutputFileC> CreateTempFile(char* buffer, size_t room, const char* extension,
                                            bool binary) {
    int fd = -1;
    const auto create = [&fd](const std::string& name) {
        if (HeldNames().Contains(name)) {
            return NameAnswer::kInUse;
        }
        // The private folder keeps others out; the mode is the user's umask's, so that a file
        // moved into a gallery has the mode of the user's other files.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_TRUNC | O_CLOEXEC,
                    0666);
        if (fd >= 0) {
            return NameAnswer::kAccepted;
        }
        return errno == EEXIST ? NameAnswer::kInUse : NameAnswer::kFailed;
    };
    // A folder checked before is checked again when no file can be made in it (it may be gone).
    for (const bool recheck : {false, true}) {
        if (FindFreeName(GetCheckedFolder(recheck), buffer, room, extension, create)) {
            return std::make_unique<OutputFileC>(fd, binary);
        }
    }
    return nullptr;
}

std::unique_ptr<OutputFileC> CreateHeldTempFile(char* buffer, size_t room, const char* extension,
                                                bool binary) {
    std::unique_ptr<OutputFileC> file = CreateTempFile(buffer, room, extension, binary);
    if (file) {
        HeldNamesC& held = HeldNames();
        std::lock_guard lock(held.mutex);
        held.names.insert(buffer);
    }
    return file;
}

void ReleaseTempFile(const std::string& path) {
    HeldNamesC& held = HeldNames();
    std::lock_guard lock(held.mutex);
    held.names.erase(path);
}

std::string GetUserTempFolder(const std::string& base) {
    return base + "/fetchmere-" + std::to_string(static_cast<unsigned>(::geteuid()));
}

int SweepLeftoverTempFiles() {
    const std::string folder = GetUserTempFolder(platform::GetTempPath());
    if (!IsPrivateFolder(folder.c_str())) {
        return 0;
    }
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return 0;
    }
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const int64_t pid = ProcessIdInName(name, "");
        if (pid > 0 && std::to_string(pid) == name && IsProcessGone(pid)) {
            gone.push_back(folder + "/" + name);
        }
    }
    ::closedir(listing);
    int removed = 0;
    for (const std::string& processFolder : gone) {
        struct stat info;
        if (::lstat(processFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removed += SweepProcessFolder(processFolder);
        }
    }
    return removed;
}

std::unique_ptr<char[]> ReadWholeFile(const char* path, size_t* size) {
    *size = 0;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info;
    std::unique_ptr<char[]> block;
    size_t total = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        size_t expected = static_cast<size_t>(info.st_size);
        block.reset(new (std::nothrow) char[expected + 1]);
        while (block != nullptr && total < expected) {
            ssize_t got = ::read(fd, block.get() + total, expected - total);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                block.reset();
            } else if (got == 0) {
                break;  // the file became shorter meanwhile
            } else {
                total += static_cast<size_t>(got);
            }
        }
    }
    ::close(fd);
    if (block == nullptr) {
        return nullptr;
    }
    block[total] = '\0';
    *size = total;
    return block;
}

}  // namespace engine
