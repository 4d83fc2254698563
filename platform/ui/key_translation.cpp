#include "platform/ui/key_translation.h"

#include "platform/base/key_state.h"
#include "platform/base/message_queue.h"
#include "platform/ui/virtual_keys.h"

namespace platform {

namespace {

// The character a key makes; 0 for a key that makes none.
uint32_t CharacterOf(uint32_t key, bool shift) {
    if (key >= 'A' && key <= 'Z') {
        return shift ? key : key + ('a' - 'A');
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
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const uint32_t character = CharacterOf(static_cast<uint32_t>(message.wParam), shift);
    if (character == 0 || GetKeyState(VK_CONTROL) < 0) {
        return false;
    }
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    return queue && queue->PostFirst(
                        MessageC{message.window, WM_CHAR, character, message.lParam, message.time});
}

}  // namespace platform
