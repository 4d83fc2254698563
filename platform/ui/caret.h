// The caret: the blinking mark where typing goes. Each thread has at most one, owned by one of
// its windows; it is shown only while its hide count is 0 (ShowCaret and HideCaret count).
// Nothing blinks here: the state is what the tests and the text print read.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

// Makes the calling thread's caret for the window (hidden), replacing the one it had; false when
// it is no window of the calling thread.
bool CreateCaret(WindowHandle window, int32_t width, int32_t height);
// Destroys the calling thread's caret; false when it has none.
bool DestroyCaret();
// Show and hide the caret of the window (none: of the calling thread's caret owner); false when
// the caret is not that window's.
bool ShowCaret(WindowHandle window);
bool HideCaret(WindowHandle window);

// The window that owns the calling thread's caret, none when it has no caret.
WindowHandle GetCaretWindow();
// Whether the calling thread's caret exists and is shown.
bool IsCaretShown();

}  // namespace platform
