// Custom draw (NM_CUSTOMDRAW), shared by the common controls: a control asks its parent before
// and after painting, and per item when the parent asks for it.
#pragma once

#include <cstdint>

#include "platform/ui/device_context.h"
#include "platform/ui/window.h"

namespace platform {

// Draw stages.
constexpr uint32_t CDDS_PREPAINT = 0x00000001;
constexpr uint32_t CDDS_POSTPAINT = 0x00000002;
constexpr uint32_t CDDS_ITEM = 0x00010000;
constexpr uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr uint32_t CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;

// Answers.
constexpr intptr_t CDRF_DODEFAULT = 0x00000000;
constexpr intptr_t CDRF_NEWFONT = 0x00000002;
constexpr intptr_t CDRF_SKIPDEFAULT = 0x00000004;
constexpr intptr_t CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr intptr_t CDRF_NOTIFYITEMDRAW = 0x00000020;

// Item states.
constexpr uint32_t CDIS_SELECTED = 0x0001;
constexpr uint32_t CDIS_GRAYED = 0x0002;
constexpr uint32_t CDIS_DISABLED = 0x0004;
constexpr uint32_t CDIS_CHECKED = 0x0008;
constexpr uint32_t CDIS_FOCUS = 0x0010;
constexpr uint32_t CDIS_DEFAULT = 0x0020;
constexpr uint32_t CDIS_HOT = 0x0040;
constexpr uint32_t CDIS_MARKED = 0x0080;
constexpr uint32_t CDIS_INDETERMINATE = 0x0100;

struct NmCustomDrawC {
    NotifyHeaderC hdr;
    uint32_t drawStage = 0;
    DcHandle dc = nullptr;
    RectC rect;
    uintptr_t itemSpec = 0;  // the item's id
    uint32_t itemState = 0;
    intptr_t itemParam = 0;
};

// Paints a control's client area through its procedure into the device context (wParam).
constexpr uint32_t WM_PRINTCLIENT = 0x0318;

}  // namespace platform
