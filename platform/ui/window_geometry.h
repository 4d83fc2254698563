// Where windows are: a window's rectangle is kept relative to its parent's client area (the
// screen for a top-level window); its client area is that rectangle less the frame, caption
// and edges that its styles give it (system_metrics.h). Screen and client coordinates convert
// through the chain of parents. Siblings are kept in Z order, the first on top, topmost
// top-level windows before the others. Show states: normal, minimised, maximised (to the work
// area) and restored.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"
#include "platform/ui/geometry.h"
#include "platform/ui/window.h"

namespace platform {

// The client area in its own coordinates ({0, 0, width, height}); empty when it is no window.
RectC GetClientRect(WindowHandle window);
// The window's rectangle in screen coordinates; empty when it is no window.
RectC GetWindowScreenRect(WindowHandle window);
// The window rectangle that a client rectangle needs with these styles.
RectC AdjustWindowRectEx(const RectC& client, uint32_t style, uint32_t exStyle);

// Client coordinates of the window to screen coordinates and back; false when it is no window.
bool ClientToScreen(WindowHandle window, PointC* point);
bool ScreenToClient(WindowHandle window, PointC* point);
// Converts a rectangle from the client coordinates of `from` to those of `to` (none: the
// screen); false when either is given but is no window.
bool MapWindowRect(WindowHandle from, WindowHandle to, RectC* rect);

// Places the window after `insertAfter` among its siblings, or at a place that one of these
// names; moves and sizes it, shows or hides it, as the flags ask. A size change sends WM_SIZE,
// a top-level window's size being kept within its tracking sizes (WM_GETMINMAXINFO); a
// topmost window gets WS_EX_TOPMOST. False when it is no window or `insertAfter` is no sibling.
inline const auto HWND_TOP = reinterpret_cast<WindowHandle>(0);
inline const auto HWND_BOTTOM = reinterpret_cast<WindowHandle>(1);
inline const auto HWND_TOPMOST = reinterpret_cast<WindowHandle>(-1);
inline const auto HWND_NOTOPMOST = reinterpret_cast<WindowHandle>(-2);
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOREDRAW = 0x0008;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_FRAMECHANGED = 0x0020;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr uint32_t SWP_HIDEWINDOW = 0x0080;
constexpr uint32_t SWP_NOOWNERZORDER = 0x0200;
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                  int32_t width, int32_t height, uint32_t flags);
// Puts the window on top of its siblings (below the topmost ones unless it is one).
bool BringWindowToTop(WindowHandle window);

// WM_GETMINMAXINFO: lParam a MinMaxInfoC* filled with the platform's values, which the window
// may change.
struct MinMaxInfoC {
    PointC maxSize;
    PointC maxPosition;
    PointC minTrackSize;
    PointC maxTrackSize;
};
// The window's answer to WM_GETMINMAXINFO.
MinMaxInfoC GetMinMaxInfo(WindowHandle window);

// Show commands, and the WM_SIZE kinds they give.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
// Shows the window in the state asked for: minimising keeps the normal place to restore it to,
// maximising fills the work area (a top-level window) or the parent's client area; the
// commands that activate make it the active window. Gives whether it was visible before.
bool ShowWindow(WindowHandle window, int command);
bool IsIconic(WindowHandle window);
bool IsZoomed(WindowHandle window);

// Whether `window` is `parent`'s child or a descendant of one.
bool IsChild(WindowHandle parent, WindowHandle window);

}  // namespace platform
