/*
 * Keeps one thread's hooks in a vector with the newest at index 0, under handles taken from a
 * process-wide counter. CallFirst calls the hook at index 0. A hook passes the message on through
 * CallAfter, which finds that hook's place and calls the entry after it. The chain therefore runs
 * only as far as each hook passes it along.
 */
#include "platform/base/keyboard_hook_chain.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

std::atomic<HookHandle> g_lastHook{0};

}  // namespace

HookHandle KeyboardHookChainC::Add(KeyboardHookProc proc) {
    if (proc == nullptr) {
        return 0;
    }
    // Handles start at 1, leaving 0 for failure, and are unique across the chains of all threads.
    const HookHandle handle = ++g_lastHook;
    // Inserting at the front keeps the newest hook first.
    hooks_.insert(hooks_.begin(), HookC{handle, proc});
    return handle;
}

bool KeyboardHookChainC::Remove(HookHandle hook) {
    return std::erase_if(hooks_, [hook](const HookC& entry) { return entry.handle == hook; }) > 0;
}

intptr_t KeyboardHookChainC::CallFirst(int code, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) const {
    return CallAt(0, code, message, wParam, lParam);
}

intptr_t KeyboardHookChainC::CallAfter(HookHandle hook, int code, uint32_t message,
                                       uintptr_t wParam, intptr_t lParam) const {
    auto found = std::find_if(hooks_.begin(), hooks_.end(),
                              [hook](const HookC& entry) { return entry.handle == hook; });
    if (found == hooks_.end()) {
        // A hook that has already been removed, or an unknown handle, ends the chain with 0.
        return 0;
    }
    // For example, with hooks [7, 4, 2], CallAfter(4) calls index 2, which is hook 2; CallAfter(2)
    // gives index 3, which is past the end and yields 0.
    const size_t next = static_cast<size_t>(found - hooks_.begin()) + 1;
    return CallAt(next, code, message, wParam, lParam);
}

intptr_t KeyboardHookChainC::CallAt(size_t index, int code, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam) const {
    if (index >= hooks_.size()) {
        return 0;
    }
    // The procedure may change the chain (unhook itself): call through a copy of the entry.
    const KeyboardHookProc proc = hooks_[index].proc;
    return proc(code, message, wParam, lParam);
}

}  // namespace platform
