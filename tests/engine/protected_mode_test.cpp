/*
 * Checks how the protected-mode switch, read from FETCHMERE_PROTECTED_MODE, chooses the writable
 * registry key and the data folder. The fixture points the user, data and cache folders into a
 * scratch folder through scoped environment variables, and each test sets the switch for its own
 * scope only. A death test sets an older OS version and runs in a child process, where protected
 * mode has to stay off even when the switch is set.
 */
#include "engine/util/protected_mode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/util/broker.h"
#include "engine/util/registry_values.h"
#include "platform/shell/file_operations.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using test_support::ScopedEnvC;

class ProtectedMode : public testing::Test {
protected:
    test_support::ScratchDirC scratch_;
    // Declared after scratch_, so scratch_ is built before these variables are set and destroyed
    // after they are restored.
    ScopedEnvC userDir_{"FETCHMERE_USER_DIR", scratch_.File("user")};
    ScopedEnvC data_{"XDG_DATA_HOME", scratch_.File("data")};
    ScopedEnvC cache_{"XDG_CACHE_HOME", scratch_.File("cache")};
};

TEST_F(ProtectedMode, FollowsTheBrowsersProbe) {
    struct Case {
        std::optional<std::string> setting;
        bool isProtected;
    } cases[] = {
        {std::nullopt, false}, {"0", false}, {"1", true}, {"denied", true}, {"broken", false},
    };
    // Only 1 and denied turn protected mode on. An unset variable, 0 or any other text leaves it
    // off.
    for (const Case& c : cases) {
        ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", c.setting);
        EXPECT_EQ(c.isProtected, IsProtectedMode()) << c.setting.value_or("unset");
    }
}

TEST_F(ProtectedMode, UserKeyIsTheCurrentUserOutsideProtectedMode) {
    ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", "0");
    EXPECT_EQ(platform::HKEY_CURRENT_USER, GetWriteableUserKey());
}

TEST_F(ProtectedMode, UserKeyIsTheLowRegistryInProtectedMode) {
    ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", "1");
    // In protected mode the key is a separate handle that the caller must close. A value written
    // through it appears under the LowRegistry path of the current user.
    platform::HKEY key = GetWriteableUserKey();
    ASSERT_NE(platform::HKEY_CURRENT_USER, key);
    EXPECT_TRUE(RegWriteDword(key, "Software\\Fetchmere", "Probe", 7));
    platform::RegCloseKey(key);
    EXPECT_EQ(7u, RegReadDword(platform::HKEY_CURRENT_USER,
                               "Software\\Microsoft\\Internet Explorer\\LowRegistry\\Software\\"
                               "Fetchmere",
                               "Probe"));
}

TEST_F(ProtectedMode, DataFolderDependsOnTheMode) {
    {
        ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", std::nullopt);
        // Outside protected mode the folder is XDG_DATA_HOME; in protected mode it is Low under
        // XDG_CACHE_HOME. Each call also creates the folder it returns.
        EXPECT_EQ(scratch_.File("data"), GetWriteableDataFolder());
        EXPECT_EQ(platform::PathKind::kFolder, platform::GetPathKind(scratch_.File("data")));
    }
    ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", "1");
    EXPECT_EQ(scratch_.File("cache/Low"), GetWriteableDataFolder());
    EXPECT_EQ(platform::PathKind::kFolder, platform::GetPathKind(scratch_.File("cache/Low")));
}

// The version class is kept for the whole process, so an older version is tried in a process
// of its own.
TEST(ProtectedModeDeathTest, NeverOnOlderVersions) {
    // The threadsafe style runs the child as a fresh run of the test binary, so the child sees the
    // version variable before anything has fixed the version class.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnvC version("FETCHMERE_OS_VERSION", "5.1");
    ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", "1");
    // std::exit does not unwind the stack, so the scratch folder sits in an inner block that
    // closes before the exit. The child passes only if protected mode is off, the user key is
    // HKEY_CURRENT_USER and the folder call succeeds.
    EXPECT_EXIT(
        {
            bool worked = false;
            {
                test_support::ScratchDirC scratch;
                // No broker is registered under this id: the folder can only have been made
                // directly.
                worked = !IsProtectedMode() &&
                         GetWriteableUserKey() == platform::HKEY_CURRENT_USER &&
                         BrokerCreateFolder(scratch.File("a/b"),
                                            "{00000000-0000-0000-0000-000000000000}");
            }
            std::exit(worked ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace engine
