#include "setup/outer/outer_setup.h"

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "setup/package/product_keys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::HKEY_LOCAL_MACHINE;

TEST(RunOuterSetupTest, ShowsTheToolbarAndOpensThePageOnlyWhenInstalled) {
    const std::string bar = std::string("browser --show-browser-bar ") + setup::kBandClassId + "\n";
    const std::string page = std::string("browser ") + setup::kPostInstallPage + "\n";
    struct Case {
        const char* name;
        bool installed;
        bool browser;
        bool opened;
        std::string log;
    };
    const Case cases[] = {
        // The user refused the administrator prompt, say: no Uninstall key.
        {"not installed", false, true, false, "inner\n"},
        {"installed", true, true, true, "inner\n" + bar + page},
        {"no registered browser", true, false, false, "inner\n"},
    };
    for (const Case& c : cases) {
        test_support::ScratchDirC dir;
        test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
        const std::string log = dir.File("log");
        test_support::ScopedEnvC logEnv("FM_SETUP_LOG", log);
        const std::string browser =
            dir.Write("browser", "#!/bin/sh\nprintf 'browser %s\\n' \"$*\" >> \"$FM_SETUP_LOG\"\n");
        chmod(browser.c_str(), 0700);
        if (c.browser) {
            ASSERT_TRUE(
                RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, "", browser.c_str()));
        }
        if (c.installed) {
            ASSERT_TRUE(setup::WriteProductKeys("/opt/fetchmere"));
        }
        EXPECT_EQ(setup::IsProductInstalled(), c.installed) << c.name;

        EXPECT_EQ(setup::RunOuterSetup(nullptr, 0ms), c.opened) << c.name;

        // The page's browser runs on by itself.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (test_support::ReadFile(log) != c.log &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(test_support::ReadFile(log), c.log) << c.name;
    }
}

}  // namespace
