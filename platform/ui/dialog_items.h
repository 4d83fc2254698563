// The controls of a dialog (any window's direct children) by their ids, and the helpers that
// read and set them. Every helper fails softly (none, 0, false, empty) for a window that is not
// there or a control id it does not have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/window_handle.h"

namespace platform {

// The first direct child with the id; none when there is none.
WindowHandle GetDlgItem(WindowHandle dialog, uint32_t id);
// A control's id; 0 when it is no window.
uint32_t GetDlgCtrlID(WindowHandle control);

intptr_t SendDlgItemMessage(WindowHandle dialog, uint32_t id, uint32_t message, uintptr_t wParam,
                            intptr_t lParam);

bool SetDlgItemText(WindowHandle dialog, uint32_t id, const std::string& text);
std::string GetDlgItemText(WindowHandle dialog, uint32_t id);

// The number in decimal.
bool SetDlgItemInt(WindowHandle dialog, uint32_t id, int64_t value, bool isSigned);
// The control's text as a whole decimal number (blanks around it allowed; a sign only when
// `isSigned`); none when it is no such number, does not fit 32 bits, or there is no control.
std::optional<int64_t> GetDlgItemInt(WindowHandle dialog, uint32_t id, bool isSigned);

// BM_SETCHECK and BM_GETCHECK of a button control.
bool CheckDlgButton(WindowHandle dialog, uint32_t id, uint32_t check);
uint32_t IsDlgButtonChecked(WindowHandle dialog, uint32_t id);
// Checks the button `checkId` and unchecks the others of the ids first..last; false when a
// control of that range is missing or `checkId` lies outside it.
bool CheckRadioButton(WindowHandle dialog, uint32_t firstId, uint32_t lastId, uint32_t checkId);

}  // namespace platform
