/*
 * For the life of a modal dialog, this sets up a module state's thread object, the thread's main
 * window, and the instance and resource handles, and then restores them. The constructor changes
 * each one only when it differs from what is already there, and records a flag and the old value.
 * The destructor undoes exactly the flagged changes in reverse order: resources, instance, window,
 * thread. An inner scope on the same thread therefore leaves the setup of an outer scope intact.
 */
#include "controller/modal_ui_scope.h"

namespace controller {

// The module handle is taken from this function's own address, so it names whichever module
// contains this code.
platform::ModuleStateC& PluginModuleState() {
    // Goes with the library that holds it: the plug-in library may be unloaded and loaded again.
    static platform::ModuleStateC state(
        platform::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&PluginModuleState)));
    return state;
}

ModalUiScope::ModalUiScope(platform::WindowHandle parent, platform::ModuleHandle instance,
                           platform::ModuleHandle resources)
    : ModalUiScope(PluginModuleState(), parent, instance, resources) {}

ModalUiScope::ModalUiScope(platform::ModuleStateC& state, platform::WindowHandle parent,
                           platform::ModuleHandle instance, platform::ModuleHandle resources)
    : state_(state) {
    // A thread object is made only if the thread has none. An existing one keeps its main window
    // untouched.
    if (state_.GetCurrentThread() == nullptr) {
        createdThread_ = state_.CreateCurrentThread();
        // The window is attached only to a thread object this scope created, so the destructor
        // clears it only in that case.
        if (createdThread_ && parent != nullptr) {
            state_.GetCurrentThread()->SetMainWindow(parent);
            attachedWindow_ = true;
        }
    }
    if (state_.GetInstanceHandle() != instance) {
        savedInstance_ = state_.GetInstanceHandle();
        changedInstance_ = true;
        state_.SetInstanceHandle(instance);
    }
    // For example, if resources is null and instance is H, H becomes the resource source too.
    const platform::ModuleHandle source = resources != nullptr ? resources : instance;
    if (state_.GetResourceHandle() != source) {
        savedResources_ = state_.GetResourceHandle();
        changedResources_ = true;
        state_.SetResourceHandle(source);
    }
}

ModalUiScope::~ModalUiScope() {
    if (changedResources_) {
        state_.SetResourceHandle(savedResources_);
    }
    if (changedInstance_) {
        state_.SetInstanceHandle(savedInstance_);
    }
    if (attachedWindow_) {
        if (platform::UiThreadC* thread = state_.GetCurrentThread()) {
            thread->SetMainWindow(nullptr);
        }
    }
    if (createdThread_) {
        state_.DeleteCurrentThread();
    }
}

}  // namespace controller
