// The active window of each thread (a top-level window of its own, which the keyboard input of
// that thread belongs to), the foreground window of the process, and the mouse capture of each
// thread.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

// WM_ACTIVATE: wParam one of these, lParam the window losing or gaining the activation.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
constexpr uintptr_t WA_CLICKACTIVE = 2;

// Makes the top-level window of `window` its thread's active window: the window that was
// active gets WM_ACTIVATE with WA_INACTIVE, then the new one WM_ACTIVATE with WA_ACTIVE, and
// the focus moves into it unless it is there already (on the calling thread only). Gives the
// window that was active; none, and nothing changes, when it is no window.
WindowHandle SetActiveWindow(WindowHandle window);
// The calling thread's active window; none when it has none or that window is gone.
WindowHandle GetActiveWindow();

// Makes the top-level window of `window` the foreground window and its thread's active window.
// False when it is no window.
bool SetForegroundWindow(WindowHandle window);
// The foreground window; none when there is none or it is gone.
WindowHandle GetForegroundWindow();

// Gives the mouse capture of the calling thread to a window of its own; the window that had it
// gets WM_CAPTURECHANGED (lParam: the new one). Gives the window that had it; none, and nothing
// changes, when it is no window of the calling thread.
WindowHandle SetCapture(WindowHandle window);
// Takes the capture away (WM_CAPTURECHANGED to its window); false when there was none.
bool ReleaseCapture();
WindowHandle GetCapture();

}  // namespace platform
