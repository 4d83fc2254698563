/*
 * Runs a context-menu entry on a page element as a right-click and choice would. It looks up the
 * element by name, which also yields the browser object of the page or frame holding it, and lists
 * the context-menu extensions offered for that element. The first extension whose name matches
 * exactly is run. Failure messages carry the result code and the entry's logged page address, or
 * the list of entries offered.
 */
#include "apps/browser/context_menu_choice.h"

#include <cstdio>
#include <vector>

#include "apps/browser/page_actions.h"
#include "engine/util/address.h"
#include "platform/browser/context_menu_extension.h"
#include "platform/browser/web_browser.h"

using engine::MakeLoggedAddress;

namespace apps {

namespace {

// "Save To Gallery", "Other" (quoted, as the menu lists them), or "none".
std::string ListEntries(const std::vector<platform::ContextMenuExtensionC>& offered) {
    std::string list;
    for (const platform::ContextMenuExtensionC& extension : offered) {
        // For offered entries "Save To Gallery" and "Other", this builds "\"Save To Gallery\",
        // \"Other\"".
        list += (list.empty() ? "\"" : ", \"") + extension.name + "\"";
    }
    return list.empty() ? "none" : list;
}

}  // namespace

bool ChooseContextMenuEntry(platform::WebBrowserI& browser, const std::string& name,
                            const std::string& entry, std::string* error) {
    PageElementC found;
    // The entry's page runs for the browser object of the page or frame that holds the element.
    auto* shown = FindPageElement(browser, name, &found)
                      ? dynamic_cast<platform::WebBrowserC*>(found.browser)
                      : nullptr;
    if (shown == nullptr) {
        *error = "the page has nothing named \"" + name + "\" to open a context menu on";
        return false;
    }
    const std::vector<platform::ContextMenuExtensionC> offered =
        platform::GetContextMenuExtensions(*found.element);
    for (const platform::ContextMenuExtensionC& extension : offered) {
        // Names must match exactly, including case.
        if (extension.name != entry) {
            continue;
        }
        const platform::HRESULT result =
            platform::RunContextMenuExtension(*shown, *found.element, extension);
        if (platform::Failed(result)) {
            char code[16];
            // "0x" plus eight hex digits and the terminating zero take 11 bytes, which fit in 16.
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
            *error = "the context-menu entry \"" + entry + "\" could not be run: its page " +
                     MakeLoggedAddress(extension.address) + " (" + code + ")";
            return false;
        }
        return true;
    }
    *error = "the context menu of \"" + name + "\" has no entry \"" + entry +
             "\" (its entries: " + ListEntries(offered) + ")";
    return false;
}

}  // namespace apps
