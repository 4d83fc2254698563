// Why a component server's registration or unregistration failed, in words for the person who
// ran regsvr.
#pragma once

#include <string>

#include "platform/com/hresult.h"

namespace apps {

// The meaning of the status that the entry point failed with ("access denied: ..."); empty for
// a status whose meaning is not known. `unregister`: the status of DllUnregisterServer.
std::string DescribeRegistrationFailure(platform::HRESULT result, bool unregister);

}  // namespace apps
