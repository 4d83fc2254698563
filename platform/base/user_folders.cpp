/*
 * Finds the home folder from $HOME or the account database, and builds each XDG base folder from
 * its variable or a fixed suffix under home. Only absolute paths are accepted, and every result
 * has its trailing slashes removed.
 */
#include "platform/base/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// An environment variable that holds an absolute path, or an empty text.
std::string GetAbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return IsAbsolute(value) ? WithoutTrailingSlashes(value) : std::string();
}

}  // namespace

std::string WithoutTrailingSlashes(std::string path) {
    // "/home/u//" becomes "/home/u", while "/" stays "/" because the loop stops at size 1.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string GetHomeFolder() {
    std::string home = GetAbsoluteEnv("HOME");
    if (!home.empty()) {
        return home;
    }
    // getpwuid_r writes the entry's strings into this buffer; a failing call, such as one whose
    // buffer is too small, leaves home empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && IsAbsolute(found->pw_dir)) {
        home = WithoutTrailingSlashes(found->pw_dir);
    }
    return home;
}

std::string GetXdgBaseFolder(XdgBaseFolder which) {
    const char* variable = "XDG_CONFIG_HOME";
    const char* fallback = "/.config";
    switch (which) {
        case XdgBaseFolder::kConfig:
            break;
        case XdgBaseFolder::kData:
            variable = "XDG_DATA_HOME";
            fallback = "/.local/share";
            break;
        case XdgBaseFolder::kCache:
            variable = "XDG_CACHE_HOME";
            fallback = "/.cache";
            break;
    }
    const std::string value = GetAbsoluteEnv(variable);
    if (!value.empty()) {
        return value;
    }
    const std::string home = GetHomeFolder();
    // An unknown home gives empty rather than the bare suffix, which would name a folder under the
    // root.
    return home.empty() ? home : home + fallback;
}

}  // namespace platform
