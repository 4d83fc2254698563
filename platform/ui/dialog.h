// The dialog class of the window framework that the system's dialogs derive from: a template of
// the module that owns the dialog, run modal (DoModal) or modeless (Create), with overridable
// handlers and data exchange between the controls and the object's members.
#pragma once

#include <cstdint>

#include "platform/base/module.h"
#include "platform/base/window_handle.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/window_messages.h"

namespace platform {

class DialogC {
public:
    // The template `templateId` among the resources of `module`; the dialog is owned by `owner`
    // (none for no owner).
    DialogC(ModuleHandle module, uint32_t templateId, WindowHandle owner);
    // Destroys the dialog's window when it still exists (a modeless dialog).
    virtual ~DialogC();
    DialogC(const DialogC&) = delete;
    DialogC& operator=(const DialogC&) = delete;

    // Runs the dialog modal; gives the result it ended with (IDOK, IDCANCEL, ...), -1 when the
    // template is missing or refused or the dialog could not be made or was destroyed.
    intptr_t DoModal();
    // Makes the dialog modeless and shows it; false when it cannot be made or exists already.
    bool Create();

    // The dialog's window while it exists; none otherwise.
    WindowHandle GetWindow() const { return window_; }
    WindowHandle GetDlgItem(uint32_t id) const;

    // Moves the members into the controls (false) or the controls into the members (true);
    // false when the exchange failed.
    bool UpdateData(bool saveAndValidate);
    // Ends the dialog with the result.
    void EndDialog(intptr_t result);

protected:
    // The dialog and its controls exist: loads the members into the controls. Gives whether
    // the focus should go to the first tab stop.
    virtual bool OnInitDialog();
    // OK (the button, or Enter with OK as the default): saves the members and, when that worked,
    // ends the dialog with IDOK.
    virtual void OnOK();
    // Cancel, Escape or closing the dialog: ends it with IDCANCEL.
    virtual void OnCancel();
    // A command of a control; false leaves it to the dialog (OK and Cancel).
    virtual bool OnCommand(uint32_t id, uint32_t code, WindowHandle control);
    // A notification of a control; true when handled, with its answer in `result`.
    virtual bool OnNotify(const NotifyHeaderC& header, intptr_t* result);
    // Any other message; true when handled, with its answer in `result`.
    virtual bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);
    // The members that the controls show, one exchange call each.
    virtual void DoDataExchange(DataExchangeC& exchange);

private:
    intptr_t Handle(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

    ModuleHandle module_;
    uint32_t templateId_;
    WindowHandle owner_;
    WindowHandle window_ = nullptr;
};

}  // namespace platform
