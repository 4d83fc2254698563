#include "engine/util/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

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

enum class NameAnswer { kAccepted, kInUse, kFailed };

// Tries the names of the pattern in order and writes the first one that `take` accepts into
// `buffer`.
template <typename TakeFn>
bool FindFreeName(char* buffer, size_t room, const char* extension, TakeFn take) {
    std::string folder = GetTempFileFolder();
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
    std::string folder = platform::GetTempPath() + "/fetchmere-" +
                         std::to_string(static_cast<unsigned>(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateFolder(folder.c_str()) ? folder : std::string();
}

bool MakeTempFileName(char* buffer, size_t room, const char* extension) {
    return FindFreeName(buffer, room, extension, [](const std::string& name) {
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
    bool found = FindFreeName(buffer, room, extension, [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_TRUNC | O_CLOEXEC,
                    0600);
        if (fd >= 0) {
            return NameAnswer::kAccepted;
        }
        return errno == EEXIST ? NameAnswer::kInUse : NameAnswer::kFailed;
    });
    if (!found) {
        return nullptr;
    }
    return std::make_unique<OutputFileC>(fd, binary);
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
