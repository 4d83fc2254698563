/*
 * Tests the machine keys the product writes for a folder: the Uninstall key and the registered
 * browser path, and on removal also the broker policy. Removal touches only values that name the
 * folder given. GetInstalledFolder and IsInstallGone report where an install lives and whether it
 * is still there.
 */
#include "setup/package/product_keys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "platform/shell/command_line.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

using engine::RegReadString;
using engine::RegWriteString;

namespace {

using platform::HKEY_LOCAL_MACHINE;

TEST(ProductKeysTest, TheBrowserOfTheProductIsRegisteredAndRemovedWithIt) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("product");
    const std::string browser = dir.Write("product/browser", "#!/bin/sh\n");
    // WriteProductKeys registers folder/browser because this file is present in the folder.
    chmod(browser.c_str(), 0755);

    ASSERT_TRUE(setup::WriteProductKeys(folder));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), browser);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "DisplayName"), "Fetchmere");

    ASSERT_TRUE(setup::RemoveProductKeys(folder));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), "");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "DisplayName"), "");
}

TEST(ProductKeysTest, AnotherBrowserStaysRegistered) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("product");
    // A browser registered by something else must survive both the writing and the removal of the
    // product keys.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, "", "/usr/bin/other"));

    // A folder without the browser program registers none.
    ASSERT_TRUE(setup::WriteProductKeys(folder));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), "/usr/bin/other");
    ASSERT_TRUE(setup::RemoveProductKeys(folder));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), "/usr/bin/other");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), "");
}

TEST(ProductKeysTest, TheUninstallStringIsTheCommandLineOfTheFoldersUninstaller) {
    // The folder holds a blank, single quotes and a dollar sign, so the command line must quote
    // it. Double quotes around the path are enough for SplitCommandLine to give back the one path.
    const std::string folder = "/opt/my 'own' $folder";
    ASSERT_TRUE(setup::WriteProductKeys(folder));
    const std::string line =
        RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "UninstallString");
    EXPECT_EQ(line, "\"" + folder + "/uninstall\"");
    EXPECT_EQ(platform::SplitCommandLine(line), std::vector<std::string>{folder + "/uninstall"});
    // GetInstalledFolder reads the folder back from the Uninstall key just written.
    EXPECT_EQ(setup::GetInstalledFolder(), folder);

    // No command line carries a double quote: nothing is written for such a folder.
    ASSERT_TRUE(setup::RemoveProductKeys(folder));
    EXPECT_FALSE(setup::WriteProductKeys("/opt/a\"b"));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "DisplayName"), "");
}

TEST(ProductKeysTest, AnUninstallerRemovesOnlyTheKeysThatNameItsFolder) {
    const std::string mine = "/opt/mine";
    const std::string theirs = "/opt/theirs";
    // All three values name theirs, so removing the keys for mine leaves every one of them.
    ASSERT_TRUE(setup::WriteProductKeys(theirs));
    ASSERT_TRUE(
        RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath", theirs.c_str()));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, "",
                               (theirs + "/browser").c_str()));

    ASSERT_TRUE(setup::RemoveProductKeys(mine));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), theirs);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath"), theirs);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), theirs + "/browser");

    // Removing with the folder they name clears all three.
    ASSERT_TRUE(setup::RemoveProductKeys(theirs));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), "");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath"), "");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), "");
}

TEST(ProductKeysTest, TheInstalledFolderIsTheUninstallKeysElseTheRegisteredLibrarys) {
    test_support::ScratchDirC dir;
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
    // With no keys and no registration, the installed folder is empty.
    EXPECT_EQ(setup::GetInstalledFolder(), "");
    ASSERT_TRUE(RegWriteString(platform::HKEY_CLASSES_ROOT, setup::kHostServerKey, "",
                               "/opt/left/libhostrel.so"));
    // Without an Uninstall key, the folder is taken from the registered host library's path with
    // its file name dropped.
    EXPECT_EQ(setup::GetInstalledFolder(), "/opt/left");
    // The check compares the folder of the registered path with the folder given.
    EXPECT_TRUE(setup::IsHostRegisteredFrom("/opt/left"));
    EXPECT_FALSE(setup::IsHostRegisteredFrom("/opt/other"));
    ASSERT_TRUE(setup::WriteProductKeys("/opt/product"));
    // Once the Uninstall key is written, its folder takes precedence over the registration's.
    EXPECT_EQ(setup::GetInstalledFolder(), "/opt/product");
}

// An install is gone when its folder holds neither its uninstall program nor the host library.
TEST(ProductKeysTest, AnInstallIsGoneWhenItsFolderHoldsNoneOfItsPrograms) {
    // Only the uninstall program or the host library keeps an install alive; a user's preset such
    // as Mine.xml does not.
    const struct {
        const char* name;
        std::vector<std::string> files;
        bool gone;
    } cases[] = {
        {"no folder", {}, true},
        {"only the user's preset", {"Mine.xml"}, true},
        {"its uninstall program", {"uninstall"}, false},
        {"its host library", {"libhostrel.so"}, false},
    };
    for (const auto& c : cases) {
        test_support::ScratchDirC dir;
        for (const std::string& name : c.files) {
            dir.Write("product/" + name, "");
        }
        EXPECT_EQ(setup::IsInstallGone(dir.File("product")), c.gone) << c.name;
    }
    // A link by the uninstall program's name stands there, even when it leads nowhere; a file in
    // place of the folder is no install either.
    test_support::ScratchDirC dir;
    dir.Write("product/Mine.xml", "");
    // The link's target does not exist, yet IsInstallGone still counts the entry, so the check
    // looks at the entry itself rather than at what it leads to.
    ASSERT_EQ(symlink(dir.File("missing").c_str(), dir.File("product/uninstall").c_str()), 0);
    EXPECT_FALSE(setup::IsInstallGone(dir.File("product")));
    EXPECT_TRUE(setup::IsInstallGone(dir.File("product/Mine.xml")));
}

}  // namespace
