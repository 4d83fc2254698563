/*
 * Each function works on the chain of the calling thread's queue, which ForCurrentThread creates
 * on first use. When no queue can be made, setting a hook gives 0, unhooking gives false and
 * calling the next hook gives 0.
 */
#include "platform/base/keyboard_hooks.h"

#include "platform/base/message_queue.h"

namespace platform {

HookHandle SetKeyboardHook(KeyboardHookProc proc) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue ? queue->GetKeyboardHooks().Add(proc) : 0;
}

bool UnhookKeyboardHook(HookHandle hook) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue && queue->GetKeyboardHooks().Remove(hook);
}

intptr_t CallNextKeyboardHook(HookHandle hook, int code, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue ? queue->GetKeyboardHooks().CallAfter(hook, code, message, wParam, lParam) : 0;
}

}  // namespace platform
