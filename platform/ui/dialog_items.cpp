/*
 * Finds a dialog's controls by id with a linear scan of its direct children, and every other
 * helper goes through that lookup, so each call scans again. Numbers travel as decimal window
 * text, and button states through BM_SETCHECK and BM_GETCHECK.
 */
#include "platform/ui/dialog_items.h"

#include <charconv>

#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"

namespace platform {

WindowHandle GetDlgItem(WindowHandle dialog, uint32_t id) {
    if (dialog == nullptr) {
        return nullptr;
    }
    // The first match in GetChildWindows order wins, so of two children sharing an id, the other
    // one is never found.
    for (WindowHandle child : GetChildWindows(dialog)) {
        if (GetWindowId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

uint32_t GetDlgCtrlID(WindowHandle control) {
    return GetWindowId(control);
}

intptr_t SendDlgItemMessage(WindowHandle dialog, uint32_t id, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
    const WindowHandle control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessage(control, message, wParam, lParam) : 0;
}

bool SetDlgItemText(WindowHandle dialog, uint32_t id, const std::string& text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

std::string GetDlgItemText(WindowHandle dialog, uint32_t id) {
    const WindowHandle control = GetDlgItem(dialog, id);
    return control != nullptr ? GetWindowText(control) : std::string();
}

bool SetDlgItemInt(WindowHandle dialog, uint32_t id, int64_t value, bool isSigned) {
    if (!isSigned) {
        // Without a sign, only the low 32 bits are kept: -1 is written as 4294967295.
        value = static_cast<uint32_t>(value);
    }
    return SetDlgItemText(dialog, id, std::to_string(value));
}

std::optional<int64_t> GetDlgItemInt(WindowHandle dialog, uint32_t id, bool isSigned) {
    const WindowHandle control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return std::nullopt;
    }
    const std::string text = GetWindowText(control);
    // Only spaces are trimmed, so a tab or newline around the digits makes the text no number.
    // Empty or all-blank text gives none.
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a leading '-' but no '+', so a '+' is stepped over here for a signed read,
    // while an unsigned read fails on '-' outright.
    if (*begin == '+' && isSigned) {
        ++begin;
    }
    if (*begin == '-' && !isSigned) {
        return std::nullopt;
    }
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    const int64_t low = isSigned ? INT32_MIN : 0;
    const int64_t high = isSigned ? INT32_MAX : UINT32_MAX;
    // A parse error (64-bit overflow included), trailing characters as in "12a", or a value
    // outside 32 bits all give none: unsigned "4294967296" fails, signed "-2147483648" passes.
    if (error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

bool CheckDlgButton(WindowHandle dialog, uint32_t id, uint32_t check) {
    const WindowHandle control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return false;
    }
    // The answer of BM_SETCHECK is ignored; true only means the control exists.
    SendMessage(control, BM_SETCHECK, check, 0);
    return true;
}

uint32_t IsDlgButtonChecked(WindowHandle dialog, uint32_t id) {
    return static_cast<uint32_t>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

bool CheckRadioButton(WindowHandle dialog, uint32_t firstId, uint32_t lastId, uint32_t checkId) {
    if (checkId < firstId || checkId > lastId) {
        return false;
    }
    // Every id of the range is looked up before any button changes, so a missing control leaves
    // all of them as they were.
    for (uint32_t id = firstId; id <= lastId; ++id) {
        if (GetDlgItem(dialog, id) == nullptr) {
            return false;
        }
    }
    // For ids 10..12 with 11 to check, 10 and 12 get BST_UNCHECKED and 11 gets BST_CHECKED.
    for (uint32_t id = firstId; id <= lastId; ++id) {
        CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
    return true;
}

}  // namespace platform
