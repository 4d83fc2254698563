// The keyboard focus: each thread has at most one window, of its own, that gets its key input.
#pragma once

#include "platform/base/window_handle.h"

namespace platform {

// Gives the focus to a window of the calling thread (none takes it away): the window that had
// it gets WM_KILLFOCUS (wParam: the new one), then the new one WM_SETFOCUS (wParam: the old
// one). Gives the window that had the focus; none, and nothing changes, when `window` is no
// window or belongs to another thread.
WindowHandle SetFocus(WindowHandle window);

// The calling thread's focus window; none when it has none or that window is gone.
WindowHandle GetFocus();

}  // namespace platform
