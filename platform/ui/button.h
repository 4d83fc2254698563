// The "Button" control: push buttons (plain and default), check boxes (two- and three-state,
// automatic or left to the parent), radio buttons and group boxes. A click (the left mouse
// button pressed and released on it, the space bar while it has the focus, or BM_CLICK) of an
// enabled button changes an automatic button's check and tells the parent with BN_CLICKED.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

intptr_t ButtonProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Styles: the kind in the low four bits, and BS_NOTIFY for the focus notifications.
constexpr uint32_t BS_PUSHBUTTON = 0x0000;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr uint32_t BS_CHECKBOX = 0x0002;
constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr uint32_t BS_RADIOBUTTON = 0x0004;
constexpr uint32_t BS_3STATE = 0x0005;
constexpr uint32_t BS_AUTO3STATE = 0x0006;
constexpr uint32_t BS_GROUPBOX = 0x0007;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr uint32_t BS_TYPEMASK = 0x000F;
constexpr uint32_t BS_NOTIFY = 0x4000;

// BM_GETCHECK gives the check; BM_SETCHECK (wParam: the check) sets it on a check box or radio
// button; BM_GETSTATE gives the check with BST_PUSHED and BST_FOCUS; BM_SETSTATE (wParam: pushed
// or not); BM_SETSTYLE (wParam: the new kind and notify bits); BM_CLICK clicks it.
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BM_GETSTATE = 0x00F2;
constexpr uint32_t BM_SETSTATE = 0x00F3;
constexpr uint32_t BM_SETSTYLE = 0x00F4;
constexpr uint32_t BM_CLICK = 0x00F5;

constexpr uint32_t BST_UNCHECKED = 0x0000;
constexpr uint32_t BST_CHECKED = 0x0001;
constexpr uint32_t BST_INDETERMINATE = 0x0002;
constexpr uint32_t BST_PUSHED = 0x0004;
constexpr uint32_t BST_FOCUS = 0x0008;

// Notifications (WM_COMMAND codes); the focus ones only with BS_NOTIFY.
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t BN_SETFOCUS = 6;
constexpr uint32_t BN_KILLFOCUS = 7;

}  // namespace platform
