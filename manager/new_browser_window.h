// The one place where the download manager makes a new browser window.
#pragma once

#include <string>

#include "platform/base/window_handle.h"

// A new, visible browser window navigating to the address; its frame, or none when none could
// be made.
platform::WindowHandle OpenNewBrowserWindow(const std::string& address);
