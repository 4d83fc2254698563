/*
 * Reads a text value through a scoped key, which closes the handle on every return.
 */
#include "platform/registry/registry_text.h"

#include <vector>

#include "platform/registry/scoped_key.h"

namespace platform {

bool RegReadText(HKEY root, const std::string& path, const std::string& name, std::string* text) {
    ScopedKeyC key;
    if (RegOpenKey(root, path, key.Out()) != ERROR_SUCCESS) {
        return false;
    }
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
    if (RegQueryValue(key.Get(), name, &type, &data) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    std::string read(data.begin(), data.end());
    // Cut at the first NUL, so the data "ab\0" and "ab" both give "ab"; data without a NUL is kept
    // whole.
    read.resize(read.find('\0') != std::string::npos ? read.find('\0') : read.size());
    *text = std::move(read);
    return true;
}

}  // namespace platform
