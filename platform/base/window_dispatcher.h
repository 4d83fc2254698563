// The link from the message queue to the windows. The user-interface service registers its
// dispatcher when it makes its first window, so that the queue can route window messages to the
// owner's thread and call window procedures without depending on that service.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/window_handle.h"

namespace platform {

class MessageQueueC;

class WindowDispatcherI {
public:
    virtual ~WindowDispatcherI() = default;

    // The queue of the thread that owns the window; none when it is no window.
    virtual std::shared_ptr<MessageQueueC> GetWindowQueue(WindowHandle window) = 0;

    // Calls the window's procedure on the calling thread, which is the owner's; 0 when it is
    // no window.
    virtual intptr_t CallWindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam,
                                         intptr_t lParam) = 0;

    // Destroys the windows of the calling thread, which is ending.
    virtual void DestroyThreadWindows() = 0;
};

// Registers the dispatcher for the rest of the process (it is never unregistered).
void SetWindowDispatcher(WindowDispatcherI* dispatcher);

// The dispatcher; none while no window service is in use.
WindowDispatcherI* GetWindowDispatcher();

}  // namespace platform
