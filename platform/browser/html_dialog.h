// The HTML dialog: a page shown in a browser window of its own, modal over its owner. The page
// reads window.dialogArguments, may set window.returnValue, and ends the dialog with
// window.close(). A person (the UI agent) may also close it. Also provided under its platform
// name ShowHTMLDialog, looked up in "MSHTML.DLL" (platform/base/module.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

namespace platform {

// How long the dialog waits for its page before the agent is told, in milliseconds.
constexpr uint32_t kHtmlDialogLoadTimeoutMs = 10000;

// Shows the page at `address` with the arguments until the page or the agent closes it; the
// owner is disabled meanwhile. `options` are the dialog's features ("dialogWidth:340px;
// dialogHeight:200px;..."): the two sizes are taken, the rest is ignored. `result` (when given)
// gets window.returnValue. E_INVALIDARG for an empty address, E_FAIL when no browser window
// could be made.
HRESULT ShowHtmlDialog(WindowHandle owner, const std::string& address, const VariantC& arguments,
                       const std::string& options, VariantC* result,
                       uint32_t loadTimeoutMs = kHtmlDialogLoadTimeoutMs);

}  // namespace platform

// The function as the system looks it up by name.
extern "C" platform::HRESULT ShowHTMLDialog(platform::WindowHandle owner, const char* address,
                                            const platform::VariantC* arguments,
                                            const char* options, platform::VariantC* result);
