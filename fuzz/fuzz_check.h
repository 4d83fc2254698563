// What the fuzz targets share: a check of a property that ends the run (libFuzzer keeps the
// input) when it does not hold, and a private folder for the files a target writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "property does not hold: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                            \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace fuzz {

inline std::string& PrivateFolderPath() {
    static std::string path;
    return path;
}

inline void RemovePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(PrivateFolderPath(), ignored);
}

// A new folder under the temporary folder, made once per process and removed at its end; HOME,
// the XDG folders, the temporary folder and the machine-wide folder move into it, so that a
// target never touches the user's files.
inline const std::string& PrivateFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fetchmere-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "TMPDIR", "FETCHMERE_MACHINE_DIR"}) {
            setenv(name, pattern.c_str(), 1);
        }
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        PrivateFolderPath() = pattern;
        std::atexit(RemovePrivateFolder);
        return pattern;
    }();
    return folder;
}

}  // namespace fuzz
