/*
 * Runs the peer program as a separate process, or as another user, against the same hive files,
 * and checks what each side sees of the other's writes. Children inherit this process's
 * environment, so they resolve the fixture's scratch folders. StartPeer and WaitPeer are split so
 * that two peers can run at once, and RunPeer chains them for single commands. The peer's exit
 * codes are 0 for success, 1 for failure and 3 for access denied.
 */
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/registry/registry_fixture.h"
#include "tests/support/other_user.h"

// Passed to posix_spawn so that the child gets the same environment, including the fixture's
// folder variables.
extern char** environ;

namespace registry_test {
namespace {

using namespace platform;

// Starts the peer program with the test's environment (and so its hive folders).
pid_t StartPeer(const std::vector<std::string>& args) {
    // The argv pointers point into this vector's strings, which must stay alive until posix_spawn
    // returns. The array must end with a null pointer.
    std::vector<std::string> all{REGISTRY_PEER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno. Any failure becomes -1, and
    // WaitPeer passes that on unchanged.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// The peer's exit code, or -1 when it did not end normally.
int WaitPeer(pid_t pid) {
    int status = 0;
    // A wait failure or a peer killed by a signal gives -1, which cannot be confused with the
    // peer's own exit codes.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

int RunPeer(const std::vector<std::string>& args) {
    return WaitPeer(StartPeer(args));
}

class RegistryProcessTest : public RegistryTest {
protected:
    // Checks that the key holds, for each prefix, COUNT subkeys and REG_DWORD values named
    // PREFIX-i with the value i.
    static void ExpectFilled(HKEY key, const std::vector<std::string>& prefixes, int count) {
        std::set<std::string> expected;
        for (const std::string& prefix : prefixes) {
            for (int i = 0; i < count; ++i) {
                expected.insert(prefix + "-" + std::to_string(i));
            }
        }
        std::set<std::string> subkeys;
        std::string name;
        for (uint32_t i = 0; RegEnumKey(key, i, &name) == ERROR_SUCCESS; ++i) {
            subkeys.insert(name);
        }
        EXPECT_EQ(subkeys, expected);

        std::set<std::string> values;
        uint32_t type = 0;
        std::vector<uint8_t> data;
        for (uint32_t i = 0; RegEnumValue(key, i, &name, &type, &data) == ERROR_SUCCESS; ++i) {
            values.insert(name);
            // Checking the type and size first keeps the memcpy from reading past a short block.
            // An ASSERT here leaves only this helper.
            ASSERT_EQ(type, REG_DWORD) << name;
            ASSERT_EQ(data.size(), 4u) << name;
            uint32_t number = 0;
            std::memcpy(&number, data.data(), 4);
            EXPECT_EQ(std::to_string(number), name.substr(name.rfind('-') + 1));
        }
        EXPECT_EQ(values, expected);
    }
};

TEST_F(RegistryProcessTest, WritesOfOneProcessAreSeenByTheOthersNextRead) {
    ScopedKeyC key;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Shared", key.Out()), ERROR_SUCCESS);
    SetText(key.Get(), "FromTest", "written here");
    // The peer uses different letter case for the key and the value name, so the match without
    // case holds across processes. A wrong text makes the peer exit with 1.
    EXPECT_EQ(RunPeer({"expect", "SOFTWARE\\shared", "fromtest", "written here"}), 0);
    EXPECT_EQ(RunPeer({"expect", "Software\\Shared", "FromTest", "something else"}), 1);

    // The handle opened before the peer's write reads it.
    ASSERT_EQ(RunPeer({"set", "Software\\Shared", "FromPeer", "written there"}), 0);
    // The handle opened before the peer's write reads the new value without being reopened.
    EXPECT_EQ(QueryText(key.Get(), "FromPeer"), "written there");
    SetText(key.Get(), "FromPeer", "overwritten here");
    EXPECT_EQ(RunPeer({"expect", "Software\\Shared", "FromPeer", "overwritten here"}), 0);

    // A key that the peer deletes is gone for the handle too.
    ASSERT_EQ(RunPeer({"delete", "Software\\Shared"}), 0);
    // The key deleted by the other process makes this handle's query fail, and the failure code
    // appears in the marker.
    EXPECT_EQ(QueryText(key.Get(), "FromPeer"), "<error 1018>");
    EXPECT_EQ(RegSetValue(key.Get(), "again", REG_SZ, Bytes("x")), ERROR_KEY_DELETED);
    ScopedKeyC gone;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Shared", gone.Out()), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryProcessTest, ConcurrentWritersInTwoProcessesLoseNoWrite) {
    constexpr int kCount = 150;
    // Both peers are started before either is waited on, so their writes interleave. The second
    // peer's path differs only in case, so both must land in the same key: 300 subkeys and 300
    // values in all.
    const pid_t first = StartPeer({"fill", "Software\\Busy", "first", std::to_string(kCount)});
    const pid_t second = StartPeer({"fill", "SOFTWARE\\busy", "second", std::to_string(kCount)});
    EXPECT_EQ(WaitPeer(first), 0);
    EXPECT_EQ(WaitPeer(second), 0);
    ScopedKeyC key;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Busy", key.Out()), ERROR_SUCCESS);
    ExpectFilled(key.Get(), {"first", "second"}, kCount);
    std::string name;
    ScopedKeyC software;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", software.Out()), ERROR_SUCCESS);
    // No subkey at index 1 under Software means the two differently cased paths made only one Busy
    // key.
    EXPECT_EQ(RegEnumKey(software.Get(), 1, &name), ERROR_NO_MORE_ITEMS) << "one Busy key only";
}

// Four threads each open their own handle to the same key and write 100 subkeys and REG_DWORD
// values. A failed ASSERT inside a lambda returns only from that thread's function.
TEST_F(RegistryProcessTest, ConcurrentThreadsWithTheirOwnHandlesLoseNoWrite) {
    constexpr int kCount = 100;
    const std::vector<std::string> prefixes{"t0", "t1", "t2", "t3"};
    std::vector<std::thread> threads;
    for (const std::string& prefix : prefixes) {
        threads.emplace_back([prefix] {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Threads", &key), ERROR_SUCCESS);
            for (int i = 0; i < kCount; ++i) {
                const std::string name = prefix + "-" + std::to_string(i);
                HKEY child = nullptr;
                EXPECT_EQ(RegCreateKey(key, name, &child), ERROR_SUCCESS);
                RegCloseKey(child);
                const uint32_t number = static_cast<uint32_t>(i);
                std::vector<uint8_t> data(4);
                std::memcpy(data.data(), &number, 4);
                EXPECT_EQ(RegSetValue(key, name, REG_DWORD, data), ERROR_SUCCESS);
            }
            RegCloseKey(key);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ScopedKeyC key;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Threads", key.Out()), ERROR_SUCCESS);
    ExpectFilled(key.Get(), prefixes, kCount);
}

// A machine hive that root (the installer) wrote: another user reads it and changes nothing.
TEST_F(RegistryProcessTest, AnotherUserReadsTheMachineHivesAndMayNotChangeThem) {
    // Skipped unless the test can start a second, unprivileged user.
    if (!test_support::CanRunAsOtherUser()) {
        GTEST_SKIP() << "runs a second, unprivileged user, which only root can do";
    }
    // Made with a umask that takes nothing away: the modes are the hive's own.
    const mode_t umask_before = umask(0);
    ScopedKeyC key;
    const LSTATUS created = RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Product", key.Out());
    umask(umask_before);
    ASSERT_EQ(created, ERROR_SUCCESS);
    SetText(key.Get(), "Path", "/opt/product/library.so");
    // The other user must be able to reach both the peer program and the machine folder, or
    // nothing below can be checked.
    if (!test_support::LetOtherUserReach(REGISTRY_PEER_PATH) ||
        !test_support::LetOtherUserReach(MachineDir())) {
        GTEST_SKIP() << "the other user cannot reach the test's folders";
    }

    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(stat(MachineDir().c_str(), &folder), 0);
    ASSERT_EQ(stat((MachineDir() + "/hklm.sqlite").c_str(), &file), 0);
    // The folder and the file are readable by others but writable only by their owner.
    EXPECT_EQ(folder.st_mode & 07777, 0755u);
    EXPECT_EQ(file.st_mode & 07777, 0644u);

    // Prefixes "--machine" so that every command the other user runs acts on HKEY_LOCAL_MACHINE.
    const auto run = [](const std::vector<std::string>& args) {
        std::vector<std::string> all{"--machine"};
        all.insert(all.end(), args.begin(), args.end());
        return test_support::RunAsOtherUser(REGISTRY_PEER_PATH, all);
    };
    EXPECT_EQ(run({"expect", "SOFTWARE\\product", "path", "/opt/product/library.so"}), 0);
    // Exit code 3 means access denied. Changing an existing value, creating a new key and deleting
    // a tree are all refused to the other user.
    EXPECT_EQ(run({"set", "Software\\Product", "Path", "/home/other/library.so"}), 3);
    EXPECT_EQ(run({"set", "Software\\Other", "Path", "/home/other/library.so"}), 3);
    EXPECT_EQ(run({"delete", "Software\\Product"}), 3);

    // The test's own handle confirms that nothing changed and that the refused create made no key.
    EXPECT_EQ(QueryText(key.Get(), "Path"), "/opt/product/library.so");
    ScopedKeyC other;
    EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Other", other.Out()), ERROR_FILE_NOT_FOUND);
    // The installer still changes it, and the other user sees the change.
    SetText(key.Get(), "Path", "/opt/product/new.so");
    EXPECT_EQ(run({"expect", "Software\\Product", "Path", "/opt/product/new.so"}), 0);
}

}  // namespace
}  // namespace registry_test
