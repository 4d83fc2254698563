/*
 * Reads the user's start page from the registry and navigates to it, falling back to
 * "about:blank".
 */
#include "platform/browser/home_page.h"

#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"

namespace platform {

std::string GetHomePage() {
    ScopedKeyC key;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (RegOpenKey(HKEY_CURRENT_USER, kBrowserMainKey, key.Out()) != ERROR_SUCCESS ||
        RegQueryValue(key.Get(), kStartPageValue, &type, &data) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return "about:blank";
    }
    // The stored text may end with its terminating zero.
    std::string page(data.begin(), data.end());
    page.resize(page.find('\0') == std::string::npos ? page.size() : page.find('\0'));
    return page.empty() ? "about:blank" : page;
}

HRESULT GoHome(WebBrowserI* browser) {
    return browser->Navigate2(GetHomePage(), 0, {});
}

}  // namespace platform
