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

// General window messages; their parameters are those of the original window system. The
// messages of one control class stand in that control's header.
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_SETTINGCHANGE = 0x001A;  // a system setting changed
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_SETFONT = 0x0030;
constexpr uint32_t WM_GETFONT = 0x0031;
constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_NOTIFYFORMAT = 0x0055;
constexpr uint32_t WM_CONTEXTMENU = 0x007B;
constexpr uint32_t WM_GETDLGCODE = 0x0087;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uint32_t WM_ENTERIDLE = 0x0121;
constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr uint32_t WM_CTLCOLORLISTBOX = 0x0134;
constexpr uint32_t WM_CTLCOLORBTN = 0x0135;
constexpr uint32_t WM_CTLCOLORDLG = 0x0136;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_CUT = 0x0300;
constexpr uint32_t WM_COPY = 0x0301;
constexpr uint32_t WM_PASTE = 0x0302;
constexpr uint32_t WM_CLEAR = 0x0303;

// Notification codes that every common control uses (WM_NOTIFY), as unsigned values.
constexpr uint32_t NM_CLICK = static_cast<uint32_t>(-2);
constexpr uint32_t NM_DBLCLK = static_cast<uint32_t>(-3);
constexpr uint32_t NM_RETURN = static_cast<uint32_t>(-4);
constexpr uint32_t NM_RCLICK = static_cast<uint32_t>(-5);
constexpr uint32_t NM_SETFOCUS = static_cast<uint32_t>(-7);
constexpr uint32_t NM_KILLFOCUS = static_cast<uint32_t>(-8);
constexpr uint32_t NM_CUSTOMDRAW = static_cast<uint32_t>(-12);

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

constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_MINIMIZE = 0x20000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000u;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000u;
constexpr uint32_t WS_MAXIMIZE = 0x01000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_DLGFRAME = 0x00400000u;
constexpr uint32_t WS_VSCROLL = 0x00200000u;
constexpr uint32_t WS_HSCROLL = 0x00100000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_THICKFRAME = 0x00040000u;
constexpr uint32_t WS_GROUP = 0x00020000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;
constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended window styles.
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001u;
constexpr uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004u;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010u;
constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020u;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
constexpr uint32_t WS_EX_WINDOWEDGE = 0x00000100u;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200u;
constexpr uint32_t WS_EX_CONTEXTHELP = 0x00000400u;
constexpr uint32_t WS_EX_CONTROLPARENT = 0x00010000u;
constexpr uint32_t WS_EX_STATICEDGE = 0x00020000u;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;
constexpr uint32_t WS_EX_LAYERED = 0x00080000u;

}  // namespace platform
