/*
 * Keeps one module's instance and resource handles, both starting as the module's own handle, and
 * a map from thread id to that thread's UiThreadC, all behind one mutex. Each thread method acts
 * only on the calling thread's entry: a thread makes its object with CreateCurrentThread, finds it
 * with GetCurrentThread and removes it with DeleteCurrentThread.
 */
#include "platform/ui/module_state.h"

#include "platform/base/thread_info.h"

namespace platform {

ModuleStateC::ModuleStateC(ModuleHandle instance) : instance_(instance), resources_(instance) {}

ModuleHandle ModuleStateC::GetInstanceHandle() const {
    std::lock_guard lock(mutex_);
    return instance_;
}

void ModuleStateC::SetInstanceHandle(ModuleHandle instance) {
    std::lock_guard lock(mutex_);
    instance_ = instance;
}

ModuleHandle ModuleStateC::GetResourceHandle() const {
    std::lock_guard lock(mutex_);
    return resources_;
}

void ModuleStateC::SetResourceHandle(ModuleHandle resources) {
    std::lock_guard lock(mutex_);
    resources_ = resources;
}

UiThreadC* ModuleStateC::GetCurrentThread() const {
    std::lock_guard lock(mutex_);
    auto found = threads_.find(GetCurrentThreadId());
    // The map keeps ownership; the pointer lives until this thread's entry is erased.
    return found != threads_.end() ? found->second.get() : nullptr;
}

bool ModuleStateC::CreateCurrentThread() {
    std::lock_guard lock(mutex_);
    return threads_.try_emplace(GetCurrentThreadId(), std::make_unique<UiThreadC>()).second;
}

bool ModuleStateC::DeleteCurrentThread() {
    std::lock_guard lock(mutex_);
    return threads_.erase(GetCurrentThreadId()) != 0;
}

}  // namespace platform
