#include "platform/browser/new_browser.h"

#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"

namespace platform {

namespace {

constexpr char kAppPathKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe";

}  // namespace

std::string GetRegisteredBrowserPath() {
    ScopedKeyC key;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, kAppPathKey, key.Out()) != ERROR_SUCCESS) {
        return {};
    }
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
    if (RegQueryValue(key.Get(), "", &type, &data) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    // The text ends at its first NUL, also when the stored value lacks one.
    std::string path(data.begin(), data.end());
    path.resize(path.find('\0') != std::string::npos ? path.find('\0') : path.size());
    return path;
}

std::unique_ptr<ProcessC> StartNewBrowser(const std::string& address) {
    const std::string program = GetRegisteredBrowserPath();
    if (program.empty() || program.front() != '/' || address.empty() || address.front() == '-') {
        return nullptr;
    }
    return ProcessC::Start(program, {address});
}

}  // namespace platform
