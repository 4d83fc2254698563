// Objects of component classes served by libraries: the class's registration under
// HKEY_CLASSES_ROOT "CLSID\{class id}\InprocServer32" names the library (its default value, an
// absolute path), which is loaded and asked for the class object through its DllGetClassObject
// export. A library loaded this way stays loaded until the process ends: the objects it made
// may outlive any one caller, and the libraries it uses may keep global state.
#pragma once

#include <string>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace platform {

// The library registered for the class; empty when none is.
std::string GetInProcessServerPath(const GuidC& classId);

// A new object of the class, asked for its interface `iid` (CoCreateInstance for in-process
// servers). REGDB_E_CLASSNOTREG when the class has no library registered, E_FAIL when the
// library cannot be loaded or has no DllGetClassObject; otherwise the server's own result.
HRESULT CreateInProcessObject(const GuidC& classId, const IID& iid, void** object);

}  // namespace platform
