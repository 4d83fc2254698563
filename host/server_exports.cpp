/*
 * Implements the host library's in-process server entry points. DllCanUnloadNow answers from the
 * host module's lock state, and DllGetClassObject hands out a class object only for the band's
 * class id. Registration applies the registry script and then the type library. Removal takes out
 * both, and a type library that is already gone does not count as a failure. Both registry
 * directions build their replacements through ScriptReplacements, so %MODULE% and %MODULE_RES%
 * expand the same way in each.
 */
#include "host/server_exports.h"

#include "host/host_lock.h"
#include "host/host_module.h"
#include "host/ie_hook_factory.h"
#include "host/ie_hook_ids.h"
#include "host/toolbar_windows_impl.h"
#include "platform/base/percent_encoding.h"
#include "platform/com/registrar.h"
#include "platform/com/type_library.h"
#include "platform/registry/registry.h"

namespace host {

namespace {

// %MODULE% is the library's path, %MODULE_RES% the res: address of the library (its path
// escaped, as its pages' addresses need it).
platform::RegistrarReplacements ScriptReplacements() {
    // Read on each call, so the script always gets the library's current path.
    const std::string path = GetHostModulePath();
    return {{"MODULE", path}, {"MODULE_RES", platform::MakeResAddress(path)}};
}

}  // namespace

platform::HRESULT DllCanUnloadNow() {
    return IsHostModuleLocked() ? platform::S_FALSE : platform::S_OK;
}

platform::HRESULT DllGetClassObject(const platform::GuidC& classId, const platform::IID& iid,
                                    void** object) {
    if (object == nullptr) {
        return platform::E_POINTER;
    }
    *object = nullptr;
    if (classId != kIEHookClassId) {
        return platform::CLASS_E_CLASSNOTAVAILABLE;
    }
    // Each request makes its own factory, bound to the shared toolbar windows object. The
    // interface the caller asked for comes from QueryInterface, and so does the status returned.
    const auto factory = platform::MakeComObject<IEHookFactoryC>(GetToolBarWindows());
    return factory->QueryInterface(iid, object);
}

platform::HRESULT DllRegisterServer() {
    const platform::HRESULT status = platform::UpdateRegistryFromResource(
        GetHostModuleHandle(), kRegistryScriptId, true, ScriptReplacements());
    // A failed script stops registration before the type library is touched, and the script's
    // status is returned.
    if (platform::Failed(status)) {
        return status;
    }
    return platform::RegisterTypeLibrary(GetHostModuleHandle(), kTypeLibraryId);
}

platform::HRESULT DllUnregisterServer() {
    const platform::HRESULT status = platform::UpdateRegistryFromResource(
        GetHostModuleHandle(), kRegistryScriptId, false, ScriptReplacements());
    // Both removals run whatever the other's result. The script's failure comes first in the
    // returned status, and the type library's own status comes second.
    const platform::HRESULT library =
        platform::UnregisterTypeLibrary(GetHostModuleHandle(), kTypeLibraryId);
    if (platform::Failed(status)) {
        return status;
    }
    // A type library that is already gone counts as removed, as the script's keys do.
    return library == platform::HResultFromRegistryError(platform::ERROR_FILE_NOT_FOUND)
               ? platform::S_OK
               : library;
}

}  // namespace host
