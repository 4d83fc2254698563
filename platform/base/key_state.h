// Which keys are held down: a key goes down and up as its WM_KEYDOWN and WM_KEYUP (or the
// WM_SYS forms) are taken from a thread's queue, the way the keyboard's own messages arrive.
#pragma once

#include <cstdint>

namespace platform {

// The high bit (0x8000) set while the key is down; 0 otherwise or for a code past 255.
int16_t GetAsyncKeyState(uint32_t virtualKey);
// The same for the calling thread's input, which is the one keyboard's.
int16_t GetKeyState(uint32_t virtualKey);

// Notes a key message taken from a queue; other messages change nothing.
void UpdateKeyState(uint32_t message, uintptr_t wParam);

}  // namespace platform
