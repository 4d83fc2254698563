/*
 * Writes and reads string and DWORD values under a registry key. Writes go through WriteValue,
 * which creates the key when it is missing and logs each failure with its error code. Reads go
 * through ReadValue and turn any failure or wrong type into an empty text or 0. The Remember
 * functions write and drop the result, so a failure there is only logged.
 */
#include "engine/util/registry_values.h"

#include <cstring>
#include <vector>

#include "engine/util/log_file.h"
#include "platform/registry/scoped_key.h"

using platform::ERROR_SUCCESS;
using platform::HKEY;

namespace engine {

namespace {

// True only when the key was made or opened and the value was then set.
bool WriteValue(HKEY root, const std::string& path, const std::string& name, uint32_t type,
                const std::vector<uint8_t>& data) {
    platform::ScopedKeyC key;
    const platform::LSTATUS created = platform::RegCreateKey(root, path, key.Out());
    if (created != ERROR_SUCCESS) {
        LogLine("Registry value %s of %s not written: the key cannot be made (error %d)",
                name.c_str(), path.c_str(), static_cast<int>(created));
        return false;
    }
    const platform::LSTATUS set = platform::RegSetValue(key.Get(), name, type, data);
    if (set != ERROR_SUCCESS) {
        LogLine("Registry value %s of %s not written: the value cannot be set (error %d)",
                name.c_str(), path.c_str(), static_cast<int>(set));
        return false;
    }
    return true;
}

// The value's type and data; false when the key or the value cannot be read.
bool ReadValue(HKEY root, const std::string& path, const std::string& name, uint32_t* type,
               std::vector<uint8_t>* data) {
    platform::ScopedKeyC key;
    return platform::RegOpenKey(root, path, key.Out()) == ERROR_SUCCESS &&
           platform::RegQueryValue(key.Get(), name, type, data) == ERROR_SUCCESS;
}

}  // namespace

bool RegWriteString(HKEY root, const std::string& path, const std::string& name, const char* text) {
    // A null text is stored as an empty string, that is, its NUL alone.
    const char* value = text == nullptr ? "" : text;
    // The text with its terminating NUL.
    const std::vector<uint8_t> data(value, value + std::strlen(value) + 1);
    return WriteValue(root, path, name, platform::REG_SZ, data);
}

std::string RegReadString(HKEY root, const std::string& path, const std::string& name) {
    uint32_t type = platform::REG_NONE;
    std::vector<uint8_t> data;
    // REG_EXPAND_SZ is accepted as well as REG_SZ. A missing key or value, or another type, gives
    // an empty text, just as a stored empty string does.
    if (!ReadValue(root, path, name, &type, &data) ||
        (type != platform::REG_SZ && type != platform::REG_EXPAND_SZ)) {
        return {};
    }
    // Up to the terminating NUL, or the whole block when it has none.
    const std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

bool RegWriteDword(HKEY root, const std::string& path, const std::string& name, uint32_t value) {
    // Stored low byte first, as REG_DWORD is: 0x12345678 becomes 78 56 34 12.
    const std::vector<uint8_t> data = {
        static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteValue(root, path, name, platform::REG_DWORD, data);
}

uint32_t RegReadDword(HKEY root, const std::string& path, const std::string& name) {
    uint32_t type = platform::REG_NONE;
    std::vector<uint8_t> data;
    // A missing value, another type or a size other than 4 bytes gives 0, so a stored 0 cannot be
    // told from none.
    if (!ReadValue(root, path, name, &type, &data) || type != platform::REG_DWORD ||
        data.size() != 4) {
        return 0;
    }
    // Rebuilds the value from the low-byte-first order that RegWriteDword stores.
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

void RememberString(HKEY root, const std::string& path, const std::string& name, const char* text) {
    static_cast<void>(RegWriteString(root, path, name, text));
}

void RememberDword(HKEY root, const std::string& path, const std::string& name, uint32_t value) {
    static_cast<void>(RegWriteDword(root, path, name, value));
}

}  // namespace engine
