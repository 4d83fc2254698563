#include "platform/shell/shell_open.h"

#include <unistd.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/shell/last_error.h"
#include "platform/shell/process.h"

namespace platform {
namespace {

constexpr char kOpener[] = "xdg-open";

// The first executable file of that name in the folders of the search path; empty when none.
std::string FindOnSearchPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "";
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) {
            continue;
        }
        const std::string candidate = std::string(folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

}  // namespace

bool ShellOpen(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0) {
        SetLastShellError(ENOENT);
        return false;
    }
    const std::string opener = FindOnSearchPath(kOpener);
    if (opener.empty()) {
        SetLastShellError(ENOENT);
        return false;
    }
    // The opener hands the path on and ends; nobody waits for it.
    return ProcessC::Start(opener, {path}) != nullptr;
}

}  // namespace platform
