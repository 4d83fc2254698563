#include "platform/ui/focus.h"

#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

thread_local WindowHandle t_focus = nullptr;

}  // namespace

WindowHandle SetFocus(WindowHandle window) {
    if (window != nullptr &&
        (!IsWindow(window) || GetWindowThreadId(window) != GetCurrentThreadId())) {
        return nullptr;
    }
    const WindowHandle previous = GetFocus();
    if (previous == window) {
        return previous;
    }
    t_focus = window;
    if (previous != nullptr) {
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<uintptr_t>(window), 0);
    }
    // The window that lost the focus may have moved it on; only a window that still has it is
    // told that it got it.
    if (window != nullptr && t_focus == window) {
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<uintptr_t>(previous), 0);
    }
    return previous;
}

WindowHandle GetFocus() {
    if (t_focus != nullptr && !IsWindow(t_focus)) {
        t_focus = nullptr;
    }
    return t_focus;
}

}  // namespace platform
