// The toolbar context of one band: it makes the toolbar, holds the host's built-in commands,
// loads the plug-ins of the host library's folder, finds commands by id for the layout and the
// controls, runs the plug-ins' start-up command and unloads them when the browser quits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/command_set.h"
#include "host/command_set_module.h"
#include "platform/base/thread_checker.h"
#include "platform/base/window_handle.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/com/com_ptr.h"
#include "platform/registry/registry.h"

namespace platform {
class InputObjectI;
class InputObjectSiteI;
}  // namespace platform

namespace host {

class CommandC;
class CommandI;
class ToolBarI;
class ToolBarWindowsI;

class ToolBandContextI {
public:
    virtual ~ToolBandContextI() = default;
    // The command of that id: the plug-ins' (most recently loaded first), then the host's own;
    // null when nobody knows it.
    virtual CommandI* GetCommand(const char* id) = 0;
    // The address of the shipped layout description.
    virtual std::string GetLayoutUrl() = 0;
    // Where the toolbar's settings live: a root, the key below it and the value name of the
    // stored layout.
    virtual void GetSettingsKey(platform::HKEY* root, std::string* key, std::string* valueName) = 0;
    virtual const char* GetClsid() = 0;
    // Lets the plug-ins quit, removes every control, deletes the plug-ins' sets and unloads
    // their libraries.
    virtual void Unload() = 0;
    // Adds the commands that only this kind of context has.
    virtual void CreateCustomCommands() = 0;
    // The toolbar has been built.
    virtual void OnCreated() = 0;
};

class ToolBandContextC : public ToolBandContextI {
public:
    // `windows` makes the toolbar (none: no toolbar can be made); `folder` is where the
    // plug-ins are searched.
    ToolBandContextC(ToolBarWindowsI* windows, std::string folder);
    // Plug-ins still loaded (the browser never told the band that it quits) are unloaded.
    ~ToolBandContextC() override;
    ToolBandContextC(const ToolBandContextC&) = delete;
    ToolBandContextC& operator=(const ToolBandContextC&) = delete;

    // Makes the toolbar below `parent`, loads the plug-ins, adds the built-in commands, builds
    // the controls and runs OnCreated. The toolbar's window; none when the folder is unknown or
    // the toolbar or its controls cannot be made (the plug-ins then stay loaded). Plug-ins still
    // loaded for an earlier toolbar are unloaded first.
    platform::WindowHandle CreateToolBand(platform::WindowHandle parent,
                                          platform::InputObjectI* band,
                                          platform::InputObjectSiteI* site);
    // Loads every library "*.so" of the folder (letter case ignored) that exports
    // CreateCommandSet and gives a set; each is put at the front of the plug-in list. Any other
    // library is unloaded again.
    void LoadCommandSets(const std::string& folder);
    void AddBuiltinCommands();
    // Initializes the command with this context, the browser and the frame and adds it to the
    // built-in set; a command whose id is taken there is deleted.
    void AddCustomCommand(CommandC* command);

    CommandI* GetCommand(const char* id) override;
    void Unload() override;
    void CreateCustomCommands() override {}
    void OnCreated() override {}

    // The toolbar's windows are about to go: the plug-ins, which were given the toolbar, quit
    // while they still see their controls (they stay loaded until Unload), then the controls
    // are removed and the toolbar is forgotten. A toolbar whose window is gone already is only
    // forgotten.
    void ReleaseToolBar();

    void SetBrowser(platform::WebBrowserI* browser) {
        windowThread_.AssertCurrent();
        browser_ = browser;
    }
    platform::WebBrowserI* GetBrowser() const {
        windowThread_.AssertCurrent();
        return browser_.Get();
    }
    void SetFrame(platform::WindowHandle frame) {
        windowThread_.AssertCurrent();
        frame_ = frame;
    }
    platform::WindowHandle GetFrame() const {
        windowThread_.AssertCurrent();
        return frame_;
    }
    // The toolbar; null when there is none or its window is gone.
    ToolBarI* GetToolBar() const;
    // The paths of the loaded plug-ins, most recently loaded first.
    std::vector<std::string> GetPluginPaths() const;
    bool FocusFirstControl();
    bool HasFocus();

private:
    void LoadPlugin(const std::string& path) FM_REQUIRES(windowThread_);
    // Each loaded plug-in's Quit, once for the plug-ins of a toolbar.
    void QuitPlugins() FM_REQUIRES(windowThread_);
    // Removes the toolbar's controls (unless its window is gone) and forgets it.
    void ForgetToolBar() FM_REQUIRES(windowThread_);

    ToolBarWindowsI* const windows_;
    const std::string folder_;
    platform::ComPtrC<platform::WebBrowserI> browser_ FM_GUARDED_BY(windowThread_);
    platform::WindowHandle frame_ FM_GUARDED_BY(windowThread_) = nullptr;
    ToolBarI* toolbar_ FM_GUARDED_BY(windowThread_) = nullptr;
    // The toolbar's window: the toolbar lives as long as it does.
    platform::WindowHandle toolbarWindow_ FM_GUARDED_BY(windowThread_) = nullptr;
    CommandSetC builtins_ FM_GUARDED_BY(windowThread_);
    std::vector<std::unique_ptr<CommandSetModuleC>> plugins_ FM_GUARDED_BY(windowThread_);
    // The loaded plug-ins' Quit has run: their toolbar went.
    bool pluginsQuit_ FM_GUARDED_BY(windowThread_) = false;
    const platform::ThreadCheckerC windowThread_;  // the browser window's, which made the band
};

}  // namespace host
