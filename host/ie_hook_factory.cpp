/*
 * Makes a new band for each caller that asks, and turns LockServer calls into module locks.
 */
#include "host/ie_hook_factory.h"

#include "host/host_lock.h"
#include "host/host_module.h"
#include "host/ie_hook.h"

namespace host {

platform::HRESULT IEHookFactoryC::CreateInstance(platform::UnknownI* outer,
                                                 const platform::IID& iid, void** object) {
    if (object == nullptr) {
        return platform::E_POINTER;
    }
    *object = nullptr;
    // Aggregation is refused after *object has been cleared.
    if (outer != nullptr) {
        return platform::CLASS_E_NOAGGREGATION;
    }
    // Each band gets this factory's windows and the host library's folder; the caller's interface
    // then comes from the band's own QueryInterface.
    const auto band = platform::MakeComObject<IEHookC>(windows_, GetHostModuleFolder());
    return band->QueryInterface(iid, object);
}

platform::HRESULT IEHookFactoryC::LockServer(bool lock) {
    if (lock) {
        LockHostModule();
    } else {
        UnlockHostModule();
    }
    return platform::S_OK;
}

}  // namespace host
