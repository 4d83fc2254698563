// The mouse cursor of each thread. There is no screen: the cursor is the state that a scoped
// wait cursor sets and restores.
#pragma once

#include <cstdint>

namespace platform {

struct CursorTag;
using CursorHandle = const CursorTag*;

// System cursor ids.
constexpr uint32_t IDC_ARROW = 32512;
constexpr uint32_t IDC_IBEAM = 32513;
constexpr uint32_t IDC_WAIT = 32514;
constexpr uint32_t IDC_CROSS = 32515;
constexpr uint32_t IDC_HAND = 32649;
constexpr uint32_t IDC_APPSTARTING = 32650;

// The system cursor of that id; none for an unknown id. The same id always gives the same handle.
CursorHandle LoadSystemCursor(uint32_t id);

// Makes the cursor the calling thread's current cursor (none hides it) and gives the one before.
CursorHandle SetCursor(CursorHandle cursor);

// The calling thread's current cursor; the arrow until the thread sets another.
CursorHandle GetCursor();

}  // namespace platform
