// What a writer that was killed in the middle of a change leaves in a gallery folder: a file
// copied from another file system that was not renamed into place yet, and a description file
// written beside its place. Every such write holds the gallery lock, so what is found under the
// lock is left over, unless the writer's process (named in the name of a description write) is
// still alive.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/util/log_file.h"
#include "galleries/gallery.h"

namespace {

constexpr std::string_view kDescriptionWriteStart = ".fetchmere-write-";
constexpr std::string_view kDescriptionWriteEnd = ".tmp";
constexpr size_t kCopySuffixLength = 6;

// A copy made beside its target: "." + name + "." + six letters or digits.
bool IsCopyLeftover(const std::string& name) {
    if (name.size() < 3 + kCopySuffixLength || name[0] != '.' ||
        name[name.size() - kCopySuffixLength - 1] != '.') {
        return false;
    }
    for (size_t i = name.size() - kCopySuffixLength; i < name.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) {
            return false;
        }
    }
    return true;
}

// A description file written beside its place, ".fetchmere-write-<pid>-<n>.tmp", by a process
// that is gone.
bool IsDeadWriteLeftover(const std::string& name) {
    if (!name.starts_with(kDescriptionWriteStart) || !name.ends_with(kDescriptionWriteEnd)) {
        return false;
    }
    const std::string pid = name.substr(kDescriptionWriteStart.size());
    const long number = std::strtol(pid.c_str(), nullptr, 10);
    return number > 0 && kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
}

}  // namespace

void GalleryC::SweepLeftovers() {
    const std::string folder = GetFolderPath();
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    for (; !error && walk != std::filesystem::recursive_directory_iterator();
         walk.increment(error)) {
        if (!walk->is_regular_file(error) || walk->is_symlink(error)) {
            continue;
        }
        const std::string name = walk->path().filename().string();
        const std::string relative = walk->path().lexically_relative(folder).generic_string();
        std::string listed = relative;
        std::replace(listed.begin(), listed.end(), '/', '\\');
        const bool copy = IsCopyLeftover(name) && FindFileByName(listed) == nullptr;
        const bool write = walk.depth() == 0 && IsDeadWriteLeftover(name);
        if ((copy || write) && std::filesystem::remove(walk->path(), error)) {
            LogLine("Removed what a killed store left in %s: %s", folder.c_str(), relative.c_str());
        }
        error.clear();
    }
}
