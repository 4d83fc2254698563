// What a person does with the mouse and the keyboard, as the messages that the input makes:
// each is posted to the window's thread and takes effect when that thread's loop takes it (a
// modal loop, or the test's own pumping), keys passing the thread's keyboard hooks first. The
// UI agents act through these.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace platform {

// Modifier keys held down around a key press.
constexpr uint32_t kWithShift = 1;
constexpr uint32_t kWithControl = 2;

// A left click on the window at a point of its client area (its top-left corner when none is
// given): WM_LBUTTONDOWN, then WM_LBUTTONUP, lParam the point (x low, y high 16 bits). A double
// click adds WM_LBUTTONDBLCLK and another WM_LBUTTONUP. False when it is no window.
bool ClickWindow(WindowHandle window, int32_t x = 0, int32_t y = 0);
bool DoubleClickWindow(WindowHandle window, int32_t x = 0, int32_t y = 0);

// A key pressed and released on the window: it takes the focus (when it is the calling
// thread's), then gets WM_KEYDOWN and WM_KEYUP, inside the down and up of the modifiers asked
// for. False when it is no window.
bool PressKey(WindowHandle window, uint32_t virtualKey, uint32_t modifiers = 0);

// Typing a text into the window: it takes the focus (when it is the calling thread's), then gets
// one WM_CHAR per character (UTF-8 in, code points out). False when it is no window or the text is
// no valid UTF-8.
bool TypeText(WindowHandle window, const std::string& text);

// Pumps the calling thread's messages until none is left: each goes to IsDialogMessage of the
// dialog when one is given (as a modeless dialog's loop does), else is translated and
// dispatched. A quit request stops it (posted again). Gives how many were handled.
int PumpPendingMessages(WindowHandle dialog = nullptr);

}  // namespace platform
