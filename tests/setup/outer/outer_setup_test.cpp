/*
 * Tests how the outer setup picks its post-install page, how it runs the inner setup and a
 * registered browser, and which user the browser runs as. A shell-script browser records its
 * arguments in the file FM_SETUP_LOG names. The log therefore shows the order of steps: the inner
 * setup's line, then the toolbar call, then the page. Each case gets its own machine hive, log and
 * page variable through scoped environment values.
 */
#include "setup/outer/outer_setup.h"

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "setup/outer/browser_user.h"
#include "setup/package/product_keys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

using engine::RegWriteString;

namespace {

using namespace std::chrono_literals;

// A browser program that only writes its arguments into the file $FM_SETUP_LOG names.
std::string WriteRecordingBrowser(const test_support::ScratchDirC& dir) {
    // The script appends, so the runs in one test add lines in the order they happened. The chmod
    // to 0700 makes the script runnable by this user.
    const std::string browser =
        dir.Write("browser", "#!/bin/sh\nprintf 'browser %s\\n' \"$*\" >> \"$FM_SETUP_LOG\"\n");
    chmod(browser.c_str(), 0700);
    return browser;
}

using platform::HKEY_LOCAL_MACHINE;

TEST(PostInstallPageTest, TheMakersPageUnlessTheEnvironmentNamesAnother) {
    EXPECT_STREQ(setup::kPostInstallPage, "https://www.fetchmere.example/downloadinst.htm");
    // An unset or empty variable falls back to the built-in page; any other value replaces it
    // unchanged.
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

// The browser calls appear only when the product is installed and a browser is registered, while
// the inner setup's line appears in every case.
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
        const std::string browser = WriteRecordingBrowser(dir);
        if (c.browser) {
            ASSERT_TRUE(
                RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, "", browser.c_str()));
        }
        if (c.installed) {
            // A product folder of the test's own: whatever is installed on the machine, the
            // browser that runs is the one registered above.
            ASSERT_TRUE(setup::WriteProductKeys(dir.File("product")));
        }
        // IsProductInstalled follows the product keys alone: the case with keys written but no
        // browser registered still counts as installed.
        EXPECT_EQ(setup::IsProductInstalled(), c.installed) << c.name;

        // The pause after the page's browser started ends when that browser ends.
        EXPECT_EQ(setup::RunOuterSetup(nullptr, 1h) == setup::OuterSetupOutcome::kPageOpened,
                  c.opened)
            << c.name;

        EXPECT_EQ(test_support::ReadFile(log), c.log) << c.name;
    }
}

TEST(BrowserUserTest, NoBrowserStartsForNoUser) {
    const std::string loopbackPage = "http://127.0.0.1:9/downloadinst.htm";
    test_support::ScopedEnvC page(setup::kPostInstallPageVariable, loopbackPage);
    test_support::ScratchDirC dir;
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
    const std::string log = dir.File("log");
    test_support::ScopedEnvC logEnv("FM_SETUP_LOG", log);
    const std::string browser = WriteRecordingBrowser(dir);
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, "", browser.c_str()));
    ASSERT_TRUE(setup::WriteProductKeys(dir.File("product")));

    // A user of kind kNone gets no browser at all, so the outcome is kInstalled and only the inner
    // line is logged.
    setup::BrowserUserC nobody;
    nobody.kind = setup::BrowserUserC::Kind::kNone;
    EXPECT_EQ(setup::RunOuterSetup(nullptr, 1h, nobody), setup::OuterSetupOutcome::kInstalled);
    EXPECT_EQ(test_support::ReadFile(log), "inner\n");
}

TEST(BrowserUserTest, RootStartsTheBrowserAsTheUserWhoAskedOrNotAtAll) {
    // Account 65534 stands for the other user. Its home, name and group are what GetBrowserUser
    // must put into that user's ids and environment.
    const passwd* account = getpwuid(65534);
    if (account == nullptr) {
        GTEST_SKIP() << "the system knows no user 65534";
    }
    const std::string home = account->pw_dir;
    const std::string name = account->pw_name;
    const gid_t group = account->pw_gid;
    using Kind = setup::BrowserUserC::Kind;
    using Variable = std::optional<std::string>;
    struct Case {
        const char* name;
        uid_t effectiveUid;
        Variable sudoUid;
        Variable sudoGid;
        Variable pkexecUid;
        Kind kind;
        gid_t gid = 0;
    };
    // Root with SUDO_UID or PKEXEC_UID naming a non-root account gets kOtherUser. SUDO_GID sets
    // the group; without it, the account's own group is used. A uid of 0, or one that is not
    // wholly a number, gives kNone. A non-root effective uid gives kThisUser whatever the
    // variables say.
    const Case cases[] = {
        {"a plain user", 1000, "65534", "65534", std::nullopt, Kind::kThisUser},
        {"root alone", 0, std::nullopt, std::nullopt, std::nullopt, Kind::kNone},
        {"root through sudo", 0, "65534", "4", std::nullopt, Kind::kOtherUser, 4},
        {"sudo without a group", 0, "65534", std::nullopt, std::nullopt, Kind::kOtherUser, group},
        {"root through pkexec", 0, std::nullopt, std::nullopt, "65534", Kind::kOtherUser, group},
        {"sudo by root", 0, "0", "0", std::nullopt, Kind::kNone},
        {"not a number", 0, "65534x", std::nullopt, std::nullopt, Kind::kNone},
    };
    // Root's own home, config folder and user hive are set so the loop can check that none of them
    // leaks into the other user's environment.
    test_support::ScopedEnvC rootHome("HOME", "/root");
    test_support::ScopedEnvC rootConfig("XDG_CONFIG_HOME", "/root/.config");
    test_support::ScopedEnvC rootHive("FETCHMERE_USER_DIR", "/root/fetchmere");
    for (const Case& c : cases) {
        // Each variable is set or unset for the case and restored when the loop body ends.
        test_support::ScopedEnvC sudoUid("SUDO_UID", c.sudoUid);
        test_support::ScopedEnvC sudoGid("SUDO_GID", c.sudoGid);
        test_support::ScopedEnvC pkexecUid("PKEXEC_UID", c.pkexecUid);
        const setup::BrowserUserC browser = setup::GetBrowserUser(c.effectiveUid);
        EXPECT_EQ(browser.kind, c.kind) << c.name;
        if (c.kind != Kind::kOtherUser) {
            continue;
        }
        EXPECT_EQ(browser.user.uid, 65534u) << c.name;
        EXPECT_EQ(browser.user.gid, c.gid) << c.name;
        const std::vector<std::string>& environment = browser.user.environment;
        // Each identity entry must appear exactly once. A copy of root's environment with the
        // user's entries appended would fail this check.
        for (const std::string& entry : {"HOME=" + home, "USER=" + name, "LOGNAME=" + name}) {
            EXPECT_EQ(std::count(environment.begin(), environment.end(), entry), 1)
                << c.name << " " << entry;
        }
        for (const char* rootsOwn : {"HOME=/root", "XDG_CONFIG_HOME=/root/.config",
                                     "FETCHMERE_USER_DIR=/root/fetchmere"}) {
            EXPECT_EQ(std::count(environment.begin(), environment.end(), rootsOwn), 0)
                << c.name << " " << rootsOwn;
        }
    }
}

}  // namespace
