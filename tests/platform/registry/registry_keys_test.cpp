/*
 * Tests how keys are named, opened, created, enumerated and deleted in the hives that the fixture
 * points at a scratch folder. Key names match without regard to ASCII case but keep the spelling
 * they were created with. Paths use "\\" only, and enumeration follows upper-cased name order.
 * Deleting a key leaves any handles to it returning ERROR_KEY_DELETED. SubkeyNames reads indices
 * from 0 until the first failure, and CreatePath is used only for its side effect of making a
 * path.
 */
#include <string>
#include <vector>

#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

using namespace platform;

class RegistryKeysTest : public RegistryTest {
protected:
    // The names of the key's subkeys in enumeration order.
    static std::vector<std::string> SubkeyNames(HKEY key) {
        std::vector<std::string> names;
        std::string name;
        uint32_t index = 0;
        LSTATUS result = ERROR_SUCCESS;
        // The loop stops at the first non-success. The check after it expects that to be
        // ERROR_NO_MORE_ITEMS, so any other failure shows up as a test failure while the names
        // collected so far are still returned.
        while ((result = RegEnumKey(key, index, &name)) == ERROR_SUCCESS) {
            names.push_back(name);
            ++index;
        }
        EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
        return names;
    }

    // A failed ASSERT here returns only from this helper, so the calling test goes on after it.
    // The handle is not kept; only the keys made along the path matter.
    static void CreatePath(HKEY root, const std::string& path) {
        ScopedKeyC key;
        ASSERT_EQ(RegCreateKey(root, path, key.Out()), ERROR_SUCCESS) << path;
    }
};

// The second create differs from the first only in letter case. It must report created == false
// and reach the same value, and enumeration must show the spelling from the first create.
TEST_F(RegistryKeysTest, NamesMatchWithoutCaseAndKeepTheCaseTheyWereMadeWith) {
    ScopedKeyC made;
    bool created = false;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Tervik\\Fetchmere", made.Out(), &created),
              ERROR_SUCCESS);
    EXPECT_TRUE(created);
    SetText(made.Get(), "FirstRun", "No");

    ScopedKeyC again;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\tervik\\fetchMERE", again.Out(), &created),
              ERROR_SUCCESS);
    EXPECT_FALSE(created);
    EXPECT_EQ(QueryText(again.Get(), "firstrun"), "No");

    ScopedKeyC opened;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "software\\TERVIK", opened.Out()), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(opened.Get()), std::vector<std::string>{"Fetchmere"});
    // The root has a single subkey, because both creates resolved to the same path.
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::string>{"Software"});
}

// Only ASCII letters fold. Both opens upper-case "Caf", and they differ only in the bytes after
// it: the first open keeps those bytes exactly and succeeds, while the second changes them and is
// not found.
TEST_F(RegistryKeysTest, NonAsciiLettersMustMatchExactly) {
    CreatePath(HKEY_CURRENT_USER, "Caf\xC3\xA9");  // "Café"
    ScopedKeyC key;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "CAF\xC3\xA9", key.Out()), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "CAF\xC3\x89", key.Out()), ERROR_FILE_NOT_FOUND);
}

// Open never creates, and it leaves the handle null on failure. Create makes every missing parent,
// so creating A\\B\\C also brings A and A\\B into being.
TEST_F(RegistryKeysTest, OpenFailsForMissingKeysAndCreateMakesTheParents) {
    ScopedKeyC key;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "A\\B", key.Out()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Get(), nullptr);
    CreatePath(HKEY_CURRENT_USER, "A\\B\\C");
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "a\\b", key.Out()), ERROR_SUCCESS);
    ScopedKeyC child;
    EXPECT_EQ(RegOpenKey(key.Get(), "c", child.Out()), ERROR_SUCCESS);
    // Paths are resolved relative to the given handle. Here "C" exists under it but "C\\D" does
    // not.
    EXPECT_EQ(RegOpenKey(key.Get(), "C\\D", child.Out()), ERROR_FILE_NOT_FOUND);
}

// One trailing separator is accepted. A leading separator, a doubled separator or a path that is
// only a separator gives ERROR_BAD_PATHNAME.
TEST_F(RegistryKeysTest, PathForms) {
    CreatePath(HKEY_CURRENT_USER, "A\\B");
    struct Case {
        const char* path;
        LSTATUS result;
    };
    const Case cases[] = {
        {"A\\B", ERROR_SUCCESS},          {"A\\B\\", ERROR_SUCCESS},
        {"\\A\\B", ERROR_BAD_PATHNAME},   {"A\\\\B", ERROR_BAD_PATHNAME},
        {"A\\B\\\\", ERROR_BAD_PATHNAME}, {"\\", ERROR_BAD_PATHNAME},
        {"A/B", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        ScopedKeyC key;
        EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, c.path, key.Out()), c.result) << c.path;
        // Create is expected to return the same code as open, except where open found nothing. For
        // example, "A/B" opens with ERROR_FILE_NOT_FOUND, so create returns ERROR_SUCCESS and
        // makes the key.
        EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, c.path, key.Out()),
                  c.result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : c.result)
            << c.path;
    }
    // "A/B" is one name: "/" is no separator.
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), (std::vector<std::string>{"A", "A/B"}));
}

// An empty path yields a second, distinct handle to the same key. A value set through that handle
// is still readable through the first one after the second has been reset.
TEST_F(RegistryKeysTest, AnEmptyPathGivesANewHandleOfTheSameKey) {
    ScopedKeyC key;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "K", key.Out()), ERROR_SUCCESS);
    ScopedKeyC same;
    ASSERT_EQ(RegOpenKey(key.Get(), "", same.Out()), ERROR_SUCCESS);
    ASSERT_NE(same.Get(), key.Get());
    SetText(same.Get(), "v", "1");
    same.Reset();
    EXPECT_EQ(QueryText(key.Get(), "v"), "1");
}

// Names are compared after upper-casing. That gives ALPHA < ALPHA2 < B < BETA < GAMMA < _UNDER,
// because '_' sorts after the upper-case letters. Plain byte order would instead put "_under"
// before "b".
TEST_F(RegistryKeysTest, SubkeysAreEnumeratedInUpperCasedNameOrder) {
    for (const char* name : {"beta", "_under", "Alpha", "gamma", "ALPHA2", "b"}) {
        CreatePath(HKEY_CURRENT_USER, std::string("List\\") + name);
    }
    ScopedKeyC list;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "List", list.Out()), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(list.Get()),
              (std::vector<std::string>{"Alpha", "ALPHA2", "b", "beta", "gamma", "_under"}));
    std::string name = "unchanged";
    // An index past the last subkey returns ERROR_NO_MORE_ITEMS and does not write the output
    // name.
    EXPECT_EQ(RegEnumKey(list.Get(), 6, &name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(name, "unchanged");
}

// Each predefined root has its own key under the same name. HKEY_LOCAL_MACHINE and
// HKEY_CLASSES_ROOT keep separate files, both in the machine folder.
TEST_F(RegistryKeysTest, EachHiveHasItsOwnKeysAndFile) {
    ScopedKeyC cu, lm, cr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Same", cu.Out()), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Same", lm.Out()), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Same", cr.Out()), ERROR_SUCCESS);
    SetText(cu.Get(), "", "user");
    SetText(lm.Get(), "", "machine");
    SetText(cr.Get(), "", "classes");
    EXPECT_EQ(QueryText(cu.Get(), ""), "user");
    EXPECT_EQ(QueryText(lm.Get(), ""), "machine");
    EXPECT_EQ(QueryText(cr.Get(), ""), "classes");
    EXPECT_TRUE(std::filesystem::exists(UserDir() + "/hkcu.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(MachineDir() + "/hklm.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(MachineDir() + "/hkcr.sqlite"));
}

// RegDeleteKey refuses a key that still has subkeys, returning ERROR_ACCESS_DENIED, and it matches
// names without case. An empty path deletes the key behind the handle itself. A root handle with
// an empty path is refused.
TEST_F(RegistryKeysTest, DeleteKeyRemovesOnlyKeysWithoutSubkeys) {
    CreatePath(HKEY_CURRENT_USER, "P\\Leaf");
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "P"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "p\\LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "P\\Leaf"), ERROR_FILE_NOT_FOUND);
    ScopedKeyC key;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "P\\Leaf", key.Out()), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "P", key.Out()), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key.Get(), ""), ERROR_SUCCESS);  // the key itself
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::string>{});
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

// Each key stores its own path as the value "v", so a sibling that survives can be identified
// afterwards.
TEST_F(RegistryKeysTest, DeleteTreeRemovesTheWholeTreeAndNothingElse) {
    for (const char* path : {"T\\A\\B\\C", "T\\A\\D", "T\\AB", "T\\A2"}) {
        ScopedKeyC key;
        ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, path, key.Out()), ERROR_SUCCESS);
        SetText(key.Get(), "v", path);
    }
    ScopedKeyC t;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "T", t.Out()), ERROR_SUCCESS);
    SetText(t.Get(), "top", "kept");

    // "a" matches "A" without case and removes A\\B\\C and A\\D with it. Siblings whose names only
    // start with "A", such as AB and A2, must survive.
    EXPECT_EQ(RegDeleteTree(t.Get(), "a"), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(t.Get()), (std::vector<std::string>{"A2", "AB"}));
    ScopedKeyC sibling;
    ASSERT_EQ(RegOpenKey(t.Get(), "AB", sibling.Out()), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(sibling.Get(), "v"), "T\\AB");
    EXPECT_EQ(RegDeleteTree(t.Get(), "A"), ERROR_FILE_NOT_FOUND);

    // An empty path empties the key and keeps it.
    EXPECT_EQ(RegDeleteTree(t.Get(), ""), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(t.Get()), std::vector<std::string>{});
    std::string name;
    // Index 0 failing shows that the value "top" went too, so an empty path clears both subkeys
    // and values.
    EXPECT_EQ(RegEnumValue(t.Get(), 0, &name), ERROR_NO_MORE_ITEMS);
    SetText(t.Get(), "still", "usable");
    EXPECT_EQ(QueryText(t.Get(), "still"), "usable");
}

// After the tree is deleted, the held handle keeps pointing at the removed key. Every operation
// through it must report ERROR_KEY_DELETED and must not write to the key that is remade under the
// same path.
TEST_F(RegistryKeysTest, HandlesOfDeletedKeysFailWithoutBringingTheKeyBack) {
    ScopedKeyC held;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Gone\\Sub", held.Out()), ERROR_SUCCESS);
    SetText(held.Get(), "v", "before");
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Gone"), ERROR_SUCCESS);

    // A key of the same name made afterwards is another key.
    ScopedKeyC remade;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Gone\\Sub", remade.Out()), ERROR_SUCCESS);

    ScopedKeyC other;
    std::string name;
    std::vector<uint8_t> data;
    uint32_t size = 0;
    EXPECT_EQ(RegSetValue(held.Get(), "v", REG_SZ, Bytes("after")), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValue(held.Get(), "v", nullptr, &data), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValue(held.Get(), "v", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValue(held.Get(), "v"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKey(held.Get(), 0, &name), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValue(held.Get(), 0, &name), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKey(held.Get(), "", other.Out()), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKey(held.Get(), "Child", other.Out()), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKey(held.Get(), ""), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteTree(held.Get(), ""), ERROR_KEY_DELETED);

    // The remade key has neither the old value nor any subkeys, and the failed query's code
    // appears in QueryText's marker.
    EXPECT_EQ(QueryText(remade.Get(), "v"), "<error 2>");
    EXPECT_EQ(SubkeyNames(remade.Get()), std::vector<std::string>{});
    // Release takes the raw handle out of the holder so the test can close it directly. Closing it
    // a second time reports ERROR_INVALID_HANDLE.
    const HKEY raw = held.Release();
    EXPECT_EQ(RegCloseKey(raw), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE);
}

// Closing a predefined root succeeds, but the root stays usable afterwards. A null handle is
// invalid, and a null output pointer is an invalid parameter.
TEST_F(RegistryKeysTest, PredefinedRootsAlwaysStayOpen) {
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    CreatePath(HKEY_CURRENT_USER, "StillOpen");
    ScopedKeyC key;
    EXPECT_EQ(RegOpenKey(nullptr, "StillOpen", key.Out()), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "StillOpen", nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace registry_test
