/*
 * Moves values between a dialog's controls and caller variables in one direction, chosen at
 * construction: loading writes each value into its control, and saving reads it back. Every
 * exchange call starts with Control, which looks up the id and sets failed_ when it is missing.
 * After the first missing control or rejected number, every later call in the pass returns without
 * touching its value. Both Number overloads go through NumberOf's 64-bit path.
 */
#include "platform/ui/data_exchange.h"

#include <optional>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace platform {

DataExchangeC::DataExchangeC(WindowHandle dialog, bool saving) : dialog_(dialog), saving_(saving) {}

WindowHandle DataExchangeC::Control(uint32_t id) {
    // Once a pass has failed, no further control is looked up, so Failed() reflects the first
    // failure and later values keep what they had.
    if (failed_) {
        return nullptr;
    }
    const WindowHandle control = GetDlgItem(dialog_, id);
    failed_ = control == nullptr;
    return control;
}

void DataExchangeC::Text(uint32_t id, std::string& value) {
    const WindowHandle control = Control(id);
    if (control == nullptr) {
        return;
    }
    if (saving_) {
        value = GetWindowText(control);
    } else {
        SetWindowText(control, value);
    }
}

void DataExchangeC::NumberOf(uint32_t id, int64_t& value, bool isSigned) {
    const WindowHandle control = Control(id);
    if (control == nullptr) {
        return;
    }
    if (!saving_) {
        SetDlgItemInt(dialog_, id, value, isSigned);
        return;
    }
    // An empty optional means the text did not read as a number; the caller's value stays
    // unchanged.
    const std::optional<int64_t> number = GetDlgItemInt(dialog_, id, isSigned);
    if (!number) {
        failed_ = true;
        MessageBox(dialog_, "Please enter a whole number.", GetWindowText(dialog_),
                   MB_OK | MB_ICONWARNING);
        if (IsWindow(control)) {
            SetFocus(control);
        }
        return;
    }
    value = *number;
}

void DataExchangeC::Number(uint32_t id, int32_t& value) {
    // Widening to 64 bits lets one path serve signed and unsigned values; when the read fails or
    // is skipped, wide still holds the old value, so the cast back returns it unchanged.
    int64_t wide = value;
    NumberOf(id, wide, true);
    value = static_cast<int32_t>(wide);
}

void DataExchangeC::Number(uint32_t id, uint32_t& value) {
    int64_t wide = value;
    NumberOf(id, wide, false);
    value = static_cast<uint32_t>(wide);
}

void DataExchangeC::Check(uint32_t id, bool& value) {
    const WindowHandle control = Control(id);
    if (control == nullptr) {
        return;
    }
    if (saving_) {
        // Any state other than unchecked, including indeterminate, saves as true.
        value = SendMessage(control, BM_GETCHECK, 0, 0) != BST_UNCHECKED;
    } else {
        SendMessage(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void DataExchangeC::Radio(uint32_t firstId, int& index) {
    const WindowHandle first = Control(firstId);
    if (first == nullptr) {
        return;
    }
    std::vector<WindowHandle> group;
    bool inGroup = false;
    // Siblings are visited in child order, and the group runs from first up to the next WS_GROUP
    // sibling; children A, B (first), C, D (WS_GROUP) give the group B, C.
    for (WindowHandle sibling : GetChildWindows(GetParent(first))) {
        if (sibling == first) {
            inGroup = true;
        } else if (inGroup && (GetWindowStyle(sibling) & WS_GROUP) != 0) {
            break;
        }
        if (inGroup) {
            group.push_back(sibling);
        }
    }
    if (saving_) {
        // -1 remains when no button in the group is checked.
        index = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    // Loading checks only the button at index and unchecks the rest, so an index outside the
    // group, such as -1, unchecks all of them.
    for (size_t i = 0; i < group.size(); ++i) {
        SendMessage(group[i], BM_SETCHECK,
                    static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

}  // namespace platform
