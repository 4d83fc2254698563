/*
 * Reads the key's default value on each call, falling back to kDefaultUserAgent when the key is
 * missing, the value is not a string, or it is empty.
 */
#include "platform/browser/user_agent.h"

#include <vector>

#include "platform/registry/registry.h"

namespace platform {

std::string GetBrowserUserAgentText() {
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_CURRENT_USER, kUserAgentKey, &key) != ERROR_SUCCESS) {
        return kDefaultUserAgent;
    }
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
    const LSTATUS status = RegQueryValue(key, "", &type, &data);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return kDefaultUserAgent;
    }
    std::string text(data.begin(), data.end());
    // Cuts at the first NUL, dropping the stored terminator.
    text = text.substr(0, text.find('\0'));
    return text.empty() ? std::string(kDefaultUserAgent) : text;
}

}  // namespace platform
