/*
 * Creates objects of in-process component classes. It reads the class's library path from the
 * registry, loads that library, asks its DllGetClassObject export for the class factory and has
 * the factory create the object.
 */
#include "platform/com/in_process_server.h"

#include "platform/base/module.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_ptr.h"
#include "platform/registry/registry_text.h"

namespace platform {

std::string GetInProcessServerPath(const GuidC& classId) {
    std::string path;
    RegReadText(HKEY_CLASSES_ROOT, "CLSID\\" + FormatGuid(classId) + "\\InprocServer32", "", &path);
    return path;
}

HRESULT CreateInProcessObject(const GuidC& classId, const IID& iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    const std::string path = GetInProcessServerPath(classId);
    // Only an absolute path is accepted. A missing or relative registration counts as not
    // registered.
    if (path.empty() || path.front() != '/') {
        return REGDB_E_CLASSNOTREG;
    }
    const ModuleHandle module = LoadLibrary(path);
    if (module == nullptr) {
        return E_FAIL;
    }
    const auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        // The module is freed only here, when it lacks the export. Once the class object has been
        // asked for, the module stays loaded whatever the result.
        FreeLibrary(module);
        return E_FAIL;
    }
    void* found = nullptr;
    const HRESULT got = getClassObject(classId, ClassFactoryI::kIid, &found);
    if (Failed(got) || found == nullptr) {
        return Failed(got) ? got : E_FAIL;
    }
    // Attach takes over the reference from DllGetClassObject, and the factory is released when it
    // goes out of scope after CreateInstance.
    const auto factory = ComPtrC<ClassFactoryI>::Attach(static_cast<ClassFactoryI*>(found));
    return factory->CreateInstance(nullptr, iid, object);
}

}  // namespace platform
