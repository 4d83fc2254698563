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

constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;

}  // namespace platform
