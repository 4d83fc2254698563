/*
 * Answers the protected-mode probe from an environment variable and hands out writable places: a
 * fixed registry key under HKEY_CURRENT_USER, opened or created, and a "Low" folder under the
 * Internet cache.
 */
#include "platform/browser/protected_mode.h"

#include <cstdlib>
#include <cstring>

#include "platform/shell/file_operations.h"

namespace platform {

namespace {

constexpr char kLowRegistryPath[] = "Software\\Microsoft\\Internet Explorer\\LowRegistry";

// The result that stands for a failed registry operation.
HRESULT FromRegistryError(LSTATUS error) {
    // Keeps the low 16 bits of the error under a fixed prefix: error 5 gives 0x80070005, and
    // 0x12345 gives 0x80072345.
    return static_cast<HRESULT>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}

}  // namespace

HRESULT IEIsProtectedModeProcess(bool* isProtected) {
    if (isProtected == nullptr) {
        return E_INVALIDARG;
    }
    const char* setting = std::getenv("FETCHMERE_PROTECTED_MODE");
    // An unset variable counts like "0"; the comparisons are exact, so " 1" or "true" falls
    // through to E_FAIL.
    if (setting == nullptr || std::strcmp(setting, "0") == 0) {
        *isProtected = false;
        return S_OK;
    }
    if (std::strcmp(setting, "1") == 0) {
        *isProtected = true;
        return S_OK;
    }
    return std::strcmp(setting, "denied") == 0 ? E_ACCESSDENIED : E_FAIL;
}

HRESULT IEGetWriteableHKCU(HKEY* key) {
    if (key == nullptr) {
        return E_INVALIDARG;
    }
    const LSTATUS result = RegCreateKey(HKEY_CURRENT_USER, kLowRegistryPath, key);
    return result == ERROR_SUCCESS ? S_OK : FromRegistryError(result);
}

HRESULT IEGetWriteableFolderPath(SpecialFolder folder, std::string* path) {
    if (path == nullptr || folder != SpecialFolder::kInternetCache) {
        return E_INVALIDARG;
    }
    std::string cache;
    if (!GetSpecialFolderPath(SpecialFolder::kInternetCache, true, &cache)) {
        return E_FAIL;
    }
    // *path is written only after the folder exists; on any failure it stays untouched.
    const std::string low = cache + "/Low";
    if (!CreateFolderTree(low)) {
        return E_FAIL;
    }
    *path = low;
    return S_OK;
}

}  // namespace platform
