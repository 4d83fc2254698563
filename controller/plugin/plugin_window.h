// The browser window as the controller's collaborators see it: what the controller sets up for
// the window (PluginWindowC) and the few things of the window that every collaborator may ask
// the controller for (PluginWindowI). Browser window's thread only.
#pragma once

#include <string>

#include "platform/base/thread_checker.h"
#include "platform/base/window_handle.h"
#include "platform/registry/registry.h"

namespace galleries {
class GalleryStoreI;
class PictureViewC;
class SlideNavigatorC;
}  // namespace galleries
namespace host {
class ToolBarI;
}  // namespace host

namespace platform {
class WebBrowserI;
}  // namespace platform

namespace controller {

class DownloadSettingsC;
class OptionPresetSetC;

// Filled by the controller while it initialises; a field is null (empty) until then. The frame,
// the browser and the toolbar are the host's; the controller owns the rest (the presets through
// its Play menu) and keeps it while its collaborators may be called. Read and written on the
// window's thread only: who reads a field checks `thread` first. (The braces let the controller
// name only the fields that it sets when it makes the window.)
struct PluginWindowC {
    // The browser window's thread, which makes the window with the controller.
    const platform::ThreadCheckerC thread{};
    platform::WindowHandle frame FM_GUARDED_BY(thread) = nullptr;
    platform::WebBrowserI* browser FM_GUARDED_BY(thread) = nullptr;
    host::ToolBarI* toolbar FM_GUARDED_BY(thread) = nullptr;
    DownloadSettingsC* settings FM_GUARDED_BY(thread) = nullptr;
    std::string modulePath FM_GUARDED_BY(thread){};    // the plug-in library
    std::string moduleFolder FM_GUARDED_BY(thread){};  // its folder, which holds the option presets
    std::string dataFolder FM_GUARDED_BY(thread){};    // the user's folder of the view pages
    platform::HKEY registryRoot FM_GUARDED_BY(thread) = platform::HKEY_CURRENT_USER;
    // This window's galleries.
    galleries::GalleryStoreI* store FM_GUARDED_BY(thread) = nullptr;
    // The cursor over the store's galleries.
    galleries::SlideNavigatorC* navigator FM_GUARDED_BY(thread) = nullptr;
    // Draws the current file into the view page.
    galleries::PictureViewC* pictureView FM_GUARDED_BY(thread) = nullptr;
    OptionPresetSetC* presets FM_GUARDED_BY(thread) = nullptr;  // the Play menu's presets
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

}  // namespace controller
