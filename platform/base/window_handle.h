// The handle of a window. Windows live in the user-interface service (platform/ui); the message
// queue only carries their handles. A null handle is no window.
#pragma once

namespace platform {

struct WindowTag;
using WindowHandle = WindowTag*;

}  // namespace platform
