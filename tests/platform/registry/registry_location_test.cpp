/*
 * Checks how hive file paths come from the environment, and what happens when the hive folder is
 * missing, is changed while handles are open, or cannot hold a database. Each test starts from the
 * fixture's user and machine folders and changes variables only through ScopedEnvC or SetEnv.
 */
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/hive_location.h"
#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

using namespace platform;

class RegistryLocationTest : public RegistryTest {};

TEST_F(RegistryLocationTest, HiveFilesFollowTheEnvironment) {
    const std::string root = scratch_.Path().string();
    struct Case {
        std::optional<std::string> user_dir;
        std::optional<std::string> config_home;
        std::optional<std::string> home;
        std::string expected;
    };
    // The user-folder variable wins when it is set and not empty. Next comes an absolute
    // XDG_CONFIG_HOME with a subfolder. Otherwise HOME/.config is used, for example when the
    // config variable is empty or relative.
    const Case cases[] = {
        {root + "/u", root + "/cfg", root + "/h", root + "/u/hkcu.sqlite"},
        {std::nullopt, root + "/cfg", root + "/h", root + "/cfg/fetchmere/hkcu.sqlite"},
        {"", root + "/cfg", root + "/h", root + "/cfg/fetchmere/hkcu.sqlite"},
        {std::nullopt, "", root + "/h", root + "/h/.config/fetchmere/hkcu.sqlite"},
        {std::nullopt, "relative", root + "/h", root + "/h/.config/fetchmere/hkcu.sqlite"},
    };
    for (const Case& c : cases) {
        // All three variables are set for each case, with std::nullopt removing one. This way no
        // value left over from another case decides the result.
        const ScopedEnvC user_dir("FETCHMERE_USER_DIR", c.user_dir);
        const ScopedEnvC config_home("XDG_CONFIG_HOME", c.config_home);
        const ScopedEnvC home("HOME", c.home);
        EXPECT_EQ(GetHiveFilePath(RegHive::kCurrentUser), c.expected);
    }

    // Both machine hives follow the machine-folder variable. Once it is removed, they fall back to
    // a fixed system folder.
    EXPECT_EQ(GetHiveFilePath(RegHive::kLocalMachine), MachineDir() + "/hklm.sqlite");
    EXPECT_EQ(GetHiveFilePath(RegHive::kClassesRoot), MachineDir() + "/hkcr.sqlite");
    SetEnv("FETCHMERE_MACHINE_DIR", std::nullopt);
    EXPECT_EQ(GetHiveFilePath(RegHive::kLocalMachine), "/var/lib/fetchmere/hklm.sqlite");
    EXPECT_EQ(GetHiveFilePath(RegHive::kClassesRoot), "/var/lib/fetchmere/hkcr.sqlite");
}

// None of a/b/c exists beforehand. The first create must make the whole chain of folders and then
// the database file.
TEST_F(RegistryLocationTest, MissingFoldersAreMadeOnFirstUse) {
    const std::string nested = scratch_.File("a/b/c");
    SetEnv("FETCHMERE_USER_DIR", nested);
    ScopedKeyC key;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", key.Out()), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/hkcu.sqlite"));
}

// The folder is looked up for each operation on a root. A handle opened earlier stays with the
// file it was opened in, so "first" still reads its own value while a second hive is in use.
TEST_F(RegistryLocationTest, ChangingTheFolderSwitchesTheHiveButNotOpenHandles) {
    ScopedKeyC first;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", first.Out()), ERROR_SUCCESS);
    SetText(first.Get(), "where", "first");

    SetEnv("FETCHMERE_USER_DIR", scratch_.File("second"));
    ScopedKeyC second;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", second.Out()), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", second.Out()), ERROR_SUCCESS);
    SetText(second.Get(), "where", "second");
    EXPECT_EQ(QueryText(first.Get(), "where"), "first");

    // Switching back to the original folder finds the data written there before the switch.
    SetEnv("FETCHMERE_USER_DIR", UserDir());
    ScopedKeyC again;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", again.Out()), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(again.Get(), "where"), "first");
}

// A folder path below a regular file cannot be created. Create, set and enumerate on the root must
// then all fail with ERROR_REGISTRY_IO_FAILED.
TEST_F(RegistryLocationTest, AHiveThatCannotBeOpenedFailsEveryOperation) {
    const std::string file = scratch_.Write("plain-file", "x");
    SetEnv("FETCHMERE_USER_DIR", file + "/below");
    ScopedKeyC key;
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", key.Out()), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegSetValue(HKEY_CURRENT_USER, "v", REG_SZ, Bytes("x")), ERROR_REGISTRY_IO_FAILED);
    std::string name;
    EXPECT_EQ(RegEnumKey(HKEY_CURRENT_USER, 0, &name), ERROR_REGISTRY_IO_FAILED);

    // A corrupt database file is no hive either.
    SetEnv("FETCHMERE_USER_DIR", scratch_.File("corrupt"));
    // 4096 bytes of 'z' are not a valid SQLite database, so opening the hive fails in the same way
    // as a missing folder.
    scratch_.Write("corrupt/hkcu.sqlite", std::string(4096, 'z'));
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", key.Out()), ERROR_REGISTRY_IO_FAILED);
}

}  // namespace
}  // namespace registry_test
