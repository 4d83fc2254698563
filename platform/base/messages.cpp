/*
 * Turns the calls of messages.h into calls on a MessageQueueC: the calling thread's, a thread's by
 * id, or a window's as given by the window dispatcher. Posting appends to that queue. Sending
 * calls the window procedure directly on the owner thread and otherwise goes through
 * MessageQueueC::Send. Taking loops on Retrieve and waits on the queue as a waitable. Dispatching
 * routes timer messages to their procedure and all others to the dispatcher. A missing queue or
 * dispatcher makes each function give its failure value instead.
 */
#include "platform/base/messages.h"

#include "platform/base/message_queue.h"
#include "platform/base/thread_info.h"
#include "platform/base/timers.h"
#include "platform/base/wait.h"
#include "platform/base/window_dispatcher.h"

namespace platform {

namespace {

// Also null when no window dispatcher is installed, so posting or sending to a window then fails
// as it does for an ended thread.
std::shared_ptr<MessageQueueC> QueueOfWindow(WindowHandle window) {
    WindowDispatcherI* dispatcher = GetWindowDispatcher();
    return dispatcher != nullptr ? dispatcher->GetWindowQueue(window) : nullptr;
}

}  // namespace

bool PostThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForThread(threadId);
    return queue && queue->Post(MessageC{nullptr, message, wParam, lParam, GetTickCount()});
}

bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<MessageQueueC> queue =
        window != nullptr ? QueueOfWindow(window) : MessageQueueC::ForCurrentThread();
    return queue && queue->Post(MessageC{window, message, wParam, lParam, GetTickCount()});
}

intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<MessageQueueC> queue = QueueOfWindow(window);
    if (!queue) {
        return 0;
    }
    // On the owner thread the procedure runs at once; Send is only for threads other than the
    // owner, which wait for the owner to take the message.
    if (queue->GetThreadId() == GetCurrentThreadId()) {
        return GetWindowDispatcher()->CallWindowProcedure(window, message, wParam, lParam);
    }
    // A queue that is closed before the owner handled the message gives no value, reported as 0.
    return queue->Send(window, message, wParam, lParam).value_or(0);
}

bool GetMessage(MessageC* message) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    if (!queue) {
        *message = MessageC{nullptr, WM_QUIT, 0, 0, GetTickCount()};
        return false;
    }
    // The queue's signal only says that something can be taken, and the wait takes nothing; when
    // Retrieve then finds nothing to give, the loop waits again.
    while (!queue->Retrieve(message, true)) {
        if (!WaitForObject(*queue, kInfinite)) {
            *message = MessageC{nullptr, WM_QUIT, 0, 0, GetTickCount()};
            return false;
        }
    }
    // The quit request is taken like any message and filled into `message`, but it ends the
    // caller's loop.
    return message->message != WM_QUIT;
}

bool PeekMessage(MessageC* message, bool remove) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue && queue->Retrieve(message, remove);
}

intptr_t DispatchMessage(const MessageC& message) {
    if (message.message == WM_TIMER) {
        std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
        TimerProc proc = nullptr;
        // A timer killed after its message was taken fires no more.
        if (!queue || !queue->FindTimerProc(message.window, message.wParam, &proc)) {
            return 0;
        }
        // A timer without a procedure of its own falls through and reaches the window procedure as
        // a WM_TIMER message.
        if (proc != nullptr) {
            proc(message.window, WM_TIMER, message.wParam, GetTickCount());
            return 0;
        }
    }
    if (message.window == nullptr) {
        return 0;
    }
    WindowDispatcherI* dispatcher = GetWindowDispatcher();
    return dispatcher != nullptr ? dispatcher->CallWindowProcedure(message.window, message.message,
                                                                   message.wParam, message.lParam)
                                 : 0;
}

bool WaitHandlingSentMessages(WaitableI& object) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue ? queue->WaitHandlingSent(object) : WaitForObject(object, kInfinite);
}

void PostQuitMessage(int exitCode) {
    if (std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread()) {
        queue->PostQuit(exitCode);
    }
}

PumpResult DispatchNextMessage() {
    MessageC message;
    if (!PeekMessage(&message, true)) {
        return PumpResult::kNone;
    }
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return PumpResult::kQuit;
    }
    DispatchMessage(message);
    return PumpResult::kDispatched;
}

int MsgWaitForObjects(const std::vector<WaitableI*>& objects, uint32_t timeoutMs) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    if (!queue) {
        return kWaitFailed;
    }
    std::vector<WaitableI*> all(objects);
    // The queue goes after all the objects, so its index equals objects.size(): with two objects,
    // result 2 means that a message waits.
    all.push_back(queue.get());
    return WaitForObjects(all, timeoutMs);
}

}  // namespace platform
