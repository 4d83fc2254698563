/*
 * Runs setup::InstallProduct against scratch registry hives and a log file that the fake package
 * and grant programs append to through FM_SETUP_LOG. Each test seeds the host library's class
 * registration, runs the install, and then checks three things: the log lines, the broker's values
 * under kBrokerPolicyKey, and the user's InstallerRunning flag. The cases cover a full install, a
 * refused policy write, installs that stop after the package, and a failed package.
 */
#include "setup/inner/install_product.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/util/log_file.h"
#include "engine/util/registry_values.h"
#include "tests/support/registry_refusal.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

using engine::CloseLog;
using engine::OpenLog;
using engine::RegReadDword;
using engine::RegReadString;
using engine::RegWriteDword;
using engine::RegWriteString;
using engine::WindowsVersionClass;

namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

constexpr WindowsVersionClass kNt6 = WindowsVersionClass::kNt6;

// Members are built in declaration order, so dir_ exists before log_ is named inside it. logEnv_
// then points FM_SETUP_LOG at that file for the whole test and restores the variable afterwards.
class InstallProductTest : public ::testing::Test {
protected:
    std::string Log() const { return test_support::ReadFile(log_); }
    std::string Policy(const char* name) const {
        return RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, name);
    }

    test_support::ScratchDirC dir_;
    std::string log_ = dir_.File("log");
    test_support::ScopedEnvC logEnv_{"FM_SETUP_LOG", log_};
};

TEST_F(InstallProductTest, GrantsReadToTheInstalledFilesAndEntersTheBroker) {
    std::string folder = "/opt/fetch mere";
    // The prefix has 15 characters, and eight parts of 41 characters each give 15 + 8 * 41 = 343.
    // That is past the 300 asserted below, so every path in the log and the policy is long.
    for (int i = 0; i < 8; ++i) {
        folder += "/" + std::string(40, 'd');
    }
    ASSERT_GT(folder.size(), 300u);
    ASSERT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, setup::kHostServerKey, "",
                               (folder + "/libhostrel.so").c_str()));
    test_support::ScopedEnvC userDir("FETCHMERE_USER_DIR", dir_.File("user"));
    // A leftover value of 7 shows that the install overwrites the flag: it is 1 while the package
    // runs and 0 afterwards.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, "Software\\Tervik", "InstallerRunning", 7));

    EXPECT_TRUE(setup::InstallProduct(nullptr, kNt6));

    {
        // The user's hive as the package saw it.
        test_support::ScopedEnvC whileRunning("FETCHMERE_USER_DIR", log_ + ".hive");
        EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "Software\\Tervik", "InstallerRunning"), 1u);
    }

    // The package line comes first, then one grant line for each file: the host library,
    // download.so and ferrule, all in the registered library's folder.
    EXPECT_EQ(Log(),
              "package 0 700\n"
              "ostrevan " +
                  folder +
                  "/libhostrel.so\n"
                  "ostrevan " +
                  folder +
                  "/download.so\n"
                  "ostrevan " +
                  folder + "/ferrule\n");
    EXPECT_EQ(Policy("AppPath"), folder);
    EXPECT_EQ(Policy("AppName"), "ferrule");
    EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "Policy"), 3u);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "Software\\Tervik", "InstallerRunning"), 0u);
}

TEST_F(InstallProductTest, ABrokerPolicyTheRegistryRefusesIsLogged) {
    ASSERT_TRUE(
        RegWriteString(HKEY_CLASSES_ROOT, setup::kHostServerKey, "", "/opt/f/libhostrel.so"));
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath", "/old"));
    // While refusal lives, writes to the local-machine hive fail. InstallProduct still returns
    // true, but it logs both the refused AppPath write and that no broker was entered.
    const test_support::RegistryRefusalC refusal(platform::RegHive::kLocalMachine);
    ASSERT_TRUE(refusal.IsActive());
    const std::string log = dir_.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    EXPECT_TRUE(setup::InstallProduct(nullptr, kNt6));
    CloseLog();
    const std::string text = test_support::ReadFile(log);
    EXPECT_NE(text.find(std::string("Registry value AppPath of ") + setup::kBrokerPolicyKey +
                        " not written: the value cannot be set"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Setup: the broker was not entered in the elevation policy"),
              std::string::npos)
        << text;
    EXPECT_EQ(Policy("AppPath"), "/old");
}

TEST_F(InstallProductTest, StopsAfterThePackageWithoutAMachineRegistration) {
    struct Case {
        const char* name;
        WindowsVersionClass versionClass;
        platform::HKEY root;
        std::string key;
        const char* path;
        std::string log;
    };
    // No case ends with a broker policy. Each logs only the package line, or the package line and
    // the host library's grant when the registered path has no folder.
    const Case cases[] = {
        {"no registration", kNt6, nullptr, "", "", "package 0 700\n"},
        // A registration of the user's own is not the installed library.
        {"per-user registration", kNt6, HKEY_CURRENT_USER,
         std::string("Software\\Classes\\") + setup::kHostServerKey, "/home/u/evil.so",
         "package 0 700\n"},
        {"95 family", WindowsVersionClass::k95Family, HKEY_CLASSES_ROOT, setup::kHostServerKey,
         "/opt/f/libhostrel.so", "package 0 700\n"},
        // No folder: the host library alone gets the grant, and no broker is entered.
        {"no folder", kNt6, HKEY_CLASSES_ROOT, setup::kHostServerKey, "libhostrel.so",
         "package 0 700\nostrevan libhostrel.so\n"},
    };
    for (const Case& c : cases) {
        // Fresh machine and user hives for each case keep one case's registration from reaching
        // the next.
        test_support::ScratchDirC machine;
        test_support::ScopedEnvC machineEnv("FETCHMERE_MACHINE_DIR", machine.Path().string());
        test_support::ScratchDirC user;
        test_support::ScopedEnvC userEnv("FETCHMERE_USER_DIR", user.Path().string());
        if (c.root != nullptr) {
            ASSERT_TRUE(RegWriteString(c.root, c.key, "", c.path)) << c.name;
        }
        // The log is removed so that each case reads only its own lines.
        std::filesystem::remove(log_);

        EXPECT_TRUE(setup::InstallProduct(nullptr, c.versionClass)) << c.name;

        EXPECT_EQ(Log(), c.log) << c.name;
        EXPECT_EQ(Policy("AppPath"), "") << c.name;
        EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "Software\\Tervik", "InstallerRunning"), 0u)
            << c.name;
    }
}

// A package that failed has put back what it did: nothing else is done, even for a class
// registration that is there.
TEST_F(InstallProductTest, DoesNothingMoreAfterAFailedPackage) {
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir_.File("machine"));
    test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir_.File("user"));
    ASSERT_TRUE(
        RegWriteString(HKEY_CLASSES_ROOT, setup::kHostServerKey, "", "/opt/f/libhostrel.so"));
    // The fake package exits with code 3, so InstallProduct returns false and runs no grant.
    test_support::ScopedEnvC packageExit("FM_FAKE_PACKAGE_EXIT", "3");

    EXPECT_FALSE(setup::InstallProduct(nullptr, kNt6));

    EXPECT_EQ(Log(), "package 0 700\n");
    EXPECT_EQ(Policy("AppPath"), "");
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "Software\\Tervik", "InstallerRunning"), 0u);
}

}  // namespace
