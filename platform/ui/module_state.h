// The window framework's state of one module (the program, the host library, a plug-in): the
// module's current instance handle, the module its resources are taken from, and for each
// thread the framework's thread object of that module, if it has one. A module keeps one such
// state for its whole life; the threads of a browser that never made a thread object of the
// module get one for as long as a dialog of the module needs it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/module.h"
#include "platform/base/window_handle.h"

namespace platform {

// The framework's object of a thread that runs the module's windows: its main window, which the
// module's dialogs and message boxes are owned by when they are given no owner.
class UiThreadC {
public:
    WindowHandle GetMainWindow() const { return mainWindow_; }
    void SetMainWindow(WindowHandle window) { mainWindow_ = window; }

private:
    WindowHandle mainWindow_ = nullptr;
};

class ModuleStateC {
public:
    // The state of the module at `instance`, which is also where its resources come from.
    explicit ModuleStateC(ModuleHandle instance);
    ModuleStateC(const ModuleStateC&) = delete;
    ModuleStateC& operator=(const ModuleStateC&) = delete;

    ModuleHandle GetInstanceHandle() const;
    void SetInstanceHandle(ModuleHandle instance);
    ModuleHandle GetResourceHandle() const;
    void SetResourceHandle(ModuleHandle resources);

    // The calling thread's thread object of this module; none when it has none.
    UiThreadC* GetCurrentThread() const;
    // Makes a thread object for the calling thread (false, and nothing made, when it has one).
    bool CreateCurrentThread();
    // Deletes the calling thread's thread object; false when it has none.
    bool DeleteCurrentThread();

private:
    mutable std::mutex mutex_;
    ModuleHandle instance_;
    ModuleHandle resources_;
    std::unordered_map<uint32_t, std::unique_ptr<UiThreadC>> threads_;  // by thread id
};

}  // namespace platform
