/*
 * A confirmation dialog driven by public fields. The caller sets message and hideDontAskBox before
 * running it and reads dontAskAgain afterwards; only OK writes that field.
 */
#include "controller/dlg_confirm_delete.h"

#include "controller/modal_ui_scope.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace controller {

DlgConfirmDeleteC::DlgConfirmDeleteC(platform::WindowHandle owner)
    : DialogC(PluginModuleState().GetResourceHandle(), kTemplateId, owner) {}

bool DlgConfirmDeleteC::OnInitDialog() {
    DialogC::OnInitDialog();
    platform::SetDlgItemText(GetWindow(), kMessage, message);
    if (hideDontAskBox) {
        platform::ShowWindow(GetDlgItem(kDontAskBox), false);
    }
    return true;
}

void DlgConfirmDeleteC::OnOK() {
    // A hidden box always yields false, whatever its checked state.
    dontAskAgain = !hideDontAskBox &&
                   platform::IsDlgButtonChecked(GetWindow(), kDontAskBox) == platform::BST_CHECKED;
    EndDialog(platform::IDOK);
}

}  // namespace controller
