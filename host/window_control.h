// Toolbar controls that are child windows of the toolbar: a label, and the kinds that take the
// focus (an edit field, a combo box).
#pragma once

#include "host/control.h"

namespace host {

// A control shown by a child window of the toolbar: it makes the window with the toolbar's font,
// shows or hides it with the control's flags and destroys it at the latest with the control.
class ChildWindowControlC : public ControlC {
public:
    using ControlC::ControlC;
    ~ChildWindowControlC() override;

    platform::WindowHandle GetWnd() override { return window_; }

protected:
    // Makes the window of `params` as a child of the owner's toolbar window, with the toolbar's
    // font; false when no window could be made. After ControlC::CreateInToolBar.
    bool CreateChildWindow(platform::WindowParamsC params);
    // Destroys the window if it is still there. A kind that puts its own procedure on the window
    // calls it in its own destructor, while what that procedure uses still lives.
    void DestroyChildWindow();
    void OnFlagsChanged() override;

    platform::WindowHandle window_ = nullptr;  // none until the control is made in a toolbar
};

// A child window control that takes the focus and follows the control's sensitivity.
class WindowControlC : public ChildWindowControlC {
public:
    using ChildWindowControlC::ChildWindowControlC;

    bool SetFocus() override;
    bool HasFocus() override;
    void OnSensitiveChanged() override;
};

}  // namespace host
