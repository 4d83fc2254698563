// The up-down control ("msctls_updown32"): a position in a range, shown in its buddy window (an
// edit) with UDS_SETBUDDYINT. A step (a click on an arrow or an arrow key) first asks the parent
// (UDN_DELTAPOS with an NmUpDownC, which the parent may refuse or change), then moves the
// position within the range (round with UDS_WRAP), shows it in the buddy and tells the parent
// with WM_VSCROLL (WM_HSCROLL with UDS_HORZ). The up arrow moves towards the upper end.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace platform {

constexpr uint32_t UDS_WRAP = 0x0001;
constexpr uint32_t UDS_SETBUDDYINT = 0x0002;
constexpr uint32_t UDS_ALIGNRIGHT = 0x0004;
constexpr uint32_t UDS_ALIGNLEFT = 0x0008;
constexpr uint32_t UDS_AUTOBUDDY = 0x0010;
constexpr uint32_t UDS_ARROWKEYS = 0x0020;
constexpr uint32_t UDS_HORZ = 0x0040;
constexpr uint32_t UDS_NOTHOUSANDS = 0x0080;
constexpr uint32_t UDS_HOTTRACK = 0x0100;

// lParam: the upper end in the low 16 bits, the lower end in the high 16 (each signed).
constexpr uint32_t UDM_SETRANGE = 0x0465;
// Gives the range in the same form.
constexpr uint32_t UDM_GETRANGE = 0x0466;
// lParam: the position (16 bits, signed), brought into the range. Gives the one before.
constexpr uint32_t UDM_SETPOS = 0x0467;
// Gives the position in the low 16 bits; the high 16 are nonzero when the buddy's text is no
// number of the range (the position then stays).
constexpr uint32_t UDM_GETPOS = 0x0468;
// wParam: the buddy window. Gives the one before.
constexpr uint32_t UDM_SETBUDDY = 0x0469;
constexpr uint32_t UDM_GETBUDDY = 0x046A;
// wParam: 10 or 16, how the buddy shows the position. Gives the base before, 0 for another.
constexpr uint32_t UDM_SETBASE = 0x046D;
constexpr uint32_t UDM_GETBASE = 0x046E;
// wParam: the lower end; lParam: the upper end.
constexpr uint32_t UDM_SETRANGE32 = 0x046F;
// wParam, lParam: int32_t* for the lower and the upper end.
constexpr uint32_t UDM_GETRANGE32 = 0x0470;
// lParam: the position. Gives the one before.
constexpr uint32_t UDM_SETPOS32 = 0x0471;
// lParam: a bool* (or none) set when the buddy's text is no number of the range.
constexpr uint32_t UDM_GETPOS32 = 0x0472;

// Notification code (WM_NOTIFY, an NmUpDownC), as an unsigned value. A nonzero answer refuses the
// step; the parent may change `delta`.
constexpr uint32_t UDN_DELTAPOS = static_cast<uint32_t>(-722);

struct NmUpDownC {
    NotifyHeaderC header;
    int32_t pos = 0;
    int32_t delta = 0;
};

intptr_t UpDownProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// An up-down control's messages as calls.
class SpinButtonCtrlC {
public:
    explicit SpinButtonCtrlC(WindowHandle window = nullptr) : window_(window) {}
    WindowHandle GetWindow() const { return window_; }

    void SetRange32(int32_t lower, int32_t upper);
    void GetRange32(int32_t* lower, int32_t* upper) const;
    int32_t SetPos32(int32_t pos);
    int32_t GetPos32(bool* error = nullptr) const;
    WindowHandle SetBuddy(WindowHandle buddy);
    WindowHandle GetBuddy() const;

private:
    WindowHandle window_;
};

}  // namespace platform
