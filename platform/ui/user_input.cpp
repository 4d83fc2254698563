/*
 * Turns mouse and keyboard actions into posted messages, and pumps the calling thread's queue so
 * they take effect. Nothing posted acts until PumpPendingMessages or a modal loop takes it.
 * PressKey and TypeText first give the target the focus. TypeText decodes all of its text before
 * posting, so invalid UTF-8 posts nothing.
 */
#include "platform/ui/user_input.h"

#include <vector>

#include "platform/base/messages.h"
#include "platform/base/utf8.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// The lParam of a release: a repeat count of 1, plus the two top bits that mark a key going up
// from down.
constexpr intptr_t kKeyUpBits = static_cast<intptr_t>(0xC0000001u);

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>* codes) {
    for (size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const size_t length = GetUtf8SequenceLength(text, i, &code);
        // A length of 0 marks an invalid sequence; codes may already hold the earlier characters,
        // so the caller drops them.
        if (length == 0) {
            return false;
        }
        codes->push_back(code);
        i += length;
    }
    return true;
}

intptr_t PointParam(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                                 ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}

void PostKey(WindowHandle window, uint32_t key, bool down) {
    // A key down carries lParam 1, a single repeat.
    PostMessage(window, down ? WM_KEYDOWN : WM_KEYUP, key, down ? 1 : kKeyUpBits);
}

}  // namespace

bool ClickWindow(WindowHandle window, int32_t x, int32_t y) {
    const intptr_t point = PointParam(x, y);
    // The && stops on the first failed post, so no button-up follows a button-down that could not
    // be posted.
    return PostMessage(window, WM_LBUTTONDOWN, 0, point) &&
           PostMessage(window, WM_LBUTTONUP, 0, point);
}

bool DoubleClickWindow(WindowHandle window, int32_t x, int32_t y) {
    const intptr_t point = PointParam(x, y);
    return ClickWindow(window, x, y) && PostMessage(window, WM_LBUTTONDBLCLK, 0, point) &&
           PostMessage(window, WM_LBUTTONUP, 0, point);
}

bool PressKey(WindowHandle window, uint32_t virtualKey, uint32_t modifiers) {
    if (!IsWindow(window)) {
        return false;
    }
    SetFocus(window);
    // The modifiers nest around the key: Shift down, Control down, key down and up, then Control
    // up and Shift up.
    if (modifiers & kWithShift) {
        PostKey(window, VK_SHIFT, true);
    }
    if (modifiers & kWithControl) {
        PostKey(window, VK_CONTROL, true);
    }
    PostKey(window, virtualKey, true);
    PostKey(window, virtualKey, false);
    if (modifiers & kWithControl) {
        PostKey(window, VK_CONTROL, false);
    }
    if (modifiers & kWithShift) {
        PostKey(window, VK_SHIFT, false);
    }
    return true;
}

bool TypeText(WindowHandle window, const std::string& text) {
    std::vector<uint32_t> codes;
    if (!IsWindow(window) || !DecodeUtf8(text, &codes)) {
        return false;
    }
    SetFocus(window);
    for (uint32_t code : codes) {
        PostMessage(window, WM_CHAR, code, 1);
    }
    return true;
}

int PumpPendingMessages(WindowHandle dialog) {
    int handled = 0;
    MessageC message;
    while (PeekMessage(&message, true)) {
        // The quit request is posted again so that an outer loop still sees it; it ends the pump
        // and is not counted.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // With no dialog, every message is translated and dispatched; a message IsDialogMessage
        // takes is still counted.
        if (dialog == nullptr || !IsDialogMessage(dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
        ++handled;
    }
    return handled;
}

}  // namespace platform
