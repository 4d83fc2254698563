// Every test program runs in an environment of its own, whatever its caller set.
#include "tests/support/sealed_environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/util/registry_values.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

using engine::RegReadString;
using engine::RegWriteString;

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The hosts setting, which the test environment points at an empty file of its own.
constexpr char kHostsVariable[] = "FETCHMERE_HOSTS";

// The variables the test environment sets, each to a folder of its own.
const std::set<std::string> kOwnFolders = {
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR", "FETCHMERE_MACHINE_DIR",
};

TEST(SealedEnvironmentTest, HoldsOnlyFoldersOfItsOwnAndTheKeptSettings) {
    const std::string root = test_support::GetSealedRoot();
    ASSERT_FALSE(root.empty());
    std::set<std::string> seen;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const std::string value = text.substr(name.size() + 1);
        if (kOwnFolders.count(name) != 0) {
            seen.insert(name);
            EXPECT_EQ(value.rfind(root + "/", 0), 0u) << text;
            EXPECT_TRUE(fs::is_directory(value)) << text;
        } else if (name == kHostsVariable) {
            // An empty hosts file of its own: no name leads off this machine.
            seen.insert(name);
            EXPECT_EQ(value.rfind(root + "/", 0), 0u) << text;
            EXPECT_TRUE(fs::is_regular_file(value)) << text;
            EXPECT_EQ(test_support::ReadFile(value), "") << text;
        } else {
            EXPECT_TRUE(test_support::IsKeptFromCaller(name)) << text;
        }
    }
    std::set<std::string> expected = kOwnFolders;
    expected.insert(kHostsVariable);
    EXPECT_EQ(seen, expected);
}

// The test above, run by a program whose caller set every variable the system reads (and one
// of its own), sees none of them.
TEST(SealedEnvironmentTest, VariablesOfTheCallerNeverReachATest) {
    const test_support::ScratchDirC scratch;
    const std::string output = scratch.File("output");
    std::vector<std::string> variables = {
        "HOME=/home/caller",
        "XDG_CONFIG_HOME=/home/caller/.config",
        "XDG_DATA_HOME=/home/caller/.local/share",
        "XDG_CACHE_HOME=/home/caller/.cache",
        "TMPDIR=/home/caller/tmp",
        "FETCHMERE_MACHINE_DIR=/home/caller/machine",
        "FETCHMERE_USER_DIR=/home/caller/fetchmere",
        "FETCHMERE_PROTECTED_MODE=1",
        "FETCHMERE_OS_VERSION=9x",
        "http_proxy=caller:8080",
        "FETCHMERE_HOSTS=/home/caller/hosts",
        "CALLERS_OWN=set by the caller",
    };
    for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(kept)) {
            variables.push_back(std::string(kept) + "=" + value);
        }
    }
    std::vector<char*> env;
    for (std::string& variable : variables) {
        env.push_back(variable.data());
    }
    env.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter =
        "--gtest_filter=SealedEnvironmentTest.HoldsOnlyFoldersOfItsOwnAndTheKeptSettings";
    char* argv[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    ASSERT_EQ(0, posix_spawn_file_actions_init(&actions));
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(0, spawned);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));

    const std::string printed = test_support::ReadFile(output);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << printed;
    EXPECT_NE(printed.find("[  PASSED  ] 1 test"), std::string::npos) << printed;
}

// Runs this program with the filter; its output, and whether it exited with 0.
bool RunThisProgram(const std::string& filter, const std::string& output) {
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string option = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), option.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

constexpr char kLeftKey[] = "Software\\Left by a test";

// The first leaves a registry value of the user's and of the machine and a file in each of its
// folders; the second, run after it in the same program, sees none of them.
TEST(TestFoldersTest, FirstLeavesRegistryValuesAndFiles) {
    EXPECT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kLeftKey, "value", "left"));
    EXPECT_TRUE(RegWriteString(platform::HKEY_LOCAL_MACHINE, kLeftKey, "value", "left"));
    for (const std::string& name : kOwnFolders) {
        EXPECT_TRUE(std::ofstream(std::string(std::getenv(name.c_str())) + "/left")) << name;
    }
}

TEST(TestFoldersTest, SecondSeesNothingTheFirstLeft) {
    const std::string root = test_support::GetSealedRoot();
    for (const std::string& name : kOwnFolders) {
        const std::string folder = std::getenv(name.c_str());
        EXPECT_EQ(folder.rfind(root + "/test-", 0), 0u) << name << "=" << folder;
        EXPECT_FALSE(fs::exists(folder + "/left")) << name;
    }
    EXPECT_EQ(RegReadString(platform::HKEY_CURRENT_USER, kLeftKey, "value"), "");
    EXPECT_EQ(RegReadString(platform::HKEY_LOCAL_MACHINE, kLeftKey, "value"), "");
}

TEST(TestFoldersTest, TwoTestsOfOneProgramShareNoFolderAndNoRegistry) {
    const test_support::ScratchDirC scratch;
    const std::string output = scratch.File("output");
    EXPECT_TRUE(
        RunThisProgram("TestFoldersTest.FirstLeavesRegistryValuesAndFiles:TestFoldersTest."
                       "SecondSeesNothingTheFirstLeft",
                       output))
        << test_support::ReadFile(output);
    EXPECT_NE(test_support::ReadFile(output).find("[  PASSED  ] 2 tests"), std::string::npos)
        << test_support::ReadFile(output);
}

// A death test's statement runs in a program started anew, in the environment of the test.
TEST(SealedEnvironmentDeathTest, TheStatementOfADeathTestSeesTheEnvironmentOfItsTest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test_support::ScopedEnvC set("FETCHMERE_OS_VERSION", "5.1");
    const std::string home = std::getenv("HOME");
    EXPECT_EXIT(
        {
            const char* version = std::getenv("FETCHMERE_OS_VERSION");
            const char* now = std::getenv("HOME");
            std::exit(version != nullptr && std::string(version) == "5.1" && now != nullptr &&
                              now == home
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
