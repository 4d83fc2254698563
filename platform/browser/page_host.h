// What a page asks of the browser that shows it. The browser implements it; a document holds
// it only while it is the browser's current document.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/com/variant.h"

namespace platform {

class PageHostI {
public:
    // Navigates the browser (or the frame `targetFrame`) to an absolute address through
    // Navigate2, once the page's current work is done: the navigation's BeforeNavigate2 fires
    // then, like any other's, and names the page as the requesting page (page_request.h); a
    // page from the web is refused local addresses (MayPageLoad). A later request of the same
    // page replaces one not started yet.
    virtual void NavigateFromPage(const std::string& address, const std::string& targetFrame) = 0;
    // A timer that fires once, after `delayMs`, into the document's OnTimer while the thread
    // handles its messages. Gives its id, 0 when it cannot be made.
    virtual uintptr_t StartPageTimer(uint32_t delayMs) = 0;
    virtual void StopPageTimer(uintptr_t id) = 0;
    // The frame window that owns the page's dialogs.
    virtual WindowHandle GetPageOwnerWindow() = 0;
    // window.close(): ends an HTML dialog, or quits the browser window once the script is done.
    virtual void CloseFromPage() = 0;
    // window.dialogArguments, window.returnValue and external.menuArguments.
    virtual VariantC GetDialogArguments() = 0;
    virtual void SetReturnValue(const VariantC& value) = 0;
    virtual VariantC GetReturnValue() = 0;
    virtual VariantC GetMenuArguments() = 0;

protected:
    ~PageHostI() = default;
};

}  // namespace platform
