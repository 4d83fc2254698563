/*
 * Reads and writes single option values below the user root that UserRootKeyC supplies. The raw
 * functions open or create the key, move the value's bytes in or out as a string, and close the
 * key once it is open. The text functions build on them, adding and stripping the ending zero of
 * REG_SZ data.
 */
#include "controller/option_registry.h"

#include <vector>

#include "galleries/search/reg_timestamp.h"
#include "platform/registry/registry.h"

using galleries::UserRootKeyC;

namespace controller {

bool ReadOptionRegistryValue(const std::string& keyPath, const std::string& name, std::string* data,
                             uint32_t* type) {
    const UserRootKeyC root;
    platform::HKEY key = nullptr;
    // The key is opened, not created, so reading a missing key fails without making it.
    if (platform::RegOpenKey(root.Get(), keyPath, &key) != platform::ERROR_SUCCESS) {
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool read = platform::RegQueryValue(key, name, type, &bytes) == platform::ERROR_SUCCESS;
    platform::RegCloseKey(key);
    // *data is changed only when the query succeeds.
    if (read) {
        data->assign(bytes.begin(), bytes.end());
    }
    return read;
}

bool WriteOptionRegistryValue(const std::string& keyPath, const std::string& name, uint32_t type,
                              const std::string& data) {
    const UserRootKeyC root;
    platform::HKEY key = nullptr;
    if (platform::RegCreateKey(root.Get(), keyPath, &key) != platform::ERROR_SUCCESS) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    const bool written =
        platform::RegSetValue(key, name, type, {bytes, data.size()}) == platform::ERROR_SUCCESS;
    platform::RegCloseKey(key);
    return written;
}

bool ReadOptionText(const std::string& keyPath, const std::string& name, std::string* text) {
    std::string data;
    uint32_t type = platform::REG_NONE;
    // A text holds at least its ending zero: an empty value is of the wrong size.
    if (!ReadOptionRegistryValue(keyPath, name, &data, &type) || data.empty() ||
        (type != platform::REG_SZ && type != platform::REG_EXPAND_SZ)) {
        return false;
    }
    // The text is cut at the first zero: stored "abc\0\0" reads as "abc". Data without any zero is
    // taken whole.
    const size_t end = data.find('\0');
    *text = end == std::string::npos ? data : data.substr(0, end);
    return true;
}

bool WriteOptionText(const std::string& keyPath, const std::string& name, const std::string& text) {
    // The ending zero is stored as part of the data, so "abc" is written as four bytes.
    return WriteOptionRegistryValue(keyPath, name, platform::REG_SZ, text + '\0');
}

}  // namespace controller
