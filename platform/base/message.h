// A message of a thread's queue, and the message numbers that the queue itself gives meaning.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

struct MessageC {
    WindowHandle window = nullptr;  // none for a thread message
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;  // GetTickCount when the message was posted or made
};

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_QUIT = 0x0012;  // wParam: the exit code given to PostQuitMessage
// Key messages: wParam the virtual key (WM_CHAR: the character), lParam the key data (repeat
// count in bits 0-15, scan code, bit 29 Alt down, bit 30 previous state, bit 31 key going up).
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_TIMER = 0x0113;  // wParam: the timer id
constexpr uint32_t WM_USER = 0x0400;   // first number free for a window class's own messages
constexpr uint32_t WM_APP = 0x8000;    // first number free for an application's own messages

inline bool IsKeyMessage(uint32_t message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
           message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

}  // namespace platform
