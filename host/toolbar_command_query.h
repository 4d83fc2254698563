// Finding the control of the host's toolbar that is bound to a command, for a program that
// shows the toolbar and presses its commands as a person would: it sends WM_FM_FIND_COMMAND to
// a toolbar window and clicks the button (or drops the menu and chooses the entry) it answers.
#pragma once

#include <cstdint>

#include "platform/base/message.h"

namespace host {

// Where a command's control sits on a toolbar.
struct ToolbarCommandPlaceC {
    int id = 0;      // the button's or the menu entry's control id
    int menuId = 0;  // the menu button's id for a menu entry, else 0
};

// Sent to a toolbar window: wParam the command's id (exact, case-sensitive) as a const char*;
// lParam a ToolbarCommandPlaceC* that receives the first control bound to it, buttons before
// the entries of their menu. 1 when one was found; 0 when none (a toolbar that is not the
// host's answers 0 too).
inline constexpr uint32_t WM_FM_FIND_COMMAND = platform::WM_APP + 0x0F31;

}  // namespace host
