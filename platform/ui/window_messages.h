// Window messages and window styles that the window tree itself gives meaning.
#pragma once

#include <cstdint>

#include "platform/base/message.h"

namespace platform {

// lParam: the WindowParamsC the window is made from. A procedure that gives -1 refuses the
// window, and CreateWindow gives none.
constexpr uint32_t WM_CREATE = 0x0001;
// The window is being destroyed; its children still exist.
constexpr uint32_t WM_DESTROY = 0x0002;
// The window's size changed; lParam: the width in the low 16 bits, the height in the next 16.
constexpr uint32_t WM_SIZE = 0x0005;
// lParam: the new text as a NUL-terminated UTF-8 string; the default procedure keeps it.
constexpr uint32_t WM_SETTEXT = 0x000C;
// lParam: a std::string* that receives the text; gives its length in bytes.
constexpr uint32_t WM_GETTEXT = 0x000D;
// The last message of a window; its children are gone already.
constexpr uint32_t WM_NCDESTROY = 0x0082;

// A notification of a child control to its parent (and a menu or accelerator command). wParam:
// the control's id in the low 16 bits and the notification code in the high 16 bits (0 for a
// menu, 1 for an accelerator); lParam: the control's window (none for a menu or accelerator).
constexpr uint32_t WM_COMMAND = 0x0111;
// A notification with a record. wParam: the control's id; lParam: a NotifyHeaderC* (the start of
// the notification's own record). The result is the notification's answer.
constexpr uint32_t WM_NOTIFY = 0x004E;

struct NotifyHeaderC {
    WindowHandle windowFrom = nullptr;
    uintptr_t idFrom = 0;
    uint32_t code = 0;  // a negative number of the control's range, as an unsigned value
};

inline uintptr_t MakeCommandWParam(uint32_t id, uint32_t code) {
    return static_cast<uintptr_t>((id & 0xFFFFu) | ((code & 0xFFFFu) << 16));
}
inline uint32_t CommandId(uintptr_t wParam) {
    return static_cast<uint32_t>(wParam & 0xFFFFu);
}
inline uint32_t CommandCode(uintptr_t wParam) {
    return static_cast<uint32_t>((wParam >> 16) & 0xFFFFu);
}

// Asks a window for the lines that describe its own state in a text print of the window tree
// (window_print.h). wParam: the indent (a text of blanks) as a const std::string*; lParam: a
// std::string* that each line is appended to, each line starting with the indent and ending in
// "\n". A procedure that has no state of its own passes it to DefWindowProc, which adds nothing.
constexpr uint32_t WM_FM_DESCRIBE = 0x03F0;

constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;

}  // namespace platform
