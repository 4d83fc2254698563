/*
 * Reads the context-menu entries from the registry on each call, matches them to the contexts of
 * an element, and runs a chosen entry. Running loads the entry's page into a hidden browser on the
 * calling thread. The document's event element is set to the element for the length of the run,
 * and the page's window is passed as menu arguments. Messages are pumped until the hidden page
 * finishes loading, and then the hidden browser is quit.
 */
#include "platform/browser/context_menu_extension.h"

#include "platform/base/messages.h"
#include "platform/browser/page_window.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_element.h"
#include "platform/registry/scoped_key.h"

namespace platform {

namespace {

// How long one wait for the hidden page's next message lasts before the state is looked at
// again.
constexpr uint32_t kPumpWaitMs = 100;

std::string ReadDefaultText(HKEY key) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (RegQueryValue(key, "", &type, &data) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    std::string text(data.begin(), data.end());
    // The stored data may carry its terminating zero, so the text is cut at the first zero. An
    // expandable string is kept as it is stored.
    return text.substr(0, text.find('\0'));
}

uint32_t ReadContexts(HKEY key) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (RegQueryValue(key, "Contexts", &type, &data) != ERROR_SUCCESS || data.empty() ||
        (type != REG_BINARY && type != REG_DWORD)) {
        // A missing, empty or otherwise typed value falls back to the page-only context.
        return kMenuExtDefault;
    }
    uint32_t contexts = 0;
    for (size_t i = 0; i < data.size() && i < 4; ++i) {
        // The bytes are read little-endian, and any bytes after the fourth are ignored. For
        // example, binary data {0x22} gives 0x22 (images and links), and a DWORD 1 gives 0x01.
        contexts |= uint32_t{data[i]} << (8 * i);
    }
    return contexts;
}

bool IsInLink(const HtmlElementC& element) {
    for (const HtmlElementC* at = &element; at != nullptr; at = at->GetParent()) {
        // An `a` or `area` without an href does not make the element part of a link.
        if ((at->HasTagName("a") || at->HasTagName("area")) && at->GetAttribute("href")) {
            return true;
        }
    }
    return false;
}

// Restores the document's event element when the run ends.
class EventElementScopeC {
public:
    EventElementScopeC(BrowserDocumentC& document, HtmlElementC* element)
        : document_(document), previous_(document.GetEventElement()) {
        document_.SetEventElement(element);
    }
    // Restoring in the destructor also covers the early and failing returns that follow the scope.
    ~EventElementScopeC() { document_.SetEventElement(previous_); }
    EventElementScopeC(const EventElementScopeC&) = delete;
    EventElementScopeC& operator=(const EventElementScopeC&) = delete;

private:
    BrowserDocumentC& document_;
    HtmlElementC* previous_;
};

}  // namespace

std::vector<ContextMenuExtensionC> ReadContextMenuExtensions() {
    std::vector<ContextMenuExtensionC> extensions;
    ScopedKeyC root;
    if (RegOpenKey(HKEY_CURRENT_USER, kMenuExtKey, root.Out()) != ERROR_SUCCESS) {
        return extensions;
    }
    std::string name;
    // Keys are enumerated by index until the enumeration fails; a key that cannot be opened is
    // skipped.
    for (uint32_t index = 0; RegEnumKey(root.Get(), index, &name) == ERROR_SUCCESS; ++index) {
        ScopedKeyC entry;
        if (RegOpenKey(root.Get(), name, entry.Out()) != ERROR_SUCCESS) {
            continue;
        }
        ContextMenuExtensionC extension{name, ReadDefaultText(entry.Get()),
                                        ReadContexts(entry.Get())};
        if (!extension.address.empty()) {
            extensions.push_back(std::move(extension));
        }
    }
    return extensions;
}

uint32_t GetContextMenuContexts(const HtmlElementC& element) {
    uint32_t contexts = 0;
    if (element.HasTagName("img")) {
        contexts |= kMenuExtImages;
    }
    if (IsInLink(element)) {
        contexts |= kMenuExtAnchor;
    }
    // Only the image and link bits are set here. An element that is neither gets kMenuExtDefault,
    // so an entry whose contexts hold only other bits is never offered.
    return contexts != 0 ? contexts : kMenuExtDefault;
}

std::vector<ContextMenuExtensionC> GetContextMenuExtensions(const HtmlElementC& element) {
    const uint32_t contexts = GetContextMenuContexts(element);
    std::vector<ContextMenuExtensionC> offered;
    for (ContextMenuExtensionC& extension : ReadContextMenuExtensions()) {
        if ((extension.contexts & contexts) != 0) {
            offered.push_back(std::move(extension));
        }
    }
    return offered;
}

HRESULT RunContextMenuExtension(WebBrowserC& browser, HtmlElementC& element,
                                const ContextMenuExtensionC& extension) {
    ComPtrC<BrowserDocumentC> document;
    // The element must belong to the document the browser shows, and the entry must match its
    // contexts.
    if (browser.GetDocument(&document) != S_OK ||
        &element.GetDocument() != document->GetHtmlDocument() ||
        (extension.contexts & GetContextMenuContexts(element)) == 0) {
        return E_INVALIDARG;
    }
    const ComPtrC<WebBrowserC> menu = WebBrowserC::CreateHidden();
    if (!menu) {
        return E_FAIL;
    }
    const EventElementScopeC scope(*document, &element);
    menu->SetMenuArguments(VariantC::Dispatch(ComPtrC<DispatchI>(document->GetWindow().Get())));
    HRESULT result = menu->Navigate2(extension.address, 0, {});
    if (Succeeded(result)) {
        ReadyState state = READYSTATE_LOADING;
        // The loop stops on a complete or uninitialized state, on a failed query, or on a quit
        // message. When no message is waiting, it sleeps up to kPumpWaitMs so that the state is
        // checked again.
        while (Succeeded(menu->GetReadyState(&state)) && state != READYSTATE_COMPLETE &&
               state != READYSTATE_UNINITIALIZED) {
            const PumpResult pumped = DispatchNextMessage();
            if (pumped == PumpResult::kQuit) {
                break;
            }
            if (pumped == PumpResult::kNone) {
                MsgWaitForObjects({}, kPumpWaitMs);
            }
        }
    } else {
        // A navigation that fails for any reason is reported as E_INVALIDARG.
        result = E_INVALIDARG;
    }
    menu->Quit();
    return result;
}

}  // namespace platform
