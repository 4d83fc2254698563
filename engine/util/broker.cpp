/*
 * Carries out file operations on gallery folders, either directly or by starting the broker
 * program named in an elevation-policy registry entry. Each public function asks UseBroker which
 * way to go: a non-empty policy id in protected mode goes through RunBroker with a command word
 * and the paths, and anything else calls the platform operation. Writing a file takes extra steps:
 * the bytes go into a temporary file, which then takes the target's place through
 * platform::ReplaceFile or the broker's "-replace" command.
 */
#include "engine/util/broker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>

#include "engine/util/output_file.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "engine/util/temp_file.h"
#include "platform/base/owner_lock.h"
#include "platform/shell/file_operations.h"
#include "platform/shell/process.h"
#include "platform/shell/trash.h"

namespace engine {

namespace {

// The policy id is appended straight after this key, so the trailing backslash separates the two.
constexpr char kElevationPolicyPath[] =
    "Software\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\";

// Tries this many names for a temporary file beside the target before giving up.
constexpr int kBesideAttempts = 100;

// Both a non-null, non-empty id and protected mode are needed; without an id the operation is done
// directly even in protected mode.
bool UseBroker(const char* policyId) {
    return policyId != nullptr && *policyId != '\0' && IsProtectedMode();
}

// Recursive: an existing path ends the descent (true only for a folder); otherwise the parent is
// made first. Example: for "/a/b/c" with only "/a" present, it makes "/a/b", then "/a/b/c". A
// relative name with no "/" left gives false.
bool CreateFolderDirectly(std::string path) {
    const platform::PathKind kind = platform::GetPathKind(path);
    if (kind != platform::PathKind::kNone) {
        return kind == platform::PathKind::kFolder;
    }
    // Trailing slashes are stripped so rfind finds the parent's separator; a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const size_t cut = path.rfind('/');
    if (cut == std::string::npos) {
        return false;
    }
    // A cut at 0 means the parent is the root, which substr(0, 0) would turn into an empty path.
    if (!CreateFolderDirectly(cut == 0 ? "/" : path.substr(0, cut))) {
        return false;
    }
    // Another process may have made it meanwhile.
    return platform::CreateFolder(path) ||
           platform::GetPathKind(path) == platform::PathKind::kFolder;
}

// Creates a new file with a name of its own in the folder of `target`, open for writing in
// text mode, and gives its path and in `hold` its lock, which the caller keeps until the file is
// in place or removed; none when no such file could be made.
std::unique_ptr<OutputFileC> CreateFileBeside(const std::string& target, std::string* path,
                                              platform::OwnerLockC* hold) {
    // Shared by all calls and threads, so names made by one process differ by serial, while the
    // process id keeps processes apart.
    static std::atomic<unsigned> serial{0};
    const size_t cut = target.rfind('/');
    const std::string folder = cut == std::string::npos ? "." : target.substr(0, cut);
    for (int attempt = 0; attempt < kBesideAttempts; ++attempt) {
        const std::string candidate = folder + "/" + std::string(kWriteBesidePrefix) +
                                      std::to_string(getpid()) + "-" + std::to_string(serial++) +
                                      ".tmp";
        // O_EXCL makes the open fail with EEXIST when the name is taken, which moves on to the
        // next serial; any other error ends the search.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST) {
                return nullptr;
            }
            continue;
        }
        *hold = platform::OwnerLockC::HoldFile(fd, candidate);
        if (hold->IsHeld()) {
            *path = candidate;
            return std::make_unique<OutputFileC>(fd, false);
        }
        // errno is saved before close so that the lock failure's cause survives. On ENOENT the
        // name is given up and the next serial is tried.
        const int cause = errno;
        close(fd);
        if (cause != ENOENT) {  // ENOENT: a sweep took it before it was held
            unlink(candidate.c_str());
            errno = cause;
            return nullptr;
        }
    }
    return nullptr;
}

// Writes the block into `file` and closes it; removes the file at `path` when that failed.
bool WriteAndClose(OutputFileC& file, const std::string& path, const void* data, size_t size) {
    // Close is called even when the write failed, so the file is closed before it is unlinked.
    const bool written = file.Write(data, size);
    if (file.Close() && written) {
        return true;
    }
    unlink(path.c_str());
    return false;
}

bool WriteThroughBroker(const std::string& path, const void* data, size_t size,
                        const char* policyId) {
    // CreateTempFile fills temp with the new file's path, which is both unlinked on failure and
    // handed to the broker.
    char temp[PATH_MAX];
    std::unique_ptr<OutputFileC> file = CreateTempFile(temp, sizeof(temp), "xml", false);
    if (file == nullptr || !WriteAndClose(*file, temp, data, size)) {
        return false;
    }
    // The temporary path and the target go as two arguments. When the broker fails, this process
    // removes the temporary file itself.
    if (!RunBroker(policyId, "-replace", {temp, path})) {
        unlink(temp);
        return false;
    }
    return true;
}

// The temporary file sits in the target's own folder; hold keeps its lock until return, by which
// time the file is in place or unlinked.
bool WriteDirectly(const std::string& path, const void* data, size_t size) {
    std::string temp;
    platform::OwnerLockC hold;  // until the file is in place or removed
    std::unique_ptr<OutputFileC> file = CreateFileBeside(path, &temp, &hold);
    if (file == nullptr || !WriteAndClose(*file, temp, data, size)) {
        return false;
    }
    if (!platform::ReplaceFile(temp, path)) {
        // Not platform::DeleteFile: the shell error keeps the cause of the failed replace.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool RunBroker(const char* policyId, const std::string& command,
               const std::vector<std::string>& arguments, int* exitCode) {
    const std::string entry =
        kElevationPolicyPath + std::string(policyId == nullptr ? "" : policyId);
    const std::string folder = RegReadString(platform::HKEY_LOCAL_MACHINE, entry, "AppPath");
    const std::string name = RegReadString(platform::HKEY_LOCAL_MACHINE, entry, "AppName");
    if (folder.empty() || name.empty()) {
        return false;
    }
    // The command word goes first, then each path as an argument of its own.
    std::vector<std::string> commandLine = {command};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    int code = 0;
    if (!platform::RunProgram(folder + "/" + name, commandLine, &code)) {
        return false;
    }
    if (exitCode != nullptr) {
        *exitCode = code;
    }
    // Once the program ran, exitCode gets its code whatever it is, but only 0 counts as success.
    return code == 0;
}

bool BrokerCreateFolder(const std::string& path, const char* policyId) {
    return UseBroker(policyId) ? RunBroker(policyId, "-mkdir", {path}) : CreateFolderDirectly(path);
}

bool BrokerRecycle(const std::string& path, const char* policyId) {
    return UseBroker(policyId) ? RunBroker(policyId, "-recycle", {path})
                               : platform::MoveToTrash(path);
}

bool BrokerDeleteFile(const std::string& path, const char* policyId) {
    return UseBroker(policyId) ? RunBroker(policyId, "-delete", {path})
                               : platform::DeleteFile(path);
}

bool BrokerRemoveFolder(const std::string& path, const char* policyId) {
    return UseBroker(policyId) ? RunBroker(policyId, "-remove", {path})
                               : platform::RemoveFolder(path);
}

bool BrokerCopyFile(const std::string& source, const std::string& target, const char* policyId) {
    return UseBroker(policyId) ? RunBroker(policyId, "-copy", {source, target})
                               : platform::CopyFile(source, target, true);
}

bool BrokerMoveFile(const std::string& source, const std::string& target, const char* policyId) {
    return UseBroker(policyId) ? RunBroker(policyId, "-move", {source, target})
                               : platform::MoveFile(source, target);
}

bool BrokerWriteFile(const std::string& path, const void* data, size_t size, const char* policyId) {
    // Missing or empty data is refused before any file is made, so the target is never replaced by
    // an empty file.
    if (data == nullptr || size == 0) {
        return false;
    }
    return UseBroker(policyId) ? WriteThroughBroker(path, data, size, policyId)
                               : WriteDirectly(path, data, size);
}

}  // namespace engine
