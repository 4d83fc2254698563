/*
 * Opens the window through the platform's browser window list.
 */
#include "manager/new_browser_window.h"

#include "platform/browser/browser_window_list.h"

platform::WindowHandle OpenNewBrowserWindow(const std::string& address) {
    return platform::BrowserWindowListC::Open(address);
}
