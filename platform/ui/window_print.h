// A window tree printed as text: one line per window (class, id, text, rectangle, style, the
// extended style when it has one, and state flags), followed by the lines the window's own
// procedure gives for its state (WM_FM_DESCRIBE), each child indented below its parent in the order
// of the children. Tests compare such prints where a whole layout is the point; the browser program
// prints them on request.
#pragma once

#include <string>

#include "platform/base/window_handle.h"

namespace platform {

// Empty when it is no window. Windows of other threads are asked on their own threads.
std::string PrintWindowTree(WindowHandle root);

}  // namespace platform
