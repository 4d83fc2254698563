// The browser's context-menu extensions: entries that the registry adds to the context menu of
// a page (HKEY_CURRENT_USER "Software\Microsoft\Internet Explorer\MenuExt", one key per entry
// named by its text, whose default value is the address of the page that runs for it and whose
// value "Contexts", binary or DWORD, says on what the entry is offered).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/hresult.h"

namespace platform {

class HtmlElementC;
class WebBrowserC;

inline constexpr char kMenuExtKey[] = "Software\\Microsoft\\Internet Explorer\\MenuExt";

// The "Contexts" flags.
inline constexpr uint32_t kMenuExtDefault = 0x01;
inline constexpr uint32_t kMenuExtImages = 0x02;
inline constexpr uint32_t kMenuExtControls = 0x04;
inline constexpr uint32_t kMenuExtTables = 0x08;
inline constexpr uint32_t kMenuExtTextSelection = 0x10;
inline constexpr uint32_t kMenuExtAnchor = 0x20;

struct ContextMenuExtensionC {
    std::string name;     // the entry's text
    std::string address;  // its page
    uint32_t contexts = kMenuExtDefault;
};

// The entries of the registry, in the order of their keys; those without an address are left
// out. A missing "Contexts" offers the entry on the page itself (kMenuExtDefault).
std::vector<ContextMenuExtensionC> ReadContextMenuExtensions();

// The contexts of a context menu opened on an element: kMenuExtImages for a picture,
// kMenuExtAnchor for a link or anything inside one (a picture inside a link has both),
// kMenuExtDefault otherwise.
uint32_t GetContextMenuContexts(const HtmlElementC& element);

// The entries offered on the element.
std::vector<ContextMenuExtensionC> GetContextMenuExtensions(const HtmlElementC& element);

// Chooses an entry of the context menu opened on an element of the page that `browser` shows,
// as the browser does: the entry's page loads in a hidden browser on the calling thread, with
// the page's window as its external.menuArguments (whose event.srcElement is the element
// while the entry's page runs), and its script runs; the call returns when that page has
// loaded (handling the thread's messages meanwhile) and the hidden browser is gone.
// E_INVALIDARG when the element is not on the page shown, the entry is not offered on it or
// its page cannot be navigated to; E_FAIL when the hidden browser cannot be made.
HRESULT RunContextMenuExtension(WebBrowserC& browser, HtmlElementC& element,
                                const ContextMenuExtensionC& extension);

}  // namespace platform
