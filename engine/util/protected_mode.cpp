/*
 * Asks the version class and the browser, on each call, whether the process is in protected mode,
 * and picks the registry root and the data folder from the answer.
 */
#include "engine/util/protected_mode.h"

#include "engine/util/windows_version.h"
#include "platform/browser/protected_mode.h"
#include "platform/shell/special_folders.h"

namespace engine {

bool IsProtectedMode() {
    // Windows NT 6 is the only version with protected mode.
    if (GetWindowsVersionClass() != WindowsVersionClass::kNt6) {
        return false;
    }
    bool isProtected = false;
    const platform::HRESULT result = platform::IEIsProtectedModeProcess(&isProtected);
    // A non-negative HRESULT means the probe answered; of the failures, only E_ACCESSDENIED counts
    // as protected.
    if (result >= 0) {
        return isProtected;
    }
    return result == platform::E_ACCESSDENIED;
}

platform::HKEY GetWriteableUserKey() {
    if (!IsProtectedMode()) {
        return platform::HKEY_CURRENT_USER;
    }
    platform::HKEY key = nullptr;
    // A failed call or a null handle falls back to HKEY_CURRENT_USER.
    if (platform::IEGetWriteableHKCU(&key) < 0 || key == nullptr) {
        return platform::HKEY_CURRENT_USER;
    }
    return key;
}

std::string GetWriteableDataFolder() {
    std::string folder;
    if (IsProtectedMode() &&
        platform::IEGetWriteableFolderPath(platform::SpecialFolder::kInternetCache, &folder) >= 0 &&
        !folder.empty()) {
        return folder;
    }
    if (platform::GetSpecialFolderPath(platform::SpecialFolder::kAppData, true, &folder)) {
        return folder;
    }
    return {};
}

}  // namespace engine
