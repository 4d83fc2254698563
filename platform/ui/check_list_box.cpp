/*
 * Puts check-box handling in front of the list box procedure, either as a window class of its own
 * or by wrapping an existing list box's procedure. Checks live in the list box's item state and
 * are read and written with LB_FM_GETITEMSTATE and LB_FM_SETITEMSTATE. HandleCheckList intercepts
 * left-button presses on an entry's box and the space bar, toggles that state and notifies the
 * parent. Every other message goes on to the next procedure.
 */
#include "platform/ui/check_list_box.h"

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"

namespace platform {

namespace {

void ToggleCheck(WindowHandle window, int index) {
    const intptr_t check =
        SendMessage(window, LB_FM_GETITEMSTATE, static_cast<uintptr_t>(index), 0);
    // An index with no entry is left alone and sends no notification.
    if (check == LB_ERR) {
        return;
    }
    // Checked (1) becomes 0, while unchecked (0) and indeterminate (2) both become 1.
    SendMessage(window, LB_FM_SETITEMSTATE, static_cast<uintptr_t>(index), check == 1 ? 0 : 1);
    NotifyParentCommand(window, CLBN_CHKCHANGE);
}

// The check-list box's own handling in front of the list box procedure `next`.
intptr_t HandleCheckList(const WindowProc& next, WindowHandle window, uint32_t message,
                         uintptr_t wParam, intptr_t lParam) {
    if (message == WM_LBUTTONDOWN) {
        const intptr_t height = SendMessage(window, LB_GETITEMHEIGHT, 0, 0);
        const int32_t y = PointParamY(lParam);
        // The entry under the press is computed from the top index before the list box handles it.
        // Example: top 3, entry height 16 and y 40 give 3 + 2 = 5.
        const int index = static_cast<int>(SendMessage(window, LB_GETTOPINDEX, 0, 0) + y / height);
        const intptr_t result = next(window, message, wParam, lParam);
        // The box is a square at the entry's left, as wide as an entry is high; a press elsewhere
        // only selects.
        if (y >= 0 && PointParamX(lParam) >= 0 && PointParamX(lParam) < height) {
            SendMessage(window, LB_SETCARETINDEX, static_cast<uintptr_t>(index), 0);
            ToggleCheck(window, index);
        }
        return result;
    }
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
        ToggleCheck(window, static_cast<int>(SendMessage(window, LB_GETCARETINDEX, 0, 0)));
        return 0;
    }
    return next(window, message, wParam, lParam);
}

}  // namespace

intptr_t CheckListBoxProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) {
    return HandleCheckList(ListBoxProc, window, message, wParam, lParam);
}

bool TakeOverAsCheckListBox(WindowHandle listBox) {
    if (!IsWindow(listBox)) {
        return false;
    }
    // The shared pointer lets the lambda reach the previous procedure, which SetWindowProc returns
    // only after the lambda exists.
    auto next = std::make_shared<WindowProc>();
    *next = SetWindowProc(
        listBox, [next](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return HandleCheckList(*next, window, message, wParam, lParam);
        });
    // Success is judged by whether a previous procedure came back.
    return static_cast<bool>(*next);
}

int CheckListBoxC::SetCheck(int index, int check) {
    return static_cast<int>(
        SendMessage(GetWindow(), LB_FM_SETITEMSTATE, static_cast<uintptr_t>(index), check));
}

int CheckListBoxC::GetCheck(int index) const {
    return static_cast<int>(
        SendMessage(GetWindow(), LB_FM_GETITEMSTATE, static_cast<uintptr_t>(index), 0));
}

}  // namespace platform
