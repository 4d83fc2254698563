// The browser's protected-mode functions: whether this process runs with low rights, and the
// places that a low-rights process may write to.
//
// This platform has no protected mode. The probe answers "not protected" unless the
// environment variable FETCHMERE_PROTECTED_MODE says otherwise, so that tests can take the
// protected road: unset or "0": not protected; "1": protected; "denied": the probe fails with
// E_ACCESSDENIED; any other value: the probe fails with E_FAIL.
#pragma once

#include <string>

#include "platform/com/hresult.h"
#include "platform/registry/registry.h"
#include "platform/shell/special_folders.h"

namespace platform {

// Tells whether this process runs in protected mode.
HRESULT IEIsProtectedModeProcess(bool* isProtected);

// Opens the current user's writable registry root, the HKEY_CURRENT_USER key
// "Software\Microsoft\Internet Explorer\LowRegistry", creating it when missing. The caller
// closes the handle with RegCloseKey.
HRESULT IEGetWriteableHKCU(HKEY* key);

// The writable counterpart of a special folder, created when missing. Only the Internet cache
// has one: its path + "/Low". Any other folder gives E_INVALIDARG.
HRESULT IEGetWriteableFolderPath(SpecialFolder folder, std::string* path);

}  // namespace platform
