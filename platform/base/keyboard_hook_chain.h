// The keyboard-hook chain of one thread, newest first. Used only by its own thread.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/keyboard_hooks.h"

namespace platform {

class KeyboardHookChainC {
public:
    HookHandle Add(KeyboardHookProc proc);
    bool Remove(HookHandle hook);
    void Clear() { hooks_.clear(); }

    // Runs the chain from its first hook; 0 when the chain is empty.
    intptr_t CallFirst(int code, uint32_t message, uintptr_t wParam, intptr_t lParam) const;
    // Calls the hook after `hook`; 0 when there is none.
    intptr_t CallAfter(HookHandle hook, int code, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) const;

private:
    struct HookC {
        HookHandle handle;
        KeyboardHookProc proc;
    };

    intptr_t CallAt(size_t index, int code, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) const;

    std::vector<HookC> hooks_;
};

}  // namespace platform
