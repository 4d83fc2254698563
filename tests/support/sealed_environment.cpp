/*
 * Keeps the run's sealed root and the current test's folder in function-local statics.
 * SealEnvironment makes a unique run folder, keeps only the caller's allowed variables, and points
 * the folder variables and the hosts setting into that folder. StartTestFolders moves the same
 * variables into a numbered subfolder for each test. EndTestFolders points them back at the run
 * folder and deletes the subfolder. StartTestFolders refuses until SealEnvironment has set the
 * root.
 */
#include "tests/support/sealed_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/inet/http_hosts.h"

extern char** environ;

namespace test_support {
namespace {

// A function-local static is built on first use, whatever order other statics start in.
std::string& SealedRoot() {
    static std::string root;
    return root;
}

std::string& TestFolder() {
    static std::string folder;
    return folder;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // rfind from position 0 can only match at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

// Points the folder variables at folders under `base` (made when missing) and the hosts
// setting at an empty hosts file there.
bool SetOwnFolders(const std::string& base) {
    const std::string home = base + "/home";
    const std::pair<const char*, std::string> own[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"TMPDIR", base + "/tmp"},
        {"FETCHMERE_MACHINE_DIR", base + "/machine"},
    };
    for (const auto& [name, folder] : own) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder, error)) {
            return false;
        }
        // Variables are set one at a time, so a failure partway through leaves the earlier ones
        // already moved.
        setenv(name, folder.c_str(), 1);
    }
    // An empty hosts file: names resolve to nothing, only loopback addresses are reached.
    const std::string hosts = base + "/hosts";
    if (!std::ofstream(hosts, std::ios::trunc)) {
        return false;
    }
    setenv(platform::kHttpHostsVariable, hosts.c_str(), 1);
    return true;
}

}  // namespace

bool IsKeptFromCaller(const std::string& name) {
    return name == "PATH" || StartsWith(name, "GTEST_") || name == "ASAN_OPTIONS" ||
           name == "UBSAN_OPTIONS" || name == "LSAN_OPTIONS";
}

bool SealEnvironment() {
    std::error_code error;
    std::filesystem::create_directories(FM_TEST_ENV_ROOT, error);
    std::string pattern = std::string(FM_TEST_ENV_ROOT) + "/run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    SealedRoot() = pattern;

    // The kept pairs are copied out first, because clearenv drops the entries that environ points
    // to.
    std::vector<std::pair<std::string, std::string>> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos && IsKeptFromCaller(text.substr(0, equals))) {
            kept.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    if (clearenv() != 0) {
        return false;
    }
    for (const auto& [name, value] : kept) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    return SetOwnFolders(pattern);
}

bool StartTestFolders() {
    static unsigned tests = 0;
    if (SealedRoot().empty()) {
        return false;
    }
    // The counter never resets, so the folders run test-1, test-2 and so on, each new within the
    // run.
    TestFolder() = SealedRoot() + "/test-" + std::to_string(++tests);
    return SetOwnFolders(TestFolder());
}

void EndTestFolders() {
    if (TestFolder().empty()) {
        return;
    }
    // The variables go back to the run folder before the test's folder is deleted, so they never
    // name a removed path.
    SetOwnFolders(SealedRoot());
    std::error_code ignored;
    std::filesystem::remove_all(TestFolder(), ignored);
    TestFolder().clear();
}

const std::string& GetSealedRoot() {
    return SealedRoot();
}

void RemoveSealedRoot() {
    if (!SealedRoot().empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(SealedRoot(), ignored);
    }
}

}  // namespace test_support
