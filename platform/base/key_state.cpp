/*
 * Holds one process-wide table of 256 atomic down flags. Only UpdateKeyState writes it, from key
 * messages taken off the queues, and both queries read it alike.
 */
#include "platform/base/key_state.h"

#include <array>
#include <atomic>

#include "platform/base/message.h"

namespace platform {

namespace {

constexpr uint32_t kKeyCount = 256;
constexpr auto kDownBit = static_cast<int16_t>(0x8000);

std::array<std::atomic<bool>, kKeyCount>& Keys() {
    // The table is never freed, so threads that are still running during exit can use it.
    static auto* keys = new std::array<std::atomic<bool>, kKeyCount>{};
    return *keys;
}

}  // namespace

int16_t GetAsyncKeyState(uint32_t virtualKey) {
    return virtualKey < kKeyCount && Keys()[virtualKey].load() ? kDownBit : 0;
}

int16_t GetKeyState(uint32_t virtualKey) {
    return GetAsyncKeyState(virtualKey);
}

void UpdateKeyState(uint32_t message, uintptr_t wParam) {
    // Up messages store false and down messages store true; WM_CHAR and every other message leave
    // the table as it was.
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if ((down || message == WM_KEYUP || message == WM_SYSKEYUP) && wParam < kKeyCount) {
        Keys()[wParam].store(down);
    }
}

}  // namespace platform
