// The messages by which other threads have a browser's frame window act on its own thread.
#pragma once

#include <string>

#include "platform/com/hresult.h"
#include "platform/ui/window_messages.h"

namespace platform {

// lParam: a BrowserWindowCallC*; the window runs the call and sets its result.
inline constexpr uint32_t WM_BROWSER_NAVIGATE = WM_USER + 0x0301;
inline constexpr uint32_t WM_BROWSER_QUIT = WM_USER + 0x0302;

struct BrowserWindowCallC {
    std::string address;  // WM_BROWSER_NAVIGATE only
    HRESULT result = E_INVALIDARG;
};

}  // namespace platform
