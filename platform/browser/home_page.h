// The browser's home page: the value "Start Page" of the user's key
// "Software\Microsoft\Internet Explorer\Main", as the browser's settings keep it; "about:blank"
// when it is missing or empty.
#pragma once

#include <string>

#include "platform/browser/web_browser_interface.h"

namespace platform {

inline constexpr char kBrowserMainKey[] = "Software\\Microsoft\\Internet Explorer\\Main";
inline constexpr char kStartPageValue[] = "Start Page";

std::string GetHomePage();

// Navigates the browser to the home page; Navigate2's result.
HRESULT GoHome(WebBrowserI* browser);

}  // namespace platform
