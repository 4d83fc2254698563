/*
 * Routes timer calls to the message queue that keeps them: the calling thread's queue for thread
 * timers, or the queue of the window's owning thread, found through the registered dispatcher.
 */
#include "platform/base/timers.h"

#include <atomic>

#include "platform/base/message_queue.h"
#include "platform/base/window_dispatcher.h"

namespace platform {

namespace {

std::atomic<uintptr_t> g_lastThreadTimer{0};

// The queue that keeps the timers of the window, or the calling thread's without a window.
std::shared_ptr<MessageQueueC> TimerQueue(WindowHandle window) {
    if (window == nullptr) {
        return MessageQueueC::ForCurrentThread();
    }
    WindowDispatcherI* dispatcher = GetWindowDispatcher();
    return dispatcher != nullptr ? dispatcher->GetWindowQueue(window) : nullptr;
}

}  // namespace

uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs, TimerProc proc) {
    if (window == nullptr) {
        // Thread timers take the next value of one process-wide atomic counter, so two threads
        // never get the same id, and the caller's id is ignored.
        id = ++g_lastThreadTimer;
    }
    std::shared_ptr<MessageQueueC> queue = TimerQueue(window);
    // An id of 0, a window without a queue, or a refusal by the queue all give 0.
    if (id == 0 || !queue || !queue->SetTimer(window, id, intervalMs, proc)) {
        return 0;
    }
    return id;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
    std::shared_ptr<MessageQueueC> queue = TimerQueue(window);
    return queue && queue->KillTimer(window, id);
}

void KillWindowTimers(WindowHandle window) {
    if (std::shared_ptr<MessageQueueC> queue = TimerQueue(window)) {
        queue->KillWindowTimers(window);
    }
}

}  // namespace platform
