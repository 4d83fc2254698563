#include "engine/util/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string_view>
#include <vector>

#include "engine/util/log_file.h"
#include "engine/util/process_leftovers.h"
#include "platform/base/owner_lock.h"
#include "platform/base/temp_path.h"
#include "platform/base/thread_info.h"

namespace engine {

namespace {

constexpr int kLastSerial = 99998;
// The file in a folder made in place of the user's usual folder by which later runs know it.
constexpr char kStandInMarkerName[] = ".fetchmere:temp";
// The letters or digits that mkdtemp puts at the end of a name.
constexpr size_t kStandInSuffixLength = 6;

// Why the entry at `path` is no folder of the user's own that nobody else may use; empty when
// it is one.
std::string WhyNotPrivate(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return "it is a symbolic link";
    }
    if (!S_ISDIR(info.st_mode)) {
        return "it is not a folder";
    }
    if (info.st_uid != ::geteuid()) {
        return "it belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    }
    if ((info.st_mode & 077) == 0) {
        return {};
    }
    char mode[8];
    std::snprintf(mode, sizeof(mode), "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return std::string("others may use it (mode ") + mode + ")";
}

bool IsPrivateFolder(const std::string& path) {
    return WhyNotPrivate(path).empty();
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

// Makes the folder when it is missing; true when it is a folder of the user's own that nobody
// else may use.
bool MakePrivateFolder(const std::string& folder) {
    return (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(folder);
}

// A folder made in place of the usual one (`usual`, in the folder `base`): the usual one's name,
// "-" and six letters or digits, a private folder that holds the marker.
bool IsStandInFolder(const std::string& base, std::string_view name, const std::string& usual) {
    const std::string start = usual.substr(base.size() + 1) + "-";
    if (!name.starts_with(start) || name.size() != start.size() + kStandInSuffixLength ||
        !std::all_of(name.begin() + static_cast<ptrdiff_t>(start.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    const std::string folder = base + "/" + std::string(name);
    const std::string marker = folder + "/" + kStandInMarkerName;
    struct stat info;
    return IsPrivateFolder(folder) && ::lstat(marker.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// The folders made in place of the usual one in `base`, in the order of their names.
std::vector<std::string> FindStandInFolders(const std::string& base) {
    const std::string usual = GetUserTempFolder(base);
    std::vector<std::string> found;
    DIR* listing = ::opendir(base.c_str());
    if (listing == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (IsStandInFolder(base, entry->d_name, usual)) {
            found.push_back(base + "/" + entry->d_name);
        }
    }
    ::closedir(listing);
    std::sort(found.begin(), found.end());
    return found;
}

// Makes a private folder beside the usual one, with its marker; empty (errno set) when none can
// be made.
std::string MakeStandInFolder(const std::string& base) {
    std::string folder = GetUserTempFolder(base) + "-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        return {};
    }
    const std::string marker = folder + "/" + kStandInMarkerName;
    const int fd =
        ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int cause = errno;
        ::rmdir(folder.c_str());
        errno = cause;
        return {};
    }
    ::close(fd);
    return folder;
}

// The user's folders of temporary files in `base` that may hold what processes left: the usual
// one when it is a private folder, and those made in its place.
std::vector<std::string> ListUserFolders(const std::string& base) {
    std::vector<std::string> folders = FindStandInFolders(base);
    const std::string usual = GetUserTempFolder(base);
    if (IsPrivateFolder(usual)) {
        folders.insert(folders.begin(), usual);
    }
    return folders;
}

// The user's folder that GetTempFileFolder last chose and the process's folder in it, for the
// platform's temporary folder that they lie in. Another user cannot move or remove a folder of
// ours that only we may use, so a file may be made in it without checking it again while the
// temporary folder stays the same.
struct CheckedFolderC {
    std::mutex mutex;
    std::string base;
    std::string userFolder;  // empty when none could be used
    std::string folder;      // empty when the check failed
    std::string notice;      // why the usual user's folder is not used; empty when it is
};

CheckedFolderC& LastCheckedFolder() {
    static CheckedFolderC checked;
    return checked;
}

// Chooses the user's folder in `base` (the usual one, made when missing, or one in its place,
// found or made) and remembers it; the notice of a folder in place of the usual one is logged
// when it is new.
std::string ChooseUserFolder(const std::string& base) {
    CheckedFolderC& checked = LastCheckedFolder();
    std::lock_guard lock(checked.mutex);
    const std::string usual = GetUserTempFolder(base);
    if (MakePrivateFolder(usual)) {
        checked.base = base;
        checked.userFolder = usual;
        checked.notice.clear();
        return usual;
    }
    const std::string why = WhyNotPrivate(usual);
    std::string folder;
    if (checked.base == base && !checked.userFolder.empty() && checked.userFolder != usual &&
        IsStandInFolder(base, checked.userFolder.substr(base.size() + 1), usual)) {
        folder = checked.userFolder;
    } else {
        const std::vector<std::string> found = FindStandInFolders(base);
        folder = found.empty() ? MakeStandInFolder(base) : found.front();
    }
    const int cause = errno;
    std::string notice = "the usual temporary folder " + usual + " is not used: " + why + "; ";
    notice += folder.empty() ? "no folder of the user's own could be made beside it: " +
                                   std::string(std::strerror(cause))
                             : "temporary files go to " + folder + " instead";
    if (checked.base != base || checked.notice != notice) {
        LogLine("%c%s", std::toupper(static_cast<unsigned char>(notice[0])), notice.c_str() + 1);
    }
    checked.base = base;
    checked.userFolder = folder;
    checked.notice = notice;
    errno = cause;
    return folder;
}

// Chooses the user's folder in `base` and makes the process's folder in it, which the process
// then holds for the rest of its life; remembers both.
std::string CheckFolder(const std::string& base) {
    std::string folder = ChooseUserFolder(base);
    if (!folder.empty()) {
        folder += "/" + std::to_string(::getpid());
        const auto make = [&folder] {
            return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
        };
        // Held, the folder stays as it is checked: no sweep removes it.
        if (!platform::HoldFolderForLife(folder, make) || !IsPrivateFolder(folder)) {
            folder.clear();
        }
    }
    CheckedFolderC& checked = LastCheckedFolder();
    std::lock_guard lock(checked.mutex);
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

// Removes the temporary files in the folder of a process, which `lock` holds, then the folder
// when nothing else is left in it. The number of files removed.
int SweepHeldProcessFolder(const std::string& folder, platform::OwnerLockC& lock) {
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
    lock.RemoveFolderAndRelease(folder);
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
    // The file is made while the process holds the folder, never after the process's end has
    // removed it (RemoveTempFileFolder).
    for (const bool recheck : {false, true}) {
        const std::string folder = GetCheckedFolder(recheck);
        if (platform::MakeInFolderHeldForLife(
                folder, [&] { return FindFreeName(folder, buffer, room, extension, create); })) {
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
    int removed = 0;
    for (const std::string& user : ListUserFolders(platform::GetTempPath())) {
        DIR* listing = ::opendir(user.c_str());
        if (listing == nullptr) {
            continue;
        }
        std::vector<std::string> processFolders;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            const int64_t pid = ProcessIdInName(name, "");
            if (pid > 0 && std::to_string(pid) == name) {
                processFolders.push_back(user + "/" + name);
            }
        }
        ::closedir(listing);
        for (const std::string& folder : processFolders) {
            // A folder whose lock nobody holds was left by a process that has ended.
            platform::OwnerLockC lock = platform::OwnerLockC::TakeAbandonedFolder(folder);
            if (lock.IsHeld()) {
                removed += SweepHeldProcessFolder(folder, lock);
            }
        }
    }
    return removed;
}

void RemoveTempFileFolder() {
    const std::string base = platform::GetTempPath();
    for (const std::string& user : ListUserFolders(base)) {
        const std::string folder = user + "/" + std::to_string(::getpid());
        if (!platform::EndFolderHeldForLife(folder)) {
            continue;
        }
        // Another process that names its folder alike (the same id in another PID namespace)
        // may hold it still: it then stays.
        platform::OwnerLockC lock = platform::OwnerLockC::TakeAbandonedFolder(folder);
        if (lock.IsHeld()) {
            SweepHeldProcessFolder(folder, lock);
        }
    }
    CheckedFolderC& checked = LastCheckedFolder();
    std::lock_guard lock(checked.mutex);
    checked.folder.clear();
}

std::string GetTempFolderNotice() {
    const std::string base = platform::GetTempPath();
    ChooseUserFolder(base);
    CheckedFolderC& checked = LastCheckedFolder();
    std::lock_guard lock(checked.mutex);
    return checked.notice;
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
