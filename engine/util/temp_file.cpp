#include "engine/util/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "platform/base/temp_path.h"
#include "platform/base/thread_info.h"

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

std::string CheckFolder(const std::string& base) {
    std::string folder = base + "/fetchmere-" + std::to_string(static_cast<unsigned>(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        folder.clear();
    } else if (!IsPrivateFolder(folder.c_str())) {
        folder.clear();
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

int SweepOldTempFiles(const char* extension, int64_t minAgeSeconds, int64_t now) {
    const std::string folder = GetTempFileFolder();
    DIR* listing = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (listing == nullptr) {
        return 0;
    }
    const std::string ending = std::string(".") + extension;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!name.starts_with("tmp") || !name.ends_with(ending)) {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            now - static_cast<int64_t>(info.st_mtim.tv_sec) >= minAgeSeconds &&
            ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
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
