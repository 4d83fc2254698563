// Opening an address for a person: in the first open browser window that shows the toolbar,
// else in a new browser window. Each call runs on a thread of its own with its own copy of the
// address and never blocks its caller.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace manager {

void OpenInBrowser(const std::string& address);

// Waits until every opening started so far is done; false when that took longer than the limit.
bool WaitForBrowserOpenings(uint32_t limitMs);

// The first open browser window that shows the toolbar (a "Button" titled "Download" at most
// five levels below its frame); none when no window has it.
platform::WindowHandle FindToolbarBrowserWindow();

}  // namespace manager
