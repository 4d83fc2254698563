// The "SysListView32" control in the one form this platform's dialogs use: a column of items,
// each with a text, a value of the application's and a state (selected, focused), shown one
// below the other kListViewItemHeight pixels apart. A click selects the item under the mouse
// (and only it with LVS_SINGLESEL, as here always), a double click also tells the parent with
// NM_DBLCLK, the Up and Down keys move the selection, Enter (when the dialog lets it through)
// is told with NM_RETURN; every change of an item's state is told
// to the parent with LVN_ITEMCHANGED.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/ui/window_messages.h"

namespace platform {

intptr_t ListViewProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

constexpr int32_t kListViewItemHeight = 17;

constexpr uint32_t LVS_SINGLESEL = 0x0004;

constexpr uint32_t LVIF_TEXT = 0x0001;
constexpr uint32_t LVIF_PARAM = 0x0004;
constexpr uint32_t LVIF_STATE = 0x0008;
constexpr uint32_t LVIS_FOCUSED = 0x0001;
constexpr uint32_t LVIS_SELECTED = 0x0002;
constexpr uint32_t LVNI_ALL = 0x0000;
constexpr uint32_t LVNI_FOCUSED = 0x0001;
constexpr uint32_t LVNI_SELECTED = 0x0002;

// An item, as LVM_INSERTITEM, LVM_GETITEM, LVM_SETITEMSTATE and LVM_GETITEMTEXT take it.
struct ListViewItemC {
    uint32_t mask = 0;
    int32_t item = 0;
    int32_t subItem = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    std::string text;
    intptr_t lParam = 0;
};

// LVM_GETITEMCOUNT; LVM_INSERTITEM (lParam: ListViewItemC*; gives the index, -1 on failure);
// LVM_DELETEITEM (wParam: index); LVM_DELETEALLITEMS; LVM_GETITEM (lParam: ListViewItemC*
// whose `item` names it; false for none); LVM_GETNEXTITEM (wParam: the index to start after,
// -1 from the start; lParam: LVNI_ flags; gives the index or -1); LVM_SETITEMSTATE (wParam:
// index, -1 for all; lParam: ListViewItemC* with state and stateMask); LVM_GETITEMSTATE (wParam:
// index, lParam: mask); LVM_GETITEMTEXT (wParam: index; lParam: ListViewItemC* receiving the
// text; gives its length).
constexpr uint32_t LVM_GETITEMCOUNT = 0x1004;
constexpr uint32_t LVM_GETITEM = 0x1005;
constexpr uint32_t LVM_INSERTITEM = 0x1007;
constexpr uint32_t LVM_DELETEITEM = 0x1008;
constexpr uint32_t LVM_DELETEALLITEMS = 0x1009;
constexpr uint32_t LVM_GETNEXTITEM = 0x100C;
constexpr uint32_t LVM_SETITEMSTATE = 0x102B;
constexpr uint32_t LVM_GETITEMSTATE = 0x102C;
constexpr uint32_t LVM_GETITEMTEXT = 0x102D;

// LVN_ITEMCHANGED: lParam a NmListViewC*.
constexpr uint32_t LVN_ITEMCHANGED = static_cast<uint32_t>(-101);

struct NmListViewC {
    NotifyHeaderC header;
    int32_t item = -1;
    int32_t subItem = 0;
    uint32_t newState = 0;
    uint32_t oldState = 0;
    uint32_t changed = 0;  // LVIF_STATE
    intptr_t lParam = 0;
};

}  // namespace platform
