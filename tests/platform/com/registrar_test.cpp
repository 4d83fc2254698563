/*
 * Tests the registrar, which applies XML registry scripts, and type library registration. Each
 * test sets the user and machine directory variables to files in a fresh scratch directory.
 * Registering a script writes its keys, typed values and default values, with %NAME%-style
 * replacements filled in. Unregistering removes what the script owns but keeps keys marked keep
 * and subkeys that others put there. Parts that are already gone count as removed, and onlyIfOwn
 * keys that another registration wrote over are left in place. Malformed scripts write nothing,
 * and missing resources are reported as errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/registrar.h"
#include "platform/com/type_library.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;

// Kept is marked keep, so unregistering leaves it. Own's default shows a replacement and %%
// standing for one literal percent sign. Own holds one value of each of the three types. Fresh is
// marked removeFirst, so its old subtree is cleared before it is written.
constexpr char kScript[] = R"(<registry>
  <root name="HKCU">
    <key name="Kept" keep="true">
      <key name="Own" default="%NAME% at 100%%">
        <value name="Text" type="string" data="%NAME%"/>
        <value name="Bytes" type="binary" data="00ff22"/>
        <value name="Number" type="dword" data="258"/>
        <key name="Child"/>
      </key>
      <key name="Fresh" removeFirst="true" default="fresh"/>
      <value name="Marker" type="string" data="set"/>
    </key>
  </root>
</registry>)";

const platform::RegistrarReplacements kReplacements = {{"NAME", "module"}};

class RegistrarTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, and scratch_ comes first, so its files exist
    // before user_ and machine_ name them.
    RegistrarTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")) {}

    // The key is closed by ScopedKeyC when the function returns; only whether it opened matters.
    static bool Exists(platform::HKEY root, const std::string& path) {
        platform::ScopedKeyC key;
        return platform::RegOpenKey(root, path, key.Out()) == platform::ERROR_SUCCESS;
    }

    // Returns empty bytes when the key can't be opened, so tests check that something is absent
    // with empty().
    static std::vector<uint8_t> Value(platform::HKEY root, const std::string& path,
                                      const std::string& name, uint32_t* type = nullptr) {
        platform::ScopedKeyC key;
        std::vector<uint8_t> data;
        if (platform::RegOpenKey(root, path, key.Out()) == platform::ERROR_SUCCESS) {
            platform::RegQueryValue(key.Get(), name, type, &data);
        }
        return data;
    }

    // String data is stored with its terminating NUL, so "set" is expected as 's', 'e', 't', 0.
    static std::vector<uint8_t> Text(const std::string& text) {
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        return data;
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
};

TEST_F(RegistrarTest, RegisteringWritesKeysAndTypedValues) {
    ASSERT_EQ(platform::UpdateRegistryFromScript(kScript, true, kReplacements), platform::S_OK);
    uint32_t type = 0;
    // "%NAME% at 100%%" becomes "module at 100%": NAME is replaced and %% gives one percent sign.
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Own", ""), Text("module at 100%"));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Own", "Text", &type), Text("module"));
    EXPECT_EQ(type, platform::REG_SZ);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Own", "Bytes", &type),
              (std::vector<uint8_t>{0x00, 0xFF, 0x22}));
    EXPECT_EQ(type, platform::REG_BINARY);
    // 258 is 0x102, stored as four little-endian bytes: 02 01 00 00.
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Own", "Number", &type),
              (std::vector<uint8_t>{2, 1, 0, 0}));
    EXPECT_EQ(type, platform::REG_DWORD);
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Kept\\Own\\Child"));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept", "Marker"), Text("set"));
}

TEST_F(RegistrarTest, AKeyRemovedFirstLosesWhatItHeld) {
    // A stale subkey is made under Fresh before registering; Reset closes the handle so the script
    // can delete the key.
    platform::ScopedKeyC stale;
    ASSERT_EQ(platform::RegCreateKey(HKEY_CURRENT_USER, "Kept\\Fresh\\Stale", stale.Out()),
              platform::ERROR_SUCCESS);
    stale.Reset();
    ASSERT_EQ(platform::UpdateRegistryFromScript(kScript, true, kReplacements), platform::S_OK);
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Kept\\Fresh\\Stale"));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Fresh", ""), Text("fresh"));
}

TEST_F(RegistrarTest, UnregisteringLeavesTheKeptKeysAndWhatOthersPutThere) {
    ASSERT_EQ(platform::UpdateRegistryFromScript(kScript, true, kReplacements), platform::S_OK);
    // This subkey is made after registration and is not in the script.
    platform::ScopedKeyC other;
    ASSERT_EQ(platform::RegCreateKey(HKEY_CURRENT_USER, "Kept\\Other", other.Out()),
              platform::ERROR_SUCCESS);
    other.Reset();

    ASSERT_EQ(platform::UpdateRegistryFromScript(kScript, false, kReplacements), platform::S_OK);
    // Kept stays because it is marked keep, and Other stays because the script did not write it.
    // Own and Fresh are removed, and so is Kept's Marker value.
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Kept"));
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Kept\\Other"));
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Kept\\Own"));
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Kept\\Fresh"));
    EXPECT_TRUE(Value(HKEY_CURRENT_USER, "Kept", "Marker").empty());

    // Nothing of the script is left, so a second unregistration reports ERROR_FILE_NOT_FOUND as an
    // HRESULT.
    EXPECT_EQ(platform::UpdateRegistryFromScript(kScript, false, kReplacements),
              platform::HResultFromRegistryError(platform::ERROR_FILE_NOT_FOUND));
}

// A script registered into the machine's hive and the user's, as a component's is.
constexpr char kMachineAndUserScript[] = R"(<registry>
  <root name="HKLM">
    <key name="Shared" keep="true">
      <key name="Component" default="machine"/>
      <value name="Entry" type="string" data="machine"/>
    </key>
  </root>
  <root name="HKCU">
    <key name="Kept" keep="true">
      <key name="Menu" keep="true">
        <key name="Entry" removeFirst="true" default="user"/>
      </key>
    </key>
  </root>
</registry>)";

// What is already gone counts as removed: the user's part missing (the user's settings deleted,
// or another user's hive), or the machine's part; only a script of which nothing is there was
// not registered.
TEST_F(RegistrarTest, WhatIsAlreadyGoneCountsAsRemovedUnlessNothingWasThere) {
    // Each case deletes one part of a registration before unregistering it.
    const struct {
        const char* name;
        platform::HKEY root;
        const char* path;
    } cases[] = {
        {"the user's part gone", HKEY_CURRENT_USER, "Kept"},
        {"the user's entry gone", HKEY_CURRENT_USER, "Kept\\Menu\\Entry"},
        {"the machine's component gone", platform::HKEY_LOCAL_MACHINE, "Shared\\Component"},
    };
    // Each round registers, deletes one part, checks that unregistering still succeeds and clears
    // the rest, then checks that a further unregistration reports that nothing is registered.
    for (const auto& c : cases) {
        ASSERT_EQ(platform::UpdateRegistryFromScript(kMachineAndUserScript, true, kReplacements),
                  platform::S_OK)
            << c.name;
        // Deleting "Kept" removes the whole user part, keep keys included.
        ASSERT_EQ(platform::RegDeleteTree(c.root, c.path), platform::ERROR_SUCCESS) << c.name;

        EXPECT_EQ(platform::UpdateRegistryFromScript(kMachineAndUserScript, false, kReplacements),
                  platform::S_OK)
            << c.name;
        EXPECT_FALSE(Exists(platform::HKEY_LOCAL_MACHINE, "Shared\\Component")) << c.name;
        EXPECT_TRUE(Value(platform::HKEY_LOCAL_MACHINE, "Shared", "Entry").empty()) << c.name;
        EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Kept\\Menu\\Entry")) << c.name;

        EXPECT_EQ(platform::UpdateRegistryFromScript(kMachineAndUserScript, false, kReplacements),
                  platform::HResultFromRegistryError(platform::ERROR_FILE_NOT_FOUND))
            << c.name << ": not registered";
    }
}

// A key that every registration of a component writes, each with its own module in its default
// value: the last one registered holds it.
constexpr char kSharedEntryScript[] = R"(<registry>
  <root name="HKCU">
    <key name="Kept" keep="true">
      <key name="Entry" removeFirst="true" onlyIfOwn="true" default="%NAME%">
        <value name="Contexts" type="binary" data="22"/>
      </key>
      <key name="Own" default="%NAME%"/>
    </key>
  </root>
</registry>)";

TEST_F(RegistrarTest, AKeyThatAnotherRegistrationWroteOverStays) {
    // The two registrations differ only in the module path put into NAME.
    const platform::RegistrarReplacements first = {{"NAME", "/a/module"}};
    const platform::RegistrarReplacements second = {{"NAME", "/b/module"}};
    ASSERT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, true, first), platform::S_OK);
    // Entry is marked removeFirst, so the second registration rewrites it with "/b/module" as its
    // default.
    ASSERT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, true, second), platform::S_OK);

    // The first one's unregistration leaves the second one's entry whole.
    EXPECT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, false, first), platform::S_OK);
    // Entry's default names the second module, so the first one's unregistration leaves it. Own is
    // not marked onlyIfOwn and is removed anyway.
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Entry", ""), Text("/b/module"));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Entry", "Contexts"), (std::vector<uint8_t>{0x22}));
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Kept\\Own"));

    // Its own unregistration removes it.
    ASSERT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, true, second), platform::S_OK);
    EXPECT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, false, second),
              platform::S_OK);
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Kept\\Entry"));

    // Another's entry alone is not the script registered.
    ASSERT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, true, second), platform::S_OK);
    // With Own deleted, the only part left is Entry, which belongs to the second registration. The
    // first one's unregistration finds nothing of its own, reports not found and leaves Entry.
    ASSERT_EQ(platform::RegDeleteTree(HKEY_CURRENT_USER, "Kept\\Own"), platform::ERROR_SUCCESS);
    EXPECT_EQ(platform::UpdateRegistryFromScript(kSharedEntryScript, false, first),
              platform::HResultFromRegistryError(platform::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Kept\\Entry", ""), Text("/b/module"));
}

TEST_F(RegistrarTest, AMalformedScriptWritesNothing) {
    // In order: an unknown root, a non-hex byte, a negative dword, an unknown replacement, a lone
    // percent sign, a key without a name, an unknown element, onlyIfOwn without a default,
    // onlyIfOwn together with keep, the wrong top element, and text that is not XML.
    const char* scripts[] = {
        "<registry><root name=\"HKXX\"/></registry>",
        "<registry><root name=\"HKCU\"><key name=\"A\"><value name=\"v\" type=\"binary\" "
        "data=\"0g\"/></key></root></registry>",
        "<registry><root name=\"HKCU\"><key name=\"A\"><value name=\"v\" type=\"dword\" "
        "data=\"-1\"/></key></root></registry>",
        "<registry><root name=\"HKCU\"><key name=\"A\" default=\"%UNKNOWN%\"/></root></registry>",
        "<registry><root name=\"HKCU\"><key name=\"A\" default=\"50%\"/></root></registry>",
        "<registry><root name=\"HKCU\"><key/></root></registry>",
        "<registry><root name=\"HKCU\"><other name=\"A\"/></root></registry>",
        // Whose a key is shows in its default value only.
        "<registry><root name=\"HKCU\"><key name=\"A\" onlyIfOwn=\"true\"/></root></registry>",
        "<registry><root name=\"HKCU\"><key name=\"A\" default=\"a\" keep=\"true\" "
        "onlyIfOwn=\"true\"/></root></registry>",
        "<not-a-registry/>",
        "not xml",
    };
    for (const char* script : scripts) {
        // Every script fails with DISP_E_EXCEPTION, and no key A is left behind.
        EXPECT_EQ(platform::UpdateRegistryFromScript(script, true, kReplacements),
                  platform::DISP_E_EXCEPTION)
            << script;
        EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "A")) << script;
    }
}

TEST_F(RegistrarTest, ResourcesThatAreMissingAreReported) {
    // Resource 4321 is not found in the null module, so the script call returns E_FAIL and both
    // type library calls return TYPE_E_CANTLOADLIBRARY.
    EXPECT_EQ(platform::UpdateRegistryFromResource(nullptr, 4321, true, kReplacements),
              platform::E_FAIL);
    EXPECT_EQ(platform::RegisterTypeLibrary(nullptr, 4321), platform::TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(platform::UnregisterTypeLibrary(nullptr, 4321), platform::TYPE_E_CANTLOADLIBRARY);
}

TEST_F(RegistrarTest, TypeLibraryRegistrationKeepsOtherVersions) {
    // Version 2.0 of the same library is made first, to show that registering 1.0 and removing it
    // leave 2.0 alone.
    platform::ScopedKeyC other;
    ASSERT_EQ(
        platform::RegCreateKey(HKEY_CLASSES_ROOT,
                               "TypeLib\\{11111111-2222-3333-4444-555555555555}\\2.0", other.Out()),
        platform::ERROR_SUCCESS);
    other.Reset();
    // Resource 1 holds the test type library. Registering it writes the version key with its
    // description and FLAGS, and the interface key with the interface name.
    ASSERT_EQ(platform::RegisterTypeLibrary(nullptr, 1), platform::S_OK);
    const std::string version = "TypeLib\\{11111111-2222-3333-4444-555555555555}\\1.0";
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, version, ""), Text("Test 1.0 Type Library"));
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, version + "\\FLAGS", ""), Text("0"));
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "Interface\\{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}", ""),
              Text("ITest"));

    ASSERT_EQ(platform::UnregisterTypeLibrary(nullptr, 1), platform::S_OK);
    // Unregistering removes version 1.0 and the interface key but not version 2.0, and a second
    // unregistration fails.
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, version));
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, "TypeLib\\{11111111-2222-3333-4444-555555555555}\\2.0"));
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, "Interface\\{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));
    EXPECT_NE(platform::UnregisterTypeLibrary(nullptr, 1), platform::S_OK);
}

}  // namespace
