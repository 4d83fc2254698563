// The toolbar's real windows for the band: the reflection window, the toolbar window with its
// controls, and the controls built from the layout description.
#pragma once

#include "host/toolbar_windows.h"

namespace host {

class ToolBarWindowsC final : public ToolBarWindowsI {
public:
    platform::WindowHandle CreateReflectionWindow(platform::WindowHandle parent) override;
    ToolBarI* CreateToolBar(platform::WebBrowserI* browser, platform::WindowHandle parent,
                            platform::InputObjectI* band,
                            platform::InputObjectSiteI* site) override;
    bool BuildToolbarFromLayout(ToolBarI* toolbar, ToolBandContextC* context) override;
    bool ApplyStoredLayout(ToolBarI* toolbar, ToolBandContextC* context) override;
};

// The one instance that the host library's bands use.
ToolBarWindowsI* GetToolBarWindows();

}  // namespace host
