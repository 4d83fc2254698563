// The list box ("ListBox"): entries with a text and a value each, kept sorted (LBS_SORT) or in
// the order they were put in, with one selected entry, several (LBS_MULTIPLESEL,
// LBS_EXTENDEDSEL) or none (LBS_NOSEL), a top entry, a caret and a fixed entry height. A click
// or a key selects as a person's would and, with LBS_NOTIFY, tells the parent by WM_COMMAND.
// Texts go in as NUL-terminated UTF-8 (lParam const char*) and come out into a std::string*.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/item_control.h"
#include "platform/ui/window.h"

namespace platform {

constexpr uint32_t LBS_NOTIFY = 0x0001;
constexpr uint32_t LBS_SORT = 0x0002;
constexpr uint32_t LBS_NOREDRAW = 0x0004;
constexpr uint32_t LBS_MULTIPLESEL = 0x0008;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr uint32_t LBS_HASSTRINGS = 0x0040;
constexpr uint32_t LBS_USETABSTOPS = 0x0080;
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr uint32_t LBS_MULTICOLUMN = 0x0200;
constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr uint32_t LBS_EXTENDEDSEL = 0x0800;
constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr uint32_t LBS_NODATA = 0x2000;
constexpr uint32_t LBS_NOSEL = 0x4000;

constexpr intptr_t LB_OKAY = 0;
constexpr intptr_t LB_ERR = -1;

// lParam: the text. Gives the new entry's index (in its sorted place with LBS_SORT).
constexpr uint32_t LB_ADDSTRING = 0x0180;
// wParam: the index to insert before, -1 for the end (never sorted); lParam: the text.
constexpr uint32_t LB_INSERTSTRING = 0x0181;
// wParam: the index. Gives the number of entries left.
constexpr uint32_t LB_DELETESTRING = 0x0182;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
// Several selections only. wParam: select (nonzero) or not; lParam: the index, -1 for all.
constexpr uint32_t LB_SETSEL = 0x0185;
// One selection only. wParam: the index, -1 for none (which gives LB_ERR too).
constexpr uint32_t LB_SETCURSEL = 0x0186;
// wParam: the index. Gives 1 when it is selected, 0 when not.
constexpr uint32_t LB_GETSEL = 0x0187;
// The selected entry (with several selections, the caret); LB_ERR when none.
constexpr uint32_t LB_GETCURSEL = 0x0188;
// wParam: the index; lParam: a std::string* for the text. Gives its length.
constexpr uint32_t LB_GETTEXT = 0x0189;
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
// One selection only. wParam: the entry after which to search (-1: all); lParam: a prefix.
// Selects the entry that LB_FINDSTRING finds and gives its index.
constexpr uint32_t LB_SELECTSTRING = 0x018C;
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
// wParam: the entry after which to search, going round (-1: from the first); lParam: a prefix.
// The first entry that begins with it, case ignored.
constexpr uint32_t LB_FINDSTRING = 0x018F;
// Several selections only: the number of selected entries.
constexpr uint32_t LB_GETSELCOUNT = 0x0190;
// Several selections only. wParam: the room of the buffer; lParam: an int32_t* buffer that
// receives the selected indexes in order. Gives how many it wrote.
constexpr uint32_t LB_GETSELITEMS = 0x0191;
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
// wParam: the index; lParam: a RectC* for the entry's rectangle in client coordinates.
constexpr uint32_t LB_GETITEMRECT = 0x0198;
constexpr uint32_t LB_GETITEMDATA = 0x0199;
// wParam: the index; lParam: the value.
constexpr uint32_t LB_SETITEMDATA = 0x019A;
constexpr uint32_t LB_SETCARETINDEX = 0x019E;
constexpr uint32_t LB_GETCARETINDEX = 0x019F;
// lParam: the height in pixels (1 to 255).
constexpr uint32_t LB_SETITEMHEIGHT = 0x01A0;
constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
// As LB_FINDSTRING, the whole text equal, case ignored.
constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
// lParam: a point in client coordinates (mouse message form). Gives the nearest entry in the low
// word and 1 in the high word when the point lies outside every entry.
constexpr uint32_t LB_ITEMFROMPOINT = 0x01A9;

// This platform's own: the state an owner keeps with an entry (a check-list box's check).
// wParam: the index; lParam: the state. LB_ERR for no entry.
constexpr uint32_t LB_FM_SETITEMSTATE = 0x0400 + 0x180;
constexpr uint32_t LB_FM_GETITEMSTATE = 0x0400 + 0x181;

// Notification codes (WM_COMMAND), sent with LBS_NOTIFY.
constexpr uint32_t LBN_SELCHANGE = 1;
constexpr uint32_t LBN_DBLCLK = 2;
constexpr uint32_t LBN_SELCANCEL = 3;
constexpr uint32_t LBN_SETFOCUS = 4;
constexpr uint32_t LBN_KILLFOCUS = 5;

// The height of an entry of the dialog font, in pixels.
constexpr int32_t kListItemHeight = 13;

intptr_t ListBoxProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A list box's messages as calls.
class ListBoxC : public ItemControlC {
public:
    explicit ListBoxC(WindowHandle window = nullptr);

    int GetText(int index, std::string* text) const { return GetItemText(index, text); }
    int GetSel(int index) const;
    int SetSel(int index, bool select);
    int GetSelCount() const;
    std::vector<int32_t> GetSelItems() const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetItemHeight() const;
};

}  // namespace platform
