#include "setup/outer/outer_setup.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "setup/package/product_keys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::HKEY_LOCAL_MACHINE;

TEST(PostInstallPageTest, TheMakersPageUnlessTheEnvironmentNamesAnother) {
    EXPECT_STREQ(setup::kPostInstallPage, "https://www.fetchmere.example/downloadinst.htm");
    const struct {
        std::optional<std::string> variable;
        std::string page;
    } cases[] = {
        {std::nullopt, setup::kPostInstallPage},
        {"", setup::kPostInstallPage},
        {"http://127.0.0.1:8080/downloadinst.htm", "http://127.0.0.1:8080/downloadinst.htm"},
    };
    for (const auto& c : cases) {
        test_support::ScopedEnvC page(setup::kPostInstallPageVariable, c.variable);
        EXPECT_EQ(setup::GetPostInstallPage(), c.page) << c.variable.value_or("(unset)");
    }
}

TEST(RunOuterSetupTest, ShowsTheToolbarAndOpensThePageOnlyWhenInstalled) {
    const std::string bar = std::string("browser --show-browser-bar ") + setup::kBandClassId + "\n";
    const std::string loopbackPage = "http://127.0.0.1:9/downloadinst.htm";
    struct Case {
        const char* name;
        bool installed;
        bool browser;
        std::optional<std::string> pageVariable;
        bool opened;
        std::string log;
    };
    const Case cases[] = {
        // The user refused the administrator prompt, say: no Uninstall key.
        {"not installed", false, true, loopbackPage, false, "inner\n"},
        {"installed", true, true, loopbackPage, true,
         "inner\n" + bar + "browser --quit-after-load " + loopbackPage + "\n"},
        {"no registered browser", true, false, loopbackPage, false, "inner\n"},
    };
    for (const Case& c : cases) {
        test_support::ScopedEnvC page(setup::kPostInstallPageVariable, c.pageVariable);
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
            // A product folder of the test's own: whatever is installed on the machine, the
            // browser that runs is the one registered above.
            ASSERT_TRUE(setup::WriteProductKeys(dir.File("product")));
        }
        EXPECT_EQ(setup::IsProductInstalled(), c.installed) << c.name;

        // The pause after the page's browser started ends when that browser ends.
        EXPECT_EQ(setup::RunOuterSetup(nullptr, 1h), c.opened) << c.name;

        EXPECT_EQ(test_support::ReadFile(log), c.log) << c.name;
    }
}

}  // namespace
