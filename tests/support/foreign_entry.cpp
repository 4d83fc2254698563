/*
 * Builds each kind of entry that should not pass for the user's private folder, and takes a
 * snapshot of an entry so that two snapshots can be compared. The snapshot starts from lstat, so a
 * link is described itself and never followed.
 */
#include "tests/support/foreign_entry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "tests/support/other_user.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

bool MakeForeignEntry(const ForeignEntryCaseC& entry, const std::string& path,
                      const std::string& linkTarget) {
    std::error_code error;
    switch (entry.kind) {
        case ForeignKind::kOtherUsersFolder:
            if (!CanRunAsOtherUser()) {
                std::printf("[  SKIPPED ] %s: only root can make a folder of another user\n",
                            entry.name);
                return false;
            }
            // The folder is made 0700 and then given away with chown, which needs root;
            // CanRunAsOtherUser checks for that first.
            return mkdir(path.c_str(), 0700) == 0 &&
                   chown(path.c_str(), kOtherUserId, kOtherGroupId) == 0;
        case ForeignKind::kSymbolicLink:
            std::filesystem::create_directory_symlink(linkTarget, path, error);
            return !error;
        case ForeignKind::kPlainFile:
            // True only when the stream opened and the text went into it.
            return static_cast<bool>(std::ofstream(path) << "someone's file");
        case ForeignKind::kOpenFolder:
            // mkdir's mode is cut down by the umask, so chmod sets 0755 outright.
            return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0755) == 0;
    }
    return false;
}

EntryStateC LookAtEntry(const std::string& path) {
    EntryStateC state;
    // When lstat fails, the link and contents stay empty.
    if (lstat(path.c_str(), &state.info) != 0) {
        return state;
    }
    std::error_code error;
    if (S_ISLNK(state.info.st_mode)) {
        state.link = std::filesystem::read_symlink(path, error).string();
    } else if (S_ISDIR(state.info.st_mode)) {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(path, error)) {
            names.push_back(item.path().filename().string());
        }
        // Sorted because directory_iterator gives no fixed order, so folders with the same names
        // give the same text.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            state.contents += name + "\n";
        }
    } else {
        state.contents = ReadFile(path);
    }
    return state;
}

bool operator==(const EntryStateC& one, const EntryStateC& other) {
    // Comparing st_ino catches an entry replaced by a new one with the same contents; times are
    // left out, so reading the entry does not change its state.
    return one.info.st_ino == other.info.st_ino && one.info.st_mode == other.info.st_mode &&
           one.info.st_uid == other.info.st_uid && one.link == other.link &&
           one.contents == other.contents;
}

}  // namespace test_support
