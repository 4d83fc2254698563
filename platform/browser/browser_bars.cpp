/*
 * Reads and writes the registry values behind browser toolbar bands. The machine-wide key lists
 * registered band classes by value name. The per-user key holds one DWORD per class id, read by
 * IsBrowserBarShown and written by RememberBrowserBar.
 */
#include "platform/browser/browser_bars.h"

#include <cstring>

#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"

namespace platform {

namespace {

constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
constexpr char kBarsKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser";

}  // namespace

std::vector<GuidC> GetRegisteredToolbars() {
    std::vector<GuidC> toolbars;
    ScopedKeyC key;
    // A missing key means no registered toolbars.
    if (RegOpenKey(HKEY_LOCAL_MACHINE, kToolbarKey, key.Out()) != ERROR_SUCCESS) {
        return toolbars;
    }
    std::string name;
    // Enumeration stops at the first index that fails; value names that do not parse as class ids
    // are skipped.
    for (uint32_t index = 0; RegEnumValue(key.Get(), index, &name) == ERROR_SUCCESS; ++index) {
        GuidC classId;
        if (ParseGuid(name, &classId)) {
            toolbars.push_back(classId);
        }
    }
    return toolbars;
}

bool IsBrowserBarShown(const GuidC& classId) {
    ScopedKeyC key;
    // Any doubt counts as shown: no key, no value, another type, or a size other than four bytes.
    if (RegOpenKey(HKEY_CURRENT_USER, kBarsKey, key.Out()) != ERROR_SUCCESS) {
        return true;
    }
    uint32_t type = REG_NONE;
    uint32_t shown = 1;
    uint32_t size = sizeof(shown);
    if (RegQueryValue(key.Get(), FormatGuid(classId), &type, reinterpret_cast<uint8_t*>(&shown),
                      &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(shown)) {
        return true;
    }
    return shown != 0;
}

bool RememberBrowserBar(const GuidC& classId, bool show) {
    ScopedKeyC key;
    // Creates the per-user key when it does not exist yet.
    if (RegCreateKey(HKEY_CURRENT_USER, kBarsKey, key.Out()) != ERROR_SUCCESS) {
        return false;
    }
    const uint32_t shown = show ? 1 : 0;
    uint8_t data[sizeof(shown)];
    std::memcpy(data, &shown, sizeof(shown));
    return RegSetValue(key.Get(), FormatGuid(classId), REG_DWORD, data) == ERROR_SUCCESS;
}

}  // namespace platform
