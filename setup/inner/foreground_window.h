// The hidden window that a setup program makes first, so that it counts as a program with a
// window of its own while the programs it starts come to the front.
#pragma once

#include "platform/base/window_handle.h"

namespace setup {

inline constexpr char kForegroundWindowClass[] = "TervikTFClass";
inline constexpr char kForegroundWindowTitle[] = "Tervik Software";

// Registers the class (once per process) and makes an overlapped tool window of 1 by 1 at
// (-1000, -1000) owned by the calling thread, shown and hidden again at once. None when it could
// not be made.
platform::WindowHandle CreateForegroundWindow();

}  // namespace setup
