// An install from the built outer setup program into a folder of the test's own, and the
// uninstall through the command of the product's Uninstall key.
#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "platform/shell/process.h"
#include "setup/package/product_keys.h"
#include "tests/host/registry_dump.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

constexpr char kHostServerKey[] = "CLSID\\{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}\\InprocServer32";

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.insert(std::filesystem::relative(entry.path(), folder).string());
        }
    }
    return names;
}

// The values (not the keys) that a root holds.
std::vector<std::string> ValuesOf(platform::HKEY root, const std::string& name) {
    std::vector<std::string> values;
    for (const std::string& line : host_test::DumpRegistry(root, name)) {
        if (line.find(": ") != std::string::npos) {
            values.push_back(line);
        }
    }
    return values;
}

bool OthersMayRead(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    char* text = acl != nullptr ? acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE) : nullptr;
    const bool readable = text != nullptr && std::string(text).find("o::r") != std::string::npos;
    acl_free(text);
    acl_free(acl);
    return readable;
}

TEST(ProductPackageTest, InstallsFromTheOuterSetupAndUninstallsThroughItsUninstallKey) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("product's folder");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);

    int code = -1;
    ASSERT_TRUE(platform::RunProgram(FM_PELLURIN, {}, &code));
    EXPECT_EQ(code, 0);

    // Every file of the package, and the product's own, in the one folder.
    std::set<std::string> expected = FilesIn(FM_PACKAGE_STAGE);
    expected.insert("installed-files");
    EXPECT_EQ(FilesIn(folder), expected);
    for (const char* name : {"libhostrel.so", "libfmplatform.so", "ferrule", "regsvr",
                             "fetchmere-keys", "uninstall", "Pictures.xml"}) {
        EXPECT_TRUE(expected.count(name)) << name;
    }
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const std::string& name) { return name.ends_with(".xml"); }));
    EXPECT_TRUE(OthersMayRead(folder + "/libhostrel.so"));
    EXPECT_TRUE(OthersMayRead(folder + "/ferrule"));

    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kHostServerKey, ""), folder + "/libhostrel.so");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), folder);
    const std::string uninstall =
        RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "UninstallString");
    EXPECT_EQ(uninstall, setup::ShellQuote(folder + "/uninstall"));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath"), folder);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppName"), "ferrule");
    EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "Policy"), 3u);

    ASSERT_TRUE(platform::RunProgram("/bin/sh", {"-c", uninstall}, &code));
    EXPECT_EQ(code, 0);

    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty());
    EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty());
    // The setup's own flag is kept.
    EXPECT_THAT(ValuesOf(HKEY_CURRENT_USER, "HKCU"),
                ::testing::ElementsAre("HKCU\\Software\\Tervik: InstallerRunning = 0"));
}

TEST(ProductPackageTest, RefusesAFolderThatHoldsOtherFiles) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("taken");
    dir.Write("taken/mine", "keep");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);

    int code = -1;
    ASSERT_TRUE(platform::RunProgram(FM_PELLURIN, {}, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"mine"});
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kHostServerKey, ""), "");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "UninstallString"), "");
}

}  // namespace
