// Turning key presses into characters, as a thread's message loop does between taking a
// message and dispatching it.
#pragma once

#include "platform/base/message.h"

namespace platform {

// For a WM_KEYDOWN (taken from the calling thread's queue) of a key that makes a character
// (letters, digits, space, Backspace, Tab, Enter, Escape), posts the WM_CHAR of it to the same
// window, ahead of the messages waiting, so that it is taken next; letters are lower case
// unless Shift is down (GetKeyState); Ctrl with a letter makes its control character (Ctrl+C:
// 3) and with any other key none. Gives whether a character was
// posted.
bool TranslateMessage(const MessageC& message);

}  // namespace platform
