// What the band object and its toolbar context need of the toolbar's window code: the
// reflection window that the toolbar lives in, the toolbar window, and the controls built from
// the layout description.
#pragma once

#include "platform/base/window_handle.h"

namespace platform {
class InputObjectI;
class InputObjectSiteI;
class WebBrowserI;
}  // namespace platform

namespace host {

class ToolBandContextC;

class ToolBarI;

class ToolBarWindowsI {
public:
    virtual ~ToolBarWindowsI() = default;

    // A child of `parent` that passes its children's notifications back to them; none when it
    // cannot be made.
    virtual platform::WindowHandle CreateReflectionWindow(platform::WindowHandle parent) = 0;
    // A new toolbar window below `parent`; null when it cannot be made. The toolbar lives as
    // long as its window.
    virtual ToolBarI* CreateToolBar(platform::WebBrowserI* browser, platform::WindowHandle parent,
                                    platform::InputObjectI* band,
                                    platform::InputObjectSiteI* site) = 0;
    // Builds the toolbar's controls from the context's layout, each bound to the command that
    // the context gives for its id; false when the layout cannot be built.
    virtual bool BuildToolbarFromLayout(ToolBarI* toolbar, ToolBandContextC* context) = 0;
    // Shows or hides the toolbar's layout controls as the context's stored layout says; false
    // when there is no stored layout.
    virtual bool ApplyStoredLayout(ToolBarI* toolbar, ToolBandContextC* context) = 0;
};

}  // namespace host
