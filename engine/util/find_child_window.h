// Searching the window tree below a window.
#pragma once

#include "platform/base/window_handle.h"

namespace engine {

// The first window below `parent`, down to `depth` levels (1: its direct children only), whose
// class and title match (each without regard to case; a null class or title matches any). The
// direct children are tried first, then the tree below each child in turn. None without a
// parent or when nothing matches.
platform::WindowHandle FindChildWindow(platform::WindowHandle parent, const char* className,
                                       const char* title, int depth);

}  // namespace engine
