/*
 * Answers the Static control's messages: ControlProc, instantiated with StaticStateC and
 * OnStaticMessage, hands each message and a StaticStateC to OnStaticMessage. That function keeps
 * the image for STM_SETIMAGE and STM_GETIMAGE, turns button releases and double clicks into
 * notifications, and passes everything else to DefWindowProc.
 */
#include "platform/ui/static_control.h"

#include <utility>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

struct StaticStateC {
    uintptr_t imageType = 0;
    intptr_t image = 0;
};

// The WM_COMMAND carries the control's id and the code, with the control's handle as lParam;
// without SS_NOTIFY, or while disabled, the click is dropped.
void NotifyWhenAsked(WindowHandle window, uint32_t code) {
    if ((GetWindowStyle(window) & SS_NOTIFY) != 0 && IsWindowEnabled(window)) {
        SendMessage(GetParent(window), WM_COMMAND, MakeCommandWParam(GetWindowId(window), code),
                    reinterpret_cast<intptr_t>(window));
    }
}

intptr_t OnStaticMessage(WindowHandle window, StaticStateC& state, uint32_t message,
                         uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case STM_SETIMAGE:
            state.imageType = wParam;
            // The new type replaces the old one even as the old image is returned, so a later
            // STM_GETIMAGE asking for the old type gives 0.
            return std::exchange(state.image, lParam);
        case STM_GETIMAGE:
            return wParam == state.imageType ? state.image : 0;
        case WM_LBUTTONUP:
            NotifyWhenAsked(window, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            NotifyWhenAsked(window, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

intptr_t StaticProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<StaticStateC, OnStaticMessage>(window, message, wParam, lParam);
}

}  // namespace platform
