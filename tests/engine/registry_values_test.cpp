/*
 * Checks the helpers that write and read string and DWORD values under one key of
 * HKEY_CURRENT_USER. SetRaw and GetRaw in the fixture bypass the helpers and use the raw platform
 * calls, so a test can store any type and bytes and can see exactly what the helpers wrote.
 * Failing writes are checked through the log file. Each log line must name the value and the path,
 * and say whether the key or the value could not be made.
 */
#include "engine/util/registry_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/log_file.h"
#include "platform/registry/hive_location.h"
#include "tests/support/registry_refusal.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using namespace platform;

constexpr char kPath[] = "Software\\Fetchmere\\Helpers";

class RegistryHelpers : public testing::Test {
protected:
    // Stores a value with exactly the given type and bytes.
    static void SetRaw(const std::string& name, uint32_t type, const std::vector<uint8_t>& data) {
        HKEY key = nullptr;
        // Creates the key if it is missing. An ASSERT here returns only from this helper, so the
        // calling test goes on after a failure.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_CURRENT_USER, kPath, &key));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValue(key, name, type, data));
        RegCloseKey(key);
    }
    static std::vector<uint8_t> GetRaw(const std::string& name, uint32_t* type) {
        HKEY key = nullptr;
        std::vector<uint8_t> data;
        // A key that cannot be opened gives an empty vector and leaves *type untouched.
        if (RegOpenKey(HKEY_CURRENT_USER, kPath, &key) == ERROR_SUCCESS) {
            RegQueryValue(key, name, type, &data);
            RegCloseKey(key);
        }
        return data;
    }

    test_support::ScratchDirC scratch_;
    // Points FETCHMERE_USER_DIR at a folder inside scratch_ for the length of each test, and
    // restores it when the fixture ends.
    test_support::ScopedEnvC userDir_{"FETCHMERE_USER_DIR", scratch_.File("user")};
};

TEST_F(RegistryHelpers, WritesTheSystemsFormsOfEachType) {
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, kPath, "Text", "on"));
    // A null string is still stored as REG_SZ, holding just the terminating NUL.
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, kPath, "None", nullptr));
    // DWORDs are stored little-endian, so 0x12345678 becomes the bytes 78 56 34 12.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, kPath, "Number", 0x12345678));

    uint32_t type = REG_NONE;
    EXPECT_EQ(std::vector<uint8_t>({'o', 'n', 0}), GetRaw("Text", &type));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(std::vector<uint8_t>({0}), GetRaw("None", &type));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(std::vector<uint8_t>({0x78, 0x56, 0x34, 0x12}), GetRaw("Number", &type));
    EXPECT_EQ(REG_DWORD, type);

    EXPECT_EQ("on", RegReadString(HKEY_CURRENT_USER, kPath, "Text"));
    EXPECT_EQ(0x12345678u, RegReadDword(HKEY_CURRENT_USER, kPath, "Number"));
}

TEST_F(RegistryHelpers, ReadsOnlyTheirOwnTypes) {
    struct Case {
        const char* label;
        uint32_t type;
        std::vector<uint8_t> data;
        std::string text;
        uint32_t number;
    } cases[] = {
        {"string of a number", REG_SZ, {'1', 0}, "1", 0},
        {"expandable, kept as it is", REG_EXPAND_SZ, {'%', 'T', '%', '/', 0}, "%T%/", 0},
        {"string without NUL", REG_SZ, {'a', 'b'}, "ab", 0},
        {"string with inner NUL", REG_SZ, {'a', 0, 'b', 0}, "a", 0},
        {"dword", REG_DWORD, {1, 0, 0, 0}, "", 1},
        {"short dword", REG_DWORD, {1, 0}, "", 0},
        {"long dword", REG_DWORD, {1, 0, 0, 0, 0}, "", 0},
        {"binary", REG_BINARY, {'1', 0, 0, 0}, "", 0},
    };
    // Strings are read only from REG_SZ and REG_EXPAND_SZ, up to the first NUL or the end of the
    // data, with no expansion. A DWORD needs type REG_DWORD and exactly four bytes, so the
    // four-byte binary value reads as 0 and an empty string.
    for (const Case& c : cases) {
        SetRaw(c.label, c.type, c.data);
        EXPECT_EQ(c.text, RegReadString(HKEY_CURRENT_USER, kPath, c.label)) << c.label;
        EXPECT_EQ(c.number, RegReadDword(HKEY_CURRENT_USER, kPath, c.label)) << c.label;
    }
    // A missing value or key reads as an empty string and 0, the same as a stored empty string or
    // a stored zero.
    EXPECT_EQ("", RegReadString(HKEY_CURRENT_USER, kPath, "missing"));
    EXPECT_EQ(0u, RegReadDword(HKEY_CURRENT_USER, kPath, "missing"));
    EXPECT_EQ("", RegReadString(HKEY_CURRENT_USER, "Software\\Missing", "Text"));
    EXPECT_EQ(0u, RegReadDword(HKEY_CURRENT_USER, "Software\\Missing", "Number"));
}

TEST_F(RegistryHelpers, ReportsAKeyThatCannotBeMade) {
    test_support::ScratchDirC scratch;
    const std::string log = scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    // Each of these paths has a leading backslash or an empty part between two backslashes, and
    // the log reports that the key cannot be made.
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, "\\Malformed", "Text", "x"));
    EXPECT_FALSE(RegWriteDword(HKEY_CURRENT_USER, "Software\\\\Malformed", "Number", 1));
    // RememberDword returns no result, so its failure shows only in the log.
    RememberDword(HKEY_CURRENT_USER, "\\Malformed", "Kept", 1);
    CloseLog();
    const std::string text = test_support::ReadFile(log);
    // The log must quote each value name and path exactly as they were passed, doubled backslashes
    // included.
    for (const char* line :
         {"Registry value Text of \\Malformed not written: the key cannot be made",
          "Registry value Number of Software\\\\Malformed not written: the key cannot be made",
          "Registry value Kept of \\Malformed not written: the key cannot be made"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nlog:\n" << text;
    }
}

// The hive refuses every change while the key can still be opened: only the write itself fails.
TEST_F(RegistryHelpers, ReportsAWriteThatFails) {
    // Writing 1 first makes sure the key and the value exist, so under the refusal only the
    // setting of the value can fail.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, kPath, "Number", 1));
    const test_support::RegistryRefusalC refusal(RegHive::kCurrentUser);
    ASSERT_TRUE(refusal.IsActive());

    test_support::ScratchDirC scratch;
    const std::string log = scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    EXPECT_FALSE(RegWriteDword(HKEY_CURRENT_USER, kPath, "Number", 2));
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, kPath, "Text", "x"));
    CloseLog();
    // The refused write leaves the stored 1 in place.
    EXPECT_EQ(1u, RegReadDword(HKEY_CURRENT_USER, kPath, "Number"));
    const std::string text = test_support::ReadFile(log);
    EXPECT_NE(text.find("Registry value Number of Software\\Fetchmere\\Helpers not written: the "
                        "value cannot be set"),
              std::string::npos)
        << text;
}

}  // namespace

}  // namespace engine
