// The plug-in library's two entry points, through which the toolbar host makes and ends the
// controller of a browser window.
#include "controller/plugin/download_command_set.h"

using controller::DownloadCommandSetC;
using host::CommandSetI;
using host::ToolBarI;

FM_PLUGIN_EXPORT CommandSetI* CreateCommandSet(platform::WindowHandle frame,
                                               platform::WebBrowserI* browser, ToolBarI* toolbar) {
    auto* controller = new DownloadCommandSetC;
    if (!controller->Initialize(frame, browser, toolbar)) {
        delete controller;
        return nullptr;
    }
    return controller;
}

FM_PLUGIN_EXPORT void DeleteCommandSet(CommandSetI* set) {
    delete set;
}
