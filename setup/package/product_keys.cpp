#include "setup/package/product_keys.h"

#include <unistd.h>

#include <cerrno>

#include "engine/util/registry_values.h"
#include "platform/shell/command_line.h"
#include "platform/shell/file_operations.h"
#include "platform/shell/last_error.h"

using engine::RegReadString;
using engine::RegWriteString;

namespace setup {

namespace {

constexpr char kProductName[] = "Fetchmere";

std::string BrowserIn(const std::string& folder) {
    return folder + "/" + kBrowserFileName;
}

// True when nothing stands at `path` (a link that leads nowhere stands there); false too when
// it cannot be looked at.
bool IsMissing(const std::string& path) {
    if (platform::GetPathKind(path) != platform::PathKind::kNone) {
        return false;
    }
    const int cause = platform::GetLastShellError();
    return cause == ENOENT || cause == ENOTDIR;
}

bool DeleteTree(const std::string& path) {
    const platform::LSTATUS status = platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, path);
    if (status != platform::ERROR_SUCCESS && status != platform::ERROR_FILE_NOT_FOUND) {
        return false;
    }
    const platform::LSTATUS gone = platform::RegDeleteKey(platform::HKEY_LOCAL_MACHINE, path);
    return gone == platform::ERROR_SUCCESS || gone == platform::ERROR_FILE_NOT_FOUND;
}

// Deletes the key when its value `name` is `expected`; true when no such key is left.
bool DeleteTreeNaming(const std::string& path, const char* name, const std::string& expected) {
    if (RegReadString(platform::HKEY_LOCAL_MACHINE, path, name) != expected) {
        return true;
    }
    return DeleteTree(path);
}

}  // namespace

bool WriteProductKeys(const std::string& folder) {
    const std::optional<std::string> command =
        platform::QuoteCommandLineWord(folder + "/" + kUninstallProgram);
    if (!command) {
        return false;
    }
    const bool uninstall =
        RegWriteString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", kProductName) &&
        RegWriteString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation",
                       folder.c_str()) &&
        RegWriteString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString",
                       command->c_str());
    const std::string browser = BrowserIn(folder);
    if (!uninstall || access(browser.c_str(), X_OK) != 0) {
        return uninstall;
    }
    return RegWriteString(platform::HKEY_LOCAL_MACHINE, kBrowserPathKey, "", browser.c_str());
}

bool RemoveProductKeys(const std::string& folder) {
    bool removed = DeleteTreeNaming(kUninstallKey, "InstallLocation", folder);
    removed = DeleteTreeNaming(kBrokerPolicyKey, "AppPath", folder) && removed;
    return DeleteTreeNaming(kBrowserPathKey, "", BrowserIn(folder)) && removed;
}

std::string GetInstalledFolder() {
    const std::string location =
        RegReadString(platform::HKEY_LOCAL_MACHINE, kUninstallKey, "InstallLocation");
    if (!location.empty()) {
        return location;
    }
    const std::string host = RegReadString(platform::HKEY_CLASSES_ROOT, kHostServerKey, "");
    const std::string::size_type slash = host.rfind('/');
    return slash == std::string::npos ? host : host.substr(0, slash);
}

bool IsHostRegisteredFrom(const std::string& folder) {
    return RegReadString(platform::HKEY_CLASSES_ROOT, kHostServerKey, "") ==
           folder + "/" + kHostFileName;
}

bool IsInstallGone(const std::string& folder) {
    return IsMissing(folder + "/" + kUninstallProgram) && IsMissing(folder + "/" + kHostFileName);
}

}  // namespace setup
