// Choosing an entry of an element's context menu, as a person does with a right click on the
// element and a click on the entry: the registered context-menu extension of that text runs on
// the element (platform/browser/context_menu_extension.h).
#pragma once

#include <string>

namespace platform {
class WebBrowserI;
}

namespace apps {

// On the browser's thread; returns once the entry's page has run. False with the reason when no
// element answers to `name` (page_actions.h), its context menu has no entry `entry`, or the
// entry's page cannot be run.
bool ChooseContextMenuEntry(platform::WebBrowserI& browser, const std::string& name,
                            const std::string& entry, std::string* error);

}  // namespace apps
