// The scope in which the plug-in's modal dialogs run on a browser window's thread: for its life
// the thread has a thread object of the plug-in's module whose main window is the browser's
// frame window, and the module state has the instance and resource handles given. Scopes nest
// on a thread; each undoes only what it did itself.
#pragma once

#include "platform/base/module.h"
#include "platform/base/window_handle.h"
#include "platform/ui/module_state.h"

namespace controller {

// The plug-in's module state: the module that holds this code, with its own resources.
platform::ModuleStateC& PluginModuleState();

class ModalUiScope {
public:
    // `resources` none: the instance handle is the source of resources too.
    ModalUiScope(platform::WindowHandle parent, platform::ModuleHandle instance,
                 platform::ModuleHandle resources);
    // The same on another module state (a test's own).
    ModalUiScope(platform::ModuleStateC& state, platform::WindowHandle parent,
                 platform::ModuleHandle instance, platform::ModuleHandle resources);
    ~ModalUiScope();
    ModalUiScope(const ModalUiScope&) = delete;
    ModalUiScope& operator=(const ModalUiScope&) = delete;

private:
    platform::ModuleStateC& state_;
    bool createdThread_ = false;
    bool attachedWindow_ = false;
    bool changedInstance_ = false;
    platform::ModuleHandle savedInstance_ = nullptr;
    bool changedResources_ = false;
    platform::ModuleHandle savedResources_ = nullptr;
};

}  // namespace controller
