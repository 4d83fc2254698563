#include "setup/package/product_keys.h"

#include <unistd.h>

#include "engine/util/registry_values.h"

namespace setup {

namespace {

constexpr char kProductName[] = "Fetchmere";

std::string BrowserIn(const std::string& folder) {
    return folder + "/" + kBrowserFileName;
}

bool DeleteTree(const std::string& path) {
    const platform::LSTATUS status = platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, path);
    if (status != platform::ERROR_SUCCESS && status != platform::ERROR_FILE_NOT_FOUND) {
        return false;
    }
    const platform::LSTATUS gone = platform::RegDeleteKey(platform::HKEY_LOCAL_MACHINE, path);
    return gone == platform::ERROR_SUCCESS || gone == platform::ERROR_FILE_NOT_FOUND;
}

}  // namespace

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool WriteProductKeys(const std::string& folder) {
    const std::string command = ShellQuote(folder + "/" + kUninstallProgram);
    const bool uninstall =
        RegWriteString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", kProductName) &&
        RegWriteString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation",
                       folder.c_str()) &&
        RegWriteString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString",
                       command.c_str());
    const std::string browser = BrowserIn(folder);
    if (!uninstall || access(browser.c_str(), X_OK) != 0) {
        return uninstall;
    }
    return RegWriteString(platform::HKEY_LOCAL_MACHINE, kBrowserPathKey, "", browser.c_str());
}

bool RemoveProductKeys(const std::string& folder) {
    bool removed = DeleteTree(kUninstallKey);
    removed = DeleteTree(kBrokerPolicyKey) && removed;
    if (RegReadString(platform::HKEY_LOCAL_MACHINE, kBrowserPathKey, "") == BrowserIn(folder)) {
        removed = DeleteTree(kBrowserPathKey) && removed;
    }
    return removed;
}

}  // namespace setup
