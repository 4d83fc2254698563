/*
 * Wraps the dialog-box functions in an object whose virtual handlers a derived class overrides.
 * DoModal and Create each pass a lambda that forwards every message to Handle. Handle records the
 * window on WM_INITDIALOG, clears it on WM_NCDESTROY, and routes commands, notifications and other
 * messages to the handlers. UpdateData builds a DataExchangeC for one direction and runs
 * DoDataExchange with it. The lambdas capture this, and the destructor destroys any window that
 * still exists.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/button.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace platform {

DialogC::DialogC(ModuleHandle module, uint32_t templateId, WindowHandle owner)
    : module_(module), templateId_(templateId), owner_(owner) {}

DialogC::~DialogC() {
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

intptr_t DialogC::DoModal() {
    // window_ is set only between WM_INITDIALOG and WM_NCDESTROY, so a dialog that is still
    // running refuses a second start with -1.
    if (window_ != nullptr) {
        return -1;
    }
    return DialogBoxParam(
        module_, templateId_, owner_,
        [this](WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return Handle(dialog, message, wParam, lParam);
        },
        0);
}

bool DialogC::Create() {
    if (window_ != nullptr) {
        return false;
    }
    const WindowHandle dialog = CreateDialogParam(
        module_, templateId_, owner_,
        [this](WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
            return Handle(dialog, message, wParam, lParam);
        },
        0);
    if (dialog == nullptr) {
        return false;
    }
    ShowWindow(dialog, true);
    return true;
}

WindowHandle DialogC::GetDlgItem(uint32_t id) const {
    return platform::GetDlgItem(window_, id);
}

bool DialogC::UpdateData(bool saveAndValidate) {
    if (window_ == nullptr) {
        return false;
    }
    DataExchangeC exchange(window_, saveAndValidate);
    DoDataExchange(exchange);
    // Any missing control or rejected number during the pass makes this false.
    return !exchange.Failed();
}

void DialogC::EndDialog(intptr_t result) {
    platform::EndDialog(window_, result);
}

bool DialogC::OnInitDialog() {
    UpdateData(false);
    return true;
}

void DialogC::OnOK() {
    // A failed save keeps the dialog open; for a bad number, the exchange has already shown its
    // message and focused the control.
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void DialogC::OnCancel() {
    EndDialog(IDCANCEL);
}

bool DialogC::OnCommand(uint32_t, uint32_t, WindowHandle) {
    return false;
}

bool DialogC::OnNotify(const NotifyHeaderC&, intptr_t*) {
    return false;
}

bool DialogC::OnMessage(uint32_t, uintptr_t, intptr_t, intptr_t*) {
    return false;
}

void DialogC::DoDataExchange(DataExchangeC&) {}

intptr_t DialogC::Handle(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // window_ is set before OnInitDialog runs, so UpdateData and GetDlgItem work inside
            // it.
            window_ = dialog;
            return OnInitDialog() ? 1 : 0;
        case WM_COMMAND: {
            const uint32_t id = CommandId(wParam);
            const uint32_t code = CommandCode(wParam);
            // A derived handler sees every command first; OK and Cancel clicks get the default
            // behaviour only when it declines.
            if (OnCommand(id, code, reinterpret_cast<WindowHandle>(lParam))) {
                return 1;
            }
            if (code == BN_CLICKED && id == IDOK) {
                OnOK();
                return 1;
            }
            if (code == BN_CLICKED && id == IDCANCEL) {
                OnCancel();
                return 1;
            }
            return 0;
        }
        case WM_NOTIFY: {
            intptr_t result = 0;
            const auto* header = reinterpret_cast<const NotifyHeaderC*>(lParam);
            if (header != nullptr && OnNotify(*header, &result)) {
                // The notify answer is stored as the dialog's message result, and returning 1
                // tells the class procedure to use it.
                SetDialogMessageResult(dialog, result);
                return 1;
            }
            return 0;
        }
        case WM_NCDESTROY:
            window_ = nullptr;
            return 0;
        default: {
            intptr_t result = 0;
            if (!OnMessage(message, wParam, lParam, &result)) {
                return 0;
            }
            // Messages such as WM_INITDIALOG and the colour messages answer through the
            // procedure's return value; every other handled message answers through
            // SetDialogMessageResult.
            if (IsDialogDirectAnswer(message)) {
                return result;
            }
            SetDialogMessageResult(dialog, result);
            return 1;
        }
    }
}

}  // namespace platform
