#include "platform/ui/user_input.h"

#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr intptr_t kKeyUpBits = static_cast<intptr_t>(0xC0000001u);

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>* codes) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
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
    PostMessage(window, down ? WM_KEYDOWN : WM_KEYUP, key, down ? 1 : kKeyUpBits);
}

}  // namespace

bool ClickWindow(WindowHandle window, int32_t x, int32_t y) {
    const intptr_t point = PointParam(x, y);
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
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (dialog == nullptr || !IsDialogMessage(dialog, message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
        ++handled;
    }
    return handled;
}

}  // namespace platform
