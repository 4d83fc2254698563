// Data exchange between a dialog's controls and the values of the code that runs it, in one
// direction per pass: loading puts the values into the controls, saving reads them back and
// checks them. A pass stops at the first failure (a control id the dialog does not have, or a
// text that is no number where one is wanted); a saving pass that fails on a number tells the
// person so with a message box and puts the focus on that control.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"

namespace platform {

class DataExchangeC {
public:
    DataExchangeC(WindowHandle dialog, bool saving);

    bool IsSaving() const { return saving_; }
    bool Failed() const { return failed_; }
    WindowHandle GetDialog() const { return dialog_; }

    // The control's text.
    void Text(uint32_t id, std::string& value);
    // The control's text as a whole decimal number.
    void Number(uint32_t id, int32_t& value);
    void Number(uint32_t id, uint32_t& value);
    // A check box: checked or not (an indeterminate check reads as checked).
    void Check(uint32_t id, bool& value);
    // A group of radio buttons starting with the control `firstId` and running to the next
    // control that starts a group (WS_GROUP): the index of the checked one, -1 for none.
    void Radio(uint32_t firstId, int& index);

private:
    // The control when the pass goes on; none (and the pass failed) when it is missing.
    WindowHandle Control(uint32_t id);
    void NumberOf(uint32_t id, int64_t& value, bool isSigned);

    WindowHandle dialog_;
    bool saving_;
    bool failed_ = false;
};

}  // namespace platform
