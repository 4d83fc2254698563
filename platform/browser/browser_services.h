// The service ids under which the browser's site offers its objects to what it hosts
// (ServiceProviderI::QueryService).
#pragma once

#include "platform/com/guid.h"

namespace platform {

// The web browser application: the top-level web browser of the window (WebBrowserI).
// {0002DF05-0000-0000-C000-000000000046}
inline constexpr GuidC SID_SWebBrowserApp = {
    0x0002DF05, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace platform
