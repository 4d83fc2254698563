// The combo box ("ComboBox"): an edit part and a list of entries with a value each (sorted with
// CBS_SORT). Simple (CBS_SIMPLE: the list always shown), drop-down (CBS_DROPDOWN: an edit part
// and a list that drops down) or drop-down list (CBS_DROPDOWNLIST: no edit part; the shown text
// is the selected entry's). The edit part of the first two is a child "Edit" window with the id
// kComboEditId that holds the text, the selection and the limit: the window's text, the CB_
// edit messages and the characters and editing keys the combo box gets go to it; it takes the
// focus that comes to the combo box; its focus and change notifications come out as the combo
// box's (CBN_SETFOCUS, CBN_KILLFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE; not for a text set by
// message); F4, Up and Down pressed in it, and Enter and Escape while the list is down, are the
// combo box's (a disabled combo box takes no keys); its colour requests go on to the combo box's
// parent; a caller may subclass it. Choosing an entry writes the entry's text into it, selected
// whole. A drop-down kind keeps its window as high as its selection field; the height it is made
// or moved with beyond that is the height of its dropped list. Notifications go to the parent by
// WM_COMMAND. Texts go in as NUL-terminated UTF-8 (lParam const char*) and come out into a
// std::string*.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/item_control.h"
#include "platform/ui/window.h"

namespace platform {

constexpr uint32_t CBS_SIMPLE = 0x0001;
constexpr uint32_t CBS_DROPDOWN = 0x0002;
constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr uint32_t CBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr uint32_t CBS_OEMCONVERT = 0x0080;
constexpr uint32_t CBS_SORT = 0x0100;
constexpr uint32_t CBS_HASSTRINGS = 0x0200;
constexpr uint32_t CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr uint32_t CBS_DISABLENOSCROLL = 0x0800;

constexpr intptr_t CB_OKAY = 0;
constexpr intptr_t CB_ERR = -1;

// Gives the edit part's selection: the start in the low word, the end in the high word; wParam
// and lParam, when not none, are uint32_t* that receive the start and the end.
constexpr uint32_t CB_GETEDITSEL = 0x0140;
// wParam: the most characters the edit part takes (0: no limit).
constexpr uint32_t CB_LIMITTEXT = 0x0141;
// lParam: the start in the low word, the end in the high word (-1 as start: no selection, -1 as
// end: to the end of the text).
constexpr uint32_t CB_SETEDITSEL = 0x0142;
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_DELETESTRING = 0x0144;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
// wParam: the index; lParam: a std::string* for the text. Gives its length.
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_INSERTSTRING = 0x014A;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
// wParam: the entry after which to search, going round (-1: from the first); lParam: a prefix.
// The first entry that begins with it, case ignored.
constexpr uint32_t CB_FINDSTRING = 0x014C;
// As CB_FINDSTRING, then selects the entry found and shows its text.
constexpr uint32_t CB_SELECTSTRING = 0x014D;
// wParam: the index, -1 for none; shows the entry's text in the edit part.
constexpr uint32_t CB_SETCURSEL = 0x014E;
// wParam: drop the list down (nonzero) or close it.
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_GETITEMDATA = 0x0150;
constexpr uint32_t CB_SETITEMDATA = 0x0151;
// lParam: a RectC* for the dropped list's rectangle, in the coordinates of the window's rect.
constexpr uint32_t CB_GETDROPPEDCONTROLRECT = 0x0152;
// wParam: -1 for the selection field, else an entry; lParam: the height (1 to 255).
constexpr uint32_t CB_SETITEMHEIGHT = 0x0153;
constexpr uint32_t CB_GETITEMHEIGHT = 0x0154;
constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
// As CB_FINDSTRING, the whole text equal, case ignored.
constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
constexpr uint32_t CB_GETTOPINDEX = 0x015B;
constexpr uint32_t CB_SETTOPINDEX = 0x015C;
// The dropped list's width: at least the window's.
constexpr uint32_t CB_GETDROPPEDWIDTH = 0x015F;
// wParam: the least width of the dropped list in pixels. Gives the width.
constexpr uint32_t CB_SETDROPPEDWIDTH = 0x0160;

// Notification codes (WM_COMMAND).
constexpr uint32_t CBN_SELCHANGE = 1;
constexpr uint32_t CBN_DBLCLK = 2;
constexpr uint32_t CBN_SETFOCUS = 3;
constexpr uint32_t CBN_KILLFOCUS = 4;
constexpr uint32_t CBN_EDITCHANGE = 5;
constexpr uint32_t CBN_EDITUPDATE = 6;
constexpr uint32_t CBN_DROPDOWN = 7;
constexpr uint32_t CBN_CLOSEUP = 8;
constexpr uint32_t CBN_SELENDOK = 9;
constexpr uint32_t CBN_SELENDCANCEL = 10;

// The key that drops the list down or closes it; a general key code that stands here until the
// platform's key codes have it.
constexpr uint32_t VK_F4 = 0x73;

// The id of the edit part (GetDlgItem(combo, kComboEditId)).
constexpr uint32_t kComboEditId = 1001;

// The selection field's height of the dialog font, and what the window adds to it.
constexpr int32_t kComboFieldHeight = 15;
constexpr int32_t kComboFieldFrame = 6;
// The width of the drop-down button at the right of a drop-down's edit part.
constexpr int32_t kComboButtonWidth = 17;

intptr_t ComboBoxProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A combo box's messages as calls.
class ComboBoxC : public ItemControlC {
public:
    explicit ComboBoxC(WindowHandle window = nullptr);

    int GetLBText(int index, std::string* text) const { return GetItemText(index, text); }
    int GetDroppedWidth() const;
    int SetDroppedWidth(int width);
    bool GetDroppedState() const;
    void ShowDropDown(bool show);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, int height);
    void SetEditSel(int start, int end);
    uint32_t GetEditSel() const;
    void LimitText(int characters);
};

}  // namespace platform
