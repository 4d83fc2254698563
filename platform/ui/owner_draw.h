// Owner drawing: a control of an owner-drawn style leaves the drawing of its items to its parent,
// which it asks with WM_DRAWITEM and a record of the item, its rectangle and the device context
// to draw into.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"
#include "platform/ui/device_context.h"
#include "platform/ui/geometry.h"

namespace platform {

// wParam: the control's id; lParam: a DrawItemStructC*. The parent answers nonzero when it drew.
constexpr uint32_t WM_DRAWITEM = 0x002B;

// DrawItemStructC::controlType.
constexpr uint32_t ODT_LISTBOX = 2;
constexpr uint32_t ODT_COMBOBOX = 3;

// DrawItemStructC::itemAction.
constexpr uint32_t ODA_DRAWENTIRE = 0x0001;

// DrawItemStructC::itemState.
constexpr uint32_t ODS_SELECTED = 0x0001;
constexpr uint32_t ODS_FOCUS = 0x0010;
constexpr uint32_t ODS_COMBOBOXEDIT = 0x1000;  // the selection field of a combo box

struct DrawItemStructC {
    uint32_t controlType = 0;
    uint32_t controlId = 0;
    int32_t itemId = -1;  // -1: no item (an empty selection field)
    uint32_t itemAction = ODA_DRAWENTIRE;
    uint32_t itemState = 0;
    WindowHandle window = nullptr;  // the control
    DcHandle dc = nullptr;
    RectC item;  // where the item goes, in the context's coordinates
    intptr_t itemData = 0;
};

}  // namespace platform
