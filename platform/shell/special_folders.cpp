#include "platform/shell/special_folders.h"

#include <cerrno>
#include <fstream>

#include "platform/base/user_folders.h"
#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"

namespace platform {

namespace {

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// The folder of one line of user-dirs.dirs, `KEY="VALUE"`, when it names `key`. The value is
// an absolute path or "$HOME" followed by nothing or a "/" and a path below it; a backslash
// takes the next character as it stands. Empty when the line says nothing valid about `key`.
std::string ParseUserDirLine(const std::string& line, const std::string& key,
                             const std::string& home) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) {
        return {};
    }
    at = line.find_first_not_of(" \t", at + key.size());
    if (at == std::string::npos || line[at] != '=') {
        return {};
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') {
        return {};
    }
    std::string value;
    bool closed = false;
    for (++at; at < line.size(); ++at) {
        if (line[at] == '"') {
            closed = true;
            break;
        }
        if (line[at] == '\\' && at + 1 < line.size()) {
            ++at;
        }
        value += line[at];
    }
    if (!closed) {
        return {};
    }
    const std::string prefix = "$HOME";
    if (value.compare(0, prefix.size(), prefix) == 0) {
        const std::string rest = value.substr(prefix.size());
        if (!rest.empty() && rest[0] != '/') {
            return {};
        }
        return WithoutTrailingSlashes(home + rest);
    }
    return IsAbsolute(value) ? WithoutTrailingSlashes(value) : std::string();
}

// A user folder from $XDG_CONFIG_HOME/user-dirs.dirs (the last valid line wins), else the
// default below the home folder.
std::string GetUserFolder(const std::string& key, const std::string& home, const char* fallback) {
    std::ifstream file(GetXdgBaseFolder(XdgBaseFolder::kConfig) + "/user-dirs.dirs");
    std::string folder;
    std::string line;
    while (std::getline(file, line)) {
        const std::string found = ParseUserDirLine(line, key, home);
        if (!found.empty()) {
            folder = found;
        }
    }
    return folder.empty() ? home + fallback : folder;
}

}  // namespace

std::string FindSpecialFolderPath(SpecialFolder folder) {
    const std::string home = GetHomeFolder();
    if (home.empty()) {
        return {};
    }
    switch (folder) {
        case SpecialFolder::kPictures:
            return GetUserFolder("XDG_PICTURES_DIR", home, "/Pictures");
        case SpecialFolder::kDocuments:
            return GetUserFolder("XDG_DOCUMENTS_DIR", home, "/Documents");
        case SpecialFolder::kAppData:
        case SpecialFolder::kLocalAppData:
            return GetXdgBaseFolder(XdgBaseFolder::kData);
        case SpecialFolder::kInternetCache:
            return GetXdgBaseFolder(XdgBaseFolder::kCache);
    }
    return {};
}

bool GetSpecialFolderPath(SpecialFolder folder, bool create, std::string* path) {
    const std::string result = FindSpecialFolderPath(folder);
    if (result.empty()) {
        SetLastShellError(ENOENT);
        return false;
    }
    const bool exists =
        create ? CreateFolderTree(result) : GetPathKind(result) == PathKind::kFolder;
    if (!exists) {
        if (GetLastShellError() == 0) {
            SetLastShellError(ENOTDIR);  // a file of that name
        }
        return false;
    }
    SetLastShellError(0);
    *path = result;
    return true;
}

}  // namespace platform
