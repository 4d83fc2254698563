// Keyboard hooks of a thread: a chain of procedures, newest first, that sees every key message
// (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR) when GetMessage or PeekMessage
// takes it from the thread's queue, before it is handed out. A hook passes the message on with
// CallNextKeyboardHook; a non-zero result of the chain swallows the message.
#pragma once

#include <cstdint>

namespace platform {

using HookHandle = uintptr_t;

// The code given to hooks for a message that is being taken from the queue.
constexpr int HC_ACTION = 0;

using KeyboardHookProc = intptr_t (*)(int code, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam);

// Puts the procedure at the front of the calling thread's chain; 0 on failure.
HookHandle SetKeyboardHook(KeyboardHookProc proc);

// Takes a hook of the calling thread out of its chain; false when there is no such hook.
bool UnhookKeyboardHook(HookHandle hook);

// Calls the hook after `hook` in the calling thread's chain; 0 at the end of the chain.
intptr_t CallNextKeyboardHook(HookHandle hook, int code, uint32_t message, uintptr_t wParam,
                              intptr_t lParam);

}  // namespace platform
