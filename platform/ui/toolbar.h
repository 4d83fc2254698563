// The toolbar control "ToolbarWindow32": buttons (command id, image index, text, style, state,
// width) laid out in one row from real text metrics, strings, normal and disabled image lists,
// button size and padding, extended styles, hot item and drop-down notifications, custom draw
// and a tooltip control with one tool per button.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/common_control_styles.h"
#include "platform/ui/custom_draw.h"
#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

namespace platform {

intptr_t ToolbarProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

constexpr char kToolbarClass[] = "ToolbarWindow32";

// Window styles of the toolbar.
constexpr uint32_t TBSTYLE_TOOLTIPS = 0x0100;
constexpr uint32_t TBSTYLE_WRAPABLE = 0x0200;
constexpr uint32_t TBSTYLE_FLAT = 0x0800;
constexpr uint32_t TBSTYLE_LIST = 0x1000;
constexpr uint32_t TBSTYLE_TRANSPARENT = 0x8000;

constexpr uint32_t TBSTYLE_EX_DRAWDDARROWS = 0x0001;
constexpr uint32_t TBSTYLE_EX_MIXEDBUTTONS = 0x0008;
constexpr uint32_t TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x0010;
constexpr uint32_t TBSTYLE_EX_DOUBLEBUFFER = 0x0080;

// Button styles.
constexpr uint8_t BTNS_BUTTON = 0x00;
constexpr uint8_t BTNS_SEP = 0x01;
constexpr uint8_t BTNS_CHECK = 0x02;
constexpr uint8_t BTNS_GROUP = 0x04;
constexpr uint8_t BTNS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK;
constexpr uint8_t BTNS_DROPDOWN = 0x08;
constexpr uint8_t BTNS_AUTOSIZE = 0x10;
constexpr uint8_t BTNS_NOPREFIX = 0x20;
constexpr uint8_t BTNS_SHOWTEXT = 0x40;
constexpr uint8_t BTNS_WHOLEDROPDOWN = 0x80;

// Button states.
constexpr uint8_t TBSTATE_CHECKED = 0x01;
constexpr uint8_t TBSTATE_PRESSED = 0x02;
constexpr uint8_t TBSTATE_ENABLED = 0x04;
constexpr uint8_t TBSTATE_HIDDEN = 0x08;
constexpr uint8_t TBSTATE_INDETERMINATE = 0x10;
constexpr uint8_t TBSTATE_WRAP = 0x20;

// The mouse has left the window (a general window message, not yet among window_messages.h's):
// the toolbar's hot item goes.
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;

// Image indexes that name no image of the list.
constexpr int32_t I_IMAGECALLBACK = -1;
constexpr int32_t I_IMAGENONE = -2;

// A button as inserted and read (TBBUTTON). `bitmap` is the image index, or for a separator its
// width (0: the default width); `string` the index of a text among the toolbar's strings, -1 for
// none.
struct TbButtonC {
    int32_t bitmap = 0;
    int32_t command = 0;
    uint8_t state = TBSTATE_ENABLED;
    uint8_t style = BTNS_BUTTON;
    uintptr_t data = 0;
    intptr_t string = -1;
};

constexpr uint32_t TBIF_IMAGE = 0x00000001;
constexpr uint32_t TBIF_TEXT = 0x00000002;
constexpr uint32_t TBIF_STATE = 0x00000004;
constexpr uint32_t TBIF_STYLE = 0x00000008;
constexpr uint32_t TBIF_LPARAM = 0x00000010;
constexpr uint32_t TBIF_COMMAND = 0x00000020;
constexpr uint32_t TBIF_SIZE = 0x00000040;
constexpr uint32_t TBIF_BYINDEX = 0x80000000;

// Button information (TBBUTTONINFO); `mask` names the members that are read or written. A width
// of 0 set through TBIF_SIZE lets the toolbar compute the width again.
struct TbButtonInfoC {
    uint32_t mask = 0;
    int32_t command = 0;
    int32_t image = 0;
    uint8_t state = 0;
    uint8_t style = 0;
    uint16_t cx = 0;
    uintptr_t param = 0;
    std::string text;
};

// Messages. Sizes packed into one parameter hold the width in the low 16 bits and the height in
// the next 16 (MakeSizeParam).
constexpr uint32_t TB_ENABLEBUTTON = 0x0401;          // id, enable -> bool
constexpr uint32_t TB_CHECKBUTTON = 0x0402;           // id, check -> bool
constexpr uint32_t TB_PRESSBUTTON = 0x0403;           // id, press -> bool
constexpr uint32_t TB_HIDEBUTTON = 0x0404;            // id, hide -> bool
constexpr uint32_t TB_ISBUTTONENABLED = 0x0409;       // id -> bool
constexpr uint32_t TB_ISBUTTONCHECKED = 0x040A;       // id -> bool
constexpr uint32_t TB_ISBUTTONPRESSED = 0x040B;       // id -> bool
constexpr uint32_t TB_ISBUTTONHIDDEN = 0x040C;        // id -> bool
constexpr uint32_t TB_SETSTATE = 0x0411;              // id, state -> bool
constexpr uint32_t TB_GETSTATE = 0x0412;              // id -> state, -1
constexpr uint32_t TB_DELETEBUTTON = 0x0416;          // index -> bool
constexpr uint32_t TB_GETBUTTON = 0x0417;             // index, TbButtonC* -> bool
constexpr uint32_t TB_BUTTONCOUNT = 0x0418;           // -> count
constexpr uint32_t TB_COMMANDTOINDEX = 0x0419;        // id -> index, -1
constexpr uint32_t TB_GETITEMRECT = 0x041D;           // index, RectC* -> bool
constexpr uint32_t TB_BUTTONSTRUCTSIZE = 0x041E;      // accepted, nothing to do
constexpr uint32_t TB_SETBUTTONSIZE = 0x041F;         // 0, size -> bool
constexpr uint32_t TB_SETBITMAPSIZE = 0x0420;         // 0, size -> bool
constexpr uint32_t TB_AUTOSIZE = 0x0421;              // fits the window to its buttons
constexpr uint32_t TB_GETTOOLTIPS = 0x0423;           // -> tooltip window
constexpr uint32_t TB_SETTOOLTIPS = 0x0424;           // tooltip window
constexpr uint32_t TB_SETPARENT = 0x0425;             // window -> the one before
constexpr uint32_t TB_SETIMAGELIST = 0x0430;          // 0, list -> the one before
constexpr uint32_t TB_GETIMAGELIST = 0x0431;          // -> list
constexpr uint32_t TB_GETRECT = 0x0433;               // id, RectC* -> bool
constexpr uint32_t TB_SETDISABLEDIMAGELIST = 0x0436;  // 0, list -> the one before
constexpr uint32_t TB_GETDISABLEDIMAGELIST = 0x0437;  // -> list
constexpr uint32_t TB_SETSTYLE = 0x0438;              // 0, style
constexpr uint32_t TB_GETSTYLE = 0x0439;              // -> style
constexpr uint32_t TB_GETBUTTONSIZE = 0x043A;         // -> size
constexpr uint32_t TB_SETBUTTONWIDTH = 0x043B;        // 0, min and max width -> bool
constexpr uint32_t TB_GETBUTTONINFO = 0x043F;         // id or index, TbButtonInfoC* -> index, -1
constexpr uint32_t TB_SETBUTTONINFO = 0x0440;         // id or index, TbButtonInfoC* -> bool
constexpr uint32_t TB_INSERTBUTTON = 0x0443;          // index, TbButtonC* -> bool
constexpr uint32_t TB_ADDBUTTONS = 0x0444;            // count, TbButtonC* -> bool
constexpr uint32_t TB_HITTEST = 0x0445;               // 0, PointC* -> index, negative for none
constexpr uint32_t TB_GETHOTITEM = 0x0447;            // -> index, -1
constexpr uint32_t TB_SETHOTITEM = 0x0448;            // index -> the one before
constexpr uint32_t TB_ADDSTRING = 0x044D;             // 0, one NUL-ended string -> its index, -1
constexpr uint32_t TB_GETMAXSIZE = 0x0453;            // 0, SizeC* -> bool
constexpr uint32_t TB_SETEXTENDEDSTYLE = 0x0454;      // 0, styles -> the ones before
constexpr uint32_t TB_GETEXTENDEDSTYLE = 0x0455;      // -> styles
constexpr uint32_t TB_GETPADDING = 0x0456;            // -> size
constexpr uint32_t TB_SETPADDING = 0x0457;            // 0, size -> the size before
constexpr uint32_t TB_GETITEMDROPDOWNRECT = 0x0467;   // index, RectC* -> bool

// Notifications (WM_NOTIFY to the parent).
constexpr uint32_t TBN_FIRST = static_cast<uint32_t>(-700);
constexpr uint32_t TBN_DROPDOWN = static_cast<uint32_t>(-710);
constexpr uint32_t TBN_HOTITEMCHANGE = static_cast<uint32_t>(-713);

// Answers to TBN_DROPDOWN.
constexpr intptr_t TBDDRET_DEFAULT = 0;
constexpr intptr_t TBDDRET_NODEFAULT = 1;
constexpr intptr_t TBDDRET_TREATPRESSED = 2;

// TBN_DROPDOWN: the button's id and its rectangle in the toolbar's client coordinates.
struct NmToolbarC {
    NotifyHeaderC hdr;
    int32_t item = 0;
    TbButtonC button;
    RectC buttonRect;
};

// Why the hot item changes.
constexpr uint32_t HICF_OTHER = 0x00;
constexpr uint32_t HICF_MOUSE = 0x01;
constexpr uint32_t HICF_ARROWKEYS = 0x02;
constexpr uint32_t HICF_ENTERING = 0x10;
constexpr uint32_t HICF_LEAVING = 0x20;

// TBN_HOTITEMCHANGE: the ids of the old and the new hot button (0 for none). A non-zero answer
// keeps the old one.
struct NmTbHotItemC {
    NotifyHeaderC hdr;
    int32_t idOld = 0;
    int32_t idNew = 0;
    uint32_t flags = 0;
};

// NM_CUSTOMDRAW of a toolbar.
struct NmTbCustomDrawC {
    NmCustomDrawC nmcd;
    ColorRef textColor = 0;
    ColorRef faceColor = 0;
};

inline intptr_t MakeSizeParam(int32_t cx, int32_t cy) {
    return static_cast<intptr_t>((static_cast<uint32_t>(cx) & 0xFFFFu) |
                                 ((static_cast<uint32_t>(cy) & 0xFFFFu) << 16));
}
inline SizeC SizeFromParam(intptr_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<int16_t>(bits & 0xFFFFu), static_cast<int16_t>((bits >> 16) & 0xFFFFu)};
}

}  // namespace platform
