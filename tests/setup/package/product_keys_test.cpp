#include "setup/package/product_keys.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "platform/shell/process.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::HKEY_LOCAL_MACHINE;

TEST(ShellQuoteTest, TheShellReadsBackTheText) {
    test_support::ScratchDirC dir;
    const std::string out = dir.File("out");
    for (const std::string text :
         {"", "plain", "a b", "it's", "''", "$HOME `x` \"q\" \\ *", "line\nbreak"}) {
        int code = -1;
        ASSERT_TRUE(platform::RunProgram(
            "/bin/sh", {"-c", "printf %s " + setup::ShellQuote(text) + " > " + out}, &code));
        EXPECT_EQ(code, 0) << text;
        EXPECT_EQ(test_support::ReadFile(out), text);
    }
}

TEST(ProductKeysTest, TheBrowserOfTheProductIsRegisteredAndRemovedWithIt) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("product");
    const std::string browser = dir.Write("product/browser", "#!/bin/sh\n");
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
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, "", "/usr/bin/other"));

    // A folder without the browser program registers none.
    ASSERT_TRUE(setup::WriteProductKeys(folder));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), "/usr/bin/other");
    ASSERT_TRUE(setup::RemoveProductKeys(folder));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), "/usr/bin/other");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), "");
}

}  // namespace
