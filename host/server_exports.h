// The host library's entry points as an in-process component server.
#pragma once

#include "host/host_export.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace host {

// The resource numbers of the registry script and of the type library.
inline constexpr uint32_t kRegistryScriptId = 102;
inline constexpr uint32_t kTypeLibraryId = 1;

// S_OK when no band object lives and no lock is held, else S_FALSE.
extern "C" FM_HOST_API platform::HRESULT DllCanUnloadNow();
// The class object of the band; CLASS_E_CLASSNOTAVAILABLE for any other class.
extern "C" FM_HOST_API platform::HRESULT DllGetClassObject(const platform::GuidC& classId,
                                                           const platform::IID& iid, void** object);
// Applies the registry script with the library's path for %MODULE% and its res: address for
// %MODULE_RES%, and registers the type library.
extern "C" FM_HOST_API platform::HRESULT DllRegisterServer();
// Takes both out again; the first failure is given. What is already gone counts as removed:
// it fails as not registered only when nothing of the script was there.
extern "C" FM_HOST_API platform::HRESULT DllUnregisterServer();

}  // namespace host
