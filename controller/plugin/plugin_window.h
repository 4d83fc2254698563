// The browser window as the controller's collaborators see it: what the controller sets up for
// the window (PluginWindowC) and the few things of the window that every collaborator may ask
// the controller for (PluginWindowI). Browser window's thread only.
#pragma once

#include <string>

#include "platform/base/window_handle.h"
#include "platform/registry/registry.h"

class DownloadSettingsC;
namespace galleries {
class GalleryStoreI;
}  // namespace galleries
class OptionPresetSetC;
namespace galleries {
class PictureViewC;
class SlideNavigatorC;
}  // namespace galleries
namespace host {
class ToolBarI;
}  // namespace host

namespace platform {
class WebBrowserI;
}  // namespace platform

// Filled by the controller while it initialises; a field is null (empty) until then. The frame,
// the browser and the toolbar are the host's; the controller owns the rest (the presets through
// its Play menu) and keeps it while its collaborators may be called.
struct PluginWindowC {
    platform::WindowHandle frame = nullptr;
    platform::WebBrowserI* browser = nullptr;
    host::ToolBarI* toolbar = nullptr;
    DownloadSettingsC* settings = nullptr;
    std::string modulePath;    // the plug-in library
    std::string moduleFolder;  // its folder, which holds the option presets
    std::string dataFolder;    // the user's folder of the view pages
    platform::HKEY registryRoot = platform::HKEY_CURRENT_USER;
    galleries::GalleryStoreI* store = nullptr;        // this window's galleries
    galleries::SlideNavigatorC* navigator = nullptr;  // the cursor over the store's galleries
    galleries::PictureViewC* pictureView = nullptr;   // draws the current file into the view page
    OptionPresetSetC* presets = nullptr;              // the Play menu's presets
};

class PluginWindowI {
public:
    virtual const PluginWindowC& GetWindow() const = 0;
    // Sets every command's sensitivity from what the browser shows; with `restoreFocus` the
    // page's view window gets the focus back when the frame is in the foreground.
    virtual void UpdateCommands(bool restoreFocus) = 0;
    // The text of the toolbar's message window.
    virtual void SetMessageText(const char* text) = 0;

protected:
    ~PluginWindowI() = default;
};
