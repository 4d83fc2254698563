// The page a browser shows, as text: its address (the password of a login masked), its title and
// its text as the browser renders it, then each of its frames the same way, indented.
#pragma once

#include <string>

namespace platform {
class WebBrowserI;
}

namespace apps {

// On the browser's thread. False while the page or one of its frames is still loading.
bool IsPageComplete(platform::WebBrowserI& browser);
std::string PrintPage(platform::WebBrowserI& browser);

}  // namespace apps
