// The tab control ("SysTabControl32"): tabs with a text, an image and a value each in one row
// along the top, one of them selected, and the display area below them where the pages' controls
// go. A click on a tab, or an arrow key, selects it and tells the parent (TCN_SELCHANGING, which
// the parent may refuse, then TCN_SELCHANGE); TCM_SETCURSEL selects without telling. A tab is as
// wide as its text in the dialog font's average character width plus its padding.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"

namespace platform {

constexpr uint32_t TCS_BOTTOM = 0x0002;
constexpr uint32_t TCS_MULTISELECT = 0x0004;
constexpr uint32_t TCS_FLATBUTTONS = 0x0008;
constexpr uint32_t TCS_HOTTRACK = 0x0040;
constexpr uint32_t TCS_BUTTONS = 0x0100;
constexpr uint32_t TCS_MULTILINE = 0x0200;
constexpr uint32_t TCS_FIXEDWIDTH = 0x0400;
constexpr uint32_t TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr uint32_t TCS_TOOLTIPS = 0x4000;
constexpr uint32_t TCS_FOCUSNEVER = 0x8000;

// TcItemC::mask: which fields count.
constexpr uint32_t TCIF_TEXT = 0x0001;
constexpr uint32_t TCIF_IMAGE = 0x0002;
constexpr uint32_t TCIF_PARAM = 0x0008;
constexpr uint32_t TCIF_STATE = 0x0010;

constexpr uint32_t TCIS_BUTTONPRESSED = 0x0001;
constexpr uint32_t TCIS_HIGHLIGHTED = 0x0002;

struct TcItemC {
    uint32_t mask = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    std::string text;  // in for setting, out for getting (TCIF_TEXT)
    int32_t image = -1;
    intptr_t lParam = 0;
};

struct TcHitTestInfoC {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t flags = 0;  // TCHT_NOWHERE or TCHT_ONITEM
};
constexpr uint32_t TCHT_NOWHERE = 0x0001;
constexpr uint32_t TCHT_ONITEM = 0x0006;

constexpr uint32_t TCM_GETIMAGELIST = 0x1302;
// lParam: the image list. Gives the one before.
constexpr uint32_t TCM_SETIMAGELIST = 0x1303;
constexpr uint32_t TCM_GETITEMCOUNT = 0x1304;
// wParam: the tab; lParam: a TcItemC* whose mask says what to read. Gives 1, or 0.
constexpr uint32_t TCM_GETITEM = 0x1305;
// wParam: the tab; lParam: a TcItemC* whose mask says what to change. Gives 1, or 0.
constexpr uint32_t TCM_SETITEM = 0x1306;
// wParam: the place (at the end when beyond it); lParam: a TcItemC*. Gives the new tab's index,
// -1 on failure. The first tab becomes the selected one.
constexpr uint32_t TCM_INSERTITEM = 0x1307;
constexpr uint32_t TCM_DELETEITEM = 0x1308;
constexpr uint32_t TCM_DELETEALLITEMS = 0x1309;
// wParam: the tab; lParam: a RectC* for its rectangle in client coordinates.
constexpr uint32_t TCM_GETITEMRECT = 0x130A;
constexpr uint32_t TCM_GETCURSEL = 0x130B;
// wParam: the tab. Gives the tab selected before, -1 for none or for no tab.
constexpr uint32_t TCM_SETCURSEL = 0x130C;
// lParam: a TcHitTestInfoC*. Gives the tab at the point, -1 for none.
constexpr uint32_t TCM_HITTEST = 0x130D;
// wParam: nonzero to turn a display area into the window rectangle around it, 0 for the
// reverse; lParam: the RectC* to change.
constexpr uint32_t TCM_ADJUSTRECT = 0x1328;
constexpr uint32_t TCM_GETROWCOUNT = 0x132C;
constexpr uint32_t TCM_GETCURFOCUS = 0x132F;
constexpr uint32_t TCM_SETCURFOCUS = 0x1330;

// Notification codes (WM_NOTIFY, a NotifyHeaderC), as unsigned values.
constexpr uint32_t TCN_SELCHANGE = static_cast<uint32_t>(-551);
constexpr uint32_t TCN_SELCHANGING = static_cast<uint32_t>(-552);

// Tab geometry: the row's height, the padding on each side of a text, the width of one
// character of the dialog font, and the frame around the display area.
constexpr int32_t kTabHeight = 20;
constexpr int32_t kTabPadding = 6;
constexpr int32_t kTabCharWidth = 6;
constexpr int32_t kTabFrame = 4;

intptr_t TabControlProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A tab control's messages as calls.
class TabCtrlC {
public:
    explicit TabCtrlC(WindowHandle window = nullptr) : window_(window) {}
    WindowHandle GetWindow() const { return window_; }

    int InsertItem(int index, const std::string& text);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::string GetItemText(int index) const;
    bool GetItemRect(int index, RectC* rect) const;
    // The display area of a window rectangle (larger false), or the reverse.
    void AdjustRect(bool larger, RectC* rect) const;

private:
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) const;

    WindowHandle window_;
};

}  // namespace platform
