/*
 * Checks the protected-mode queries against the settings they read. The process probe reads the
 * FETCHMERE_PROTECTED_MODE variable, and the writeable places come from a user directory and a
 * cache root that the fixture redirects into a scratch folder.
 */
#include "platform/browser/protected_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/shell/file_operations.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace platform;
using test_support::ScopedEnvC;

TEST(ProtectedModeProbe, AnswersAfterTheSetting) {
    struct Case {
        std::optional<std::string> setting;
        HRESULT result;
        bool isProtected;
    } cases[] = {
        {std::nullopt, S_OK, false},       {"0", S_OK, false},     {"1", S_OK, true},
        {"denied", E_ACCESSDENIED, false}, {"yes", E_FAIL, false}, {"", E_FAIL, false},
    };
    // Each case sets or clears the variable only for its own iteration. Only "0" and "1" are
    // accepted, "denied" maps to E_ACCESSDENIED and any other text fails; the flag stays false
    // whenever the setting is not "1".
    for (const Case& c : cases) {
        ScopedEnvC setting("FETCHMERE_PROTECTED_MODE", c.setting);
        bool isProtected = false;
        EXPECT_EQ(c.result, IEIsProtectedModeProcess(&isProtected)) << c.setting.value_or("unset");
        EXPECT_EQ(c.isProtected, isProtected) << c.setting.value_or("unset");
    }
}

class ProtectedModePlaces : public testing::Test {
protected:
    // Declared before the environment members, so the scratch folder exists by the time they build
    // their paths from it.
    test_support::ScratchDirC scratch_;
    ScopedEnvC userDir_{"FETCHMERE_USER_DIR", scratch_.File("config")};
    ScopedEnvC cache_{"XDG_CACHE_HOME", scratch_.File("cache")};
};

TEST_F(ProtectedModePlaces, WriteableKeyIsTheLowRegistryOfTheUser) {
    HKEY key = nullptr;
    ASSERT_EQ(S_OK, IEGetWriteableHKCU(&key));
    // One character plus its terminator, two bytes, which must come back unchanged under the
    // LowRegistry key of the current user.
    const uint8_t one[] = {'1', 0};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValue(key, "Probe", REG_SZ, one));
    RegCloseKey(key);

    HKEY low = nullptr;
    ASSERT_EQ(
        ERROR_SUCCESS,
        RegOpenKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\LowRegistry", &low));
    std::vector<uint8_t> data;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValue(low, "Probe", nullptr, &data));
    EXPECT_EQ(std::vector<uint8_t>(one, one + 2), data);
    RegCloseKey(low);
}

TEST_F(ProtectedModePlaces, WriteableFolderIsTheLowCacheFolder) {
    std::string path;
    ASSERT_EQ(S_OK, IEGetWriteableFolderPath(SpecialFolder::kInternetCache, &path));
    // The internet cache maps to a Low folder under XDG_CACHE_HOME that the call leaves in place;
    // other folders, such as app data, are refused.
    EXPECT_EQ(scratch_.File("cache/Low"), path);
    EXPECT_EQ(PathKind::kFolder, GetPathKind(path));
    EXPECT_EQ(E_INVALIDARG, IEGetWriteableFolderPath(SpecialFolder::kAppData, &path));
}

}  // namespace
