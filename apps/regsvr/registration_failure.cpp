/*
 * Turns the failure statuses regsvr knows into sentences. Registry errors are compared after
 * wrapping them with HResultFromRegistryError. Any other status yields an empty string, and the
 * caller then prints only the hex code.
 */
#include "apps/regsvr/registration_failure.h"

#include "platform/com/registrar.h"
#include "platform/com/type_library.h"
#include "platform/registry/registry.h"

namespace apps {

std::string DescribeRegistrationFailure(platform::HRESULT result, bool unregister) {
    using platform::HResultFromRegistryError;
    if (result == HResultFromRegistryError(platform::ERROR_ACCESS_DENIED)) {
        return "access denied: this user may not change the registry keys of the registration "
               "(the machine's keys are changed only by the user who may write the machine "
               "hives)";
    }
    // Only this status reads differently by direction. When unregistering, it means there is
    // nothing to remove; when registering, a key the registration needs is absent.
    if (result == HResultFromRegistryError(platform::ERROR_FILE_NOT_FOUND)) {
        return unregister ? "not registered: none of the library's registry keys are there"
                          : "a registry key that the registration needs is missing";
    }
    if (result == HResultFromRegistryError(platform::ERROR_REGISTRY_IO_FAILED)) {
        return "the registry could not be read or written: a hive's file could not be opened, "
               "read or written";
    }
    if (result == HResultFromRegistryError(platform::ERROR_KEY_DELETED)) {
        return "a registry key was deleted meanwhile";
    }
    if (result == platform::DISP_E_EXCEPTION) {
        return "the library's registry script is malformed";
    }
    if (result == platform::TYPE_E_CANTLOADLIBRARY) {
        return "the library's type library cannot be read";
    }
    return {};
}

}  // namespace apps
