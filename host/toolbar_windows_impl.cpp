/*
 * Forwards the band's requests for windows to ToolBarWindowC and the layout builder. Toolbars
 * handed back in are cast to ToolBarWindowC, so they must come from CreateToolBar.
 */
#include "host/toolbar_windows_impl.h"

#include "host/layout_builder.h"
#include "host/toolbar_window.h"

namespace host {

platform::WindowHandle ToolBarWindowsC::CreateReflectionWindow(platform::WindowHandle parent) {
    return ToolBarWindowC::CreateReflectionWindow(parent);
}

ToolBarI* ToolBarWindowsC::CreateToolBar(platform::WebBrowserI* browser,
                                         platform::WindowHandle parent,
                                         platform::InputObjectI* band,
                                         platform::InputObjectSiteI* site) {
    return ToolBarWindowC::Create(browser, parent, band, site);
}

bool ToolBarWindowsC::BuildToolbarFromLayout(ToolBarI* toolbar, ToolBandContextC* context) {
    // The static_cast is unchecked, so a ToolBarI of any other type here is undefined behavior.
    return host::BuildToolbarFromLayout(static_cast<ToolBarWindowC*>(toolbar), context);
}

bool ToolBarWindowsC::ApplyStoredLayout(ToolBarI* toolbar, ToolBandContextC* context) {
    return host::ApplyStoredLayout(static_cast<ToolBarWindowC*>(toolbar), context);
}

ToolBarWindowsI* GetToolBarWindows() {
    // Built on the first call, once, even with concurrent callers; every call returns the same
    // address.
    static ToolBarWindowsC windows;
    return &windows;
}

}  // namespace host
