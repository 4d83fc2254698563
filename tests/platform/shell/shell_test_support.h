// Helpers of the shell tests: a folder on another file system.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/scoped_env.h"

namespace shell_test {

// A fresh folder in /dev/shm, removed with everything in it when the object goes; for moves
// across file systems. Path() is empty when no folder could be made there.
class ShmScratchDirC {
public:
    ShmScratchDirC() {
        char pattern[] = "/dev/shm/fmtest-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~ShmScratchDirC() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ShmScratchDirC(const ShmScratchDirC&) = delete;
    ShmScratchDirC& operator=(const ShmScratchDirC&) = delete;

    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // True when this folder exists and lies on another file system than `other`.
    bool IsOnOtherFileSystemThan(const std::string& other) const {
        struct stat mine {};
        struct stat theirs {};
        return !path_.empty() && stat(path_.c_str(), &mine) == 0 &&
               stat(other.c_str(), &theirs) == 0 && mine.st_dev != theirs.st_dev;
    }

private:
    std::string path_;
};

using test_support::ScopedEnvC;

}  // namespace shell_test

// Skips the test unless `shm` and `path` are on different file systems.
#define SKIP_UNLESS_OTHER_FILE_SYSTEM(shm, path)                                         \
    if (!(shm).IsOnOtherFileSystemThan(path)) {                                          \
        GTEST_SKIP() << "/dev/shm and the build tree's temporary folder share one file " \
                        "system; moves across file systems cannot be tested here";       \
    }
