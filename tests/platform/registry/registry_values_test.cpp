/*
 * Tests how values are stored, read, enumerated and deleted in one key that SetUp creates for each
 * test. Data must come back byte for byte with its type, whatever that type is. Small buffers must
 * report the needed size without being written, and names match without case while keeping their
 * first spelling and place. ValueNames gives the enumeration order that several tests check.
 */
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

using namespace platform;

class RegistryValuesTest : public RegistryTest {
protected:
    // A failed ASSERT in SetUp ends the test before its body runs, so no test uses a null key_.
    void SetUp() override {
        ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Values", key_.Out()), ERROR_SUCCESS);
    }

    // The names of the key's values in enumeration order.
    std::vector<std::string> ValueNames() const {
        std::vector<std::string> names;
        std::string name;
        // Stops at the first failure, whatever its code.
        for (uint32_t index = 0; RegEnumValue(key_.Get(), index, &name) == ERROR_SUCCESS; ++index) {
            names.push_back(name);
        }
        return names;
    }

    ScopedKeyC key_;
};

struct TypedBlock {
    const char* label;
    uint32_t type;
    std::vector<uint8_t> data;
};

// The system's forms of every type, with the exact sizes they have on disk.
std::vector<TypedBlock> TypedBlocks() {
    // The number is copied in this machine's byte order, the same way the peer and the process
    // tests build REG_DWORD data.
    const uint32_t number = 0x12345678;
    std::vector<uint8_t> dword(4);
    std::memcpy(dword.data(), &number, 4);
    // Blocks are stored exactly as given: the REG_SZ strings include their NUL, "multi" ends with
    // two NULs and "empty multi" is a single NUL. The type number 0x7FFFFFFF is used as given with
    // three data bytes.
    return {
        {"dword", REG_DWORD, dword},
        {"string", REG_SZ, Bytes("1.000000")},
        {"empty string", REG_SZ, Bytes("")},
        {"expandable", REG_EXPAND_SZ, Bytes("%TEMP%\\x")},
        {"multi", REG_MULTI_SZ, {'j', 'p', 'g', 0, 'g', 'i', 'f', 0, 0}},
        {"empty multi", REG_MULTI_SZ, {0}},
        {"binary", REG_BINARY, {0x00, 0xFF, 0x00, 0x22, 0x27, 0x00}},
        {"empty binary", REG_BINARY, {}},
        {"none", REG_NONE, {}},
        {"other type", 0x7FFFFFFF, {1, 2, 3}},
    };
}

TEST_F(RegistryValuesTest, EveryTypeComesBackWithItsExactBytes) {
    const std::vector<TypedBlock> blocks = TypedBlocks();
    for (const TypedBlock& block : blocks) {
        ASSERT_EQ(RegSetValue(key_.Get(), block.label, block.type, block.data), ERROR_SUCCESS);
    }
    for (const TypedBlock& block : blocks) {
        SCOPED_TRACE(block.label);
        uint32_t type = 99;
        uint32_t size = 99;
        // With a null buffer and a size pointer, the query reports only the type and the size it
        // would need.
        ASSERT_EQ(RegQueryValue(key_.Get(), block.label, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, block.type);
        EXPECT_EQ(size, block.data.size());

        // The buffer is 3 bytes larger than the data and filled with 0xEE. The byte right after
        // the data must still be 0xEE, showing that exactly size bytes are written and nothing is
        // appended.
        std::vector<uint8_t> buffer(block.data.size() + 3, 0xEE);
        size = static_cast<uint32_t>(buffer.size());
        ASSERT_EQ(RegQueryValue(key_.Get(), block.label, &type, buffer.data(), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(size, block.data.size());
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), block.data);
        EXPECT_EQ(buffer[size], 0xEE);

        std::vector<uint8_t> whole;
        ASSERT_EQ(RegQueryValue(key_.Get(), block.label, &type, &whole), ERROR_SUCCESS);
        EXPECT_EQ(whole, block.data);
    }
    // Enumeration gives the same, in the order the values were set.
    for (uint32_t index = 0; index < blocks.size(); ++index) {
        std::string name;
        uint32_t type = 99;
        // data starts with a stale element, so the check proves that enumeration replaces the
        // vector rather than appending to it.
        std::vector<uint8_t> data{7};
        ASSERT_EQ(RegEnumValue(key_.Get(), index, &name, &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(name, blocks[index].label);
        EXPECT_EQ(type, blocks[index].type);
        EXPECT_EQ(data, blocks[index].data);
    }
    std::string name;
    EXPECT_EQ(RegEnumValue(key_.Get(), static_cast<uint32_t>(blocks.size()), &name),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryValuesTest, ASmallBufferGetsMoreDataAndTheNeededSize) {
    SetText(key_.Get(), "Long", "0123456789");  // 11 bytes
    struct Case {
        uint32_t capacity;
        LSTATUS result;
    };
    // The text "0123456789" is 11 bytes with its NUL. Capacities 0 and 10 give ERROR_MORE_DATA and
    // leave the buffer untouched. Capacities 11 and 260 succeed. In every case size ends as 11 and
    // the type is still reported. The extra guard byte would reveal any write past the capacity.
    for (const Case& c : {Case{0, ERROR_MORE_DATA}, Case{10, ERROR_MORE_DATA},
                          Case{11, ERROR_SUCCESS}, Case{260, ERROR_SUCCESS}}) {
        std::vector<uint8_t> buffer(c.capacity + 1, 0xEE);
        uint32_t size = c.capacity;
        uint32_t type = 99;
        EXPECT_EQ(RegQueryValue(key_.Get(), "long", &type, buffer.data(), &size), c.result)
            << c.capacity;
        EXPECT_EQ(size, 11u);
        EXPECT_EQ(type, REG_SZ);
        if (c.result == ERROR_MORE_DATA) {
            EXPECT_EQ(buffer, std::vector<uint8_t>(c.capacity + 1, 0xEE)) << "buffer touched";
        }
    }
}

TEST_F(RegistryValuesTest, QueriesWithoutBufferOrSize) {
    SetText(key_.Get(), "v", "abc");
    uint32_t type = 99;
    EXPECT_EQ(RegQueryValue(key_.Get(), "v", &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    uint8_t buffer[8];
    // A buffer without a size pointer is refused, and so is the vector form with a null vector.
    // Both nulls together are allowed for checking existence and type.
    EXPECT_EQ(RegQueryValue(key_.Get(), "v", &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValue(key_.Get(), "v", &type, nullptr), ERROR_INVALID_PARAMETER);
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValue(key_.Get(), "missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValuesTest, NamesMatchWithoutCaseAndSettingAgainKeepsNameAndPlace) {
    SetText(key_.Get(), "FirstRun", "No");
    SetText(key_.Get(), "Other", "x");
    // Setting again with other case and another type replaces the data and type, but keeps the
    // first spelling and the value's place in enumeration.
    ASSERT_EQ(RegSetValue(key_.Get(), "FIRSTRUN", REG_DWORD, std::vector<uint8_t>{1, 0, 0, 0}),
              ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(), (std::vector<std::string>{"FirstRun", "Other"}));
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(RegQueryValue(key_.Get(), "firstrun", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(RegistryValuesTest, TheDefaultValueHasTheEmptyName) {
    // The unnamed value does not exist until it is set. Once set, it is enumerated with the empty
    // name.
    EXPECT_EQ(QueryText(key_.Get(), ""), "<error 2>");
    SetText(key_.Get(), "", "Download");
    SetText(key_.Get(), "ThreadingModel", "Apartment");
    EXPECT_EQ(QueryText(key_.Get(), ""), "Download");
    EXPECT_EQ(ValueNames(), (std::vector<std::string>{"", "ThreadingModel"}));
}

TEST_F(RegistryValuesTest, DeleteValue) {
    SetText(key_.Get(), "a", "1");
    SetText(key_.Get(), "b", "2");
    SetText(key_.Get(), "c", "3");
    // Deletion matches without case. A value set again after deletion counts as new and goes to
    // the end of enumeration.
    EXPECT_EQ(RegDeleteValue(key_.Get(), "B"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key_.Get(), "b"), ERROR_FILE_NOT_FOUND);
    SetText(key_.Get(), "b", "new");  // a new value goes last
    EXPECT_EQ(ValueNames(), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(RegistryValuesTest, NamesAndDataAreNeverReadAsSql) {
    // The names hold quotes, a backslash and the SQL wildcards '%' and '_'. Deleting "%" and "a_c"
    // must remove only those two values, so "abc" must survive, which shows names are matched
    // literally.
    const std::string hostile[] = {
        "x'); DROP TABLE vals; --",     "\"quoted\" and 'single'", "%", "a_c", "abc",
        "C:\\Galleries\\It's \"here\"",
    };
    ScopedKeyC child;
    for (const std::string& name : hostile) {
        SetText(key_.Get(), name, "SELECT * FROM keys; " + name);
        ASSERT_EQ(RegCreateKey(key_.Get(), "k" + name, child.Out()), ERROR_SUCCESS) << name;
    }
    for (const std::string& name : hostile) {
        EXPECT_EQ(QueryText(key_.Get(), name), "SELECT * FROM keys; " + name);
        // Subkeys were made as "k" followed by the name and are opened as "K" followed by the
        // name. Special characters must survive the match without case as well.
        EXPECT_EQ(RegOpenKey(key_.Get(), "K" + name, child.Out()), ERROR_SUCCESS) << name;
    }
    EXPECT_EQ(ValueNames().size(), std::size(hostile));
    EXPECT_EQ(RegDeleteValue(key_.Get(), "%"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key_.Get(), "a_c"), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key_.Get(), "abc"), "SELECT * FROM keys; abc");
}

}  // namespace
}  // namespace registry_test
