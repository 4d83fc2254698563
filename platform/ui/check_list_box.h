// The check-list box: a list box whose entries each have a check box (unchecked 0, checked 1,
// indeterminate 2, kept as the entry's owner state). A click on an entry's box, or the space bar
// on the caret's entry, toggles the check and tells the parent (CLBN_CHKCHANGE by WM_COMMAND);
// the click selects the entry as well. Made as a window of the class "CheckListBox", or by
// taking over a list box that exists already (a dialog's list box).
#pragma once

#include <cstdint>

#include "platform/ui/list_box.h"

namespace platform {

// Notification code (WM_COMMAND): the check of the caret's entry changed.
constexpr uint32_t CLBN_CHKCHANGE = 40;

intptr_t CheckListBoxProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Makes an existing list box a check-list box (its procedure is wrapped); false when it is no
// window.
bool TakeOverAsCheckListBox(WindowHandle listBox);

class CheckListBoxC : public ListBoxC {
public:
    explicit CheckListBoxC(WindowHandle window = nullptr) : ListBoxC(window) {}

    // LB_ERR for no entry.
    int SetCheck(int index, int check);
    int GetCheck(int index) const;
};

}  // namespace platform
