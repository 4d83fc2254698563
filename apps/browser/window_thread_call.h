// Runs work on a browser window's thread from the program's thread: a hidden window of that
// thread, owned by the frame (it goes with it), runs each call inside its procedure while the
// caller waits, as a message sent to it.
#pragma once

#include <functional>

#include "platform/base/window_handle.h"

namespace apps {

class WindowThreadCallC {
public:
    // On the window's thread. None when its window cannot be made.
    static platform::WindowHandle Create(platform::WindowHandle frame);

    // From another thread: runs `work` on the thread of `window` (made by Create) and waits
    // for it. False when the window is gone.
    static bool Run(platform::WindowHandle window, const std::function<void()>& work);
};

}  // namespace apps
