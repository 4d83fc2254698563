// The "Static" control: a text or a frame that a person cannot change. With SS_NOTIFY a click
// on it is told to the parent. It keeps the image (icon or bitmap) that it is given.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

intptr_t StaticProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Styles: the kind in the low five bits, then the flags.
constexpr uint32_t SS_LEFT = 0x0000;
constexpr uint32_t SS_CENTER = 0x0001;
constexpr uint32_t SS_RIGHT = 0x0002;
constexpr uint32_t SS_ICON = 0x0003;
constexpr uint32_t SS_BLACKRECT = 0x0004;
constexpr uint32_t SS_GRAYRECT = 0x0005;
constexpr uint32_t SS_WHITERECT = 0x0006;
constexpr uint32_t SS_BLACKFRAME = 0x0007;
constexpr uint32_t SS_SIMPLE = 0x000B;
constexpr uint32_t SS_LEFTNOWORDWRAP = 0x000C;
constexpr uint32_t SS_BITMAP = 0x000E;
constexpr uint32_t SS_ETCHEDHORZ = 0x0010;
constexpr uint32_t SS_TYPEMASK = 0x001F;
constexpr uint32_t SS_NOPREFIX = 0x0080;
constexpr uint32_t SS_NOTIFY = 0x0100;
constexpr uint32_t SS_CENTERIMAGE = 0x0200;
constexpr uint32_t SS_SUNKEN = 0x1000;

// STM_SETIMAGE (wParam: the image type, lParam: the image) gives the image it had;
// STM_GETIMAGE (wParam: the image type) gives the image of that type.
constexpr uint32_t STM_SETIMAGE = 0x0172;
constexpr uint32_t STM_GETIMAGE = 0x0173;

// Notifications (WM_COMMAND codes), only with SS_NOTIFY.
constexpr uint32_t STN_CLICKED = 0;
constexpr uint32_t STN_DBLCLK = 1;

}  // namespace platform
