// Which bands the user's browser windows show, remembered per band class in the user's
// registry (key "Software\Microsoft\Internet Explorer\Toolbar\WebBrowser", a DWORD value named
// by the class id: 1 shown, 0 hidden), so every browser process sees what any of them was told.
#pragma once

#include <vector>

#include "platform/com/guid.h"

namespace platform {

// The band classes registered as toolbars of the browser: the values of the machine's key
// "Software\Microsoft\Internet Explorer\Toolbar" whose names are class ids, in their order.
std::vector<GuidC> GetRegisteredToolbars();

// Whether windows show the band of that class: true unless it was remembered as hidden.
bool IsBrowserBarShown(const GuidC& classId);

// Remembers the band of that class as shown or hidden; false when the registry refused.
bool RememberBrowserBar(const GuidC& classId, bool show);

}  // namespace platform
