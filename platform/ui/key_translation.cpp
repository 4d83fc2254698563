#include "platform/ui/key_translation.h"

#include "platform/base/key_state.h"
#include "platform/base/message_queue.h"
#include "platform/ui/virtual_keys.h"

namespace platform {

namespace {

// The character a key makes; 0 for a key that makes none. Ctrl with a letter makes the
// control character of that letter (Ctrl+C: 3), with any other key nothing.
uint32_t CharacterOf(uint32_t key, bool shift, bool control) {
    if (key >= 'A' && key <= 'Z') {
        return control ? key - 'A' + 1 : shift ? key : key + ('a' - 'A');
    }
    if (control) {
        return 0;
    }
    if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_BACK || key == VK_TAB ||
        key == VK_RETURN || key == VK_ESCAPE) {
        return key;
    }
    return 0;
}

}  // namespace

bool TranslateMessage(const MessageC& message) {
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    const uint32_t character = CharacterOf(static_cast<uint32_t>(message.wParam),
                                           GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
    if (character == 0) {
        return false;
    }
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue && queue->PostFirst(
                        MessageC{message.window, WM_CHAR, character, message.lParam, message.time});
}

}  // namespace platform
