// A toolbar control that is a child window of the toolbar (an edit field, a combo box): the
// window takes the focus and follows the control's sensitivity.
#pragma once

#include "host/control.h"

class WindowControlC : public ControlC {
public:
    using ControlC::ControlC;

    platform::WindowHandle GetWnd() override { return window_; }
    bool SetFocus() override;
    bool HasFocus() override;
    void OnSensitiveChanged() override;

protected:
    platform::WindowHandle window_ = nullptr;  // none until the control is made in a toolbar
};
