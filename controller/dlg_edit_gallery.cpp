/*
 * Shows a gallery's name, file-name pattern, rename-all flag, category, keywords and comments in
 * the dialog's controls and reads them back through data exchange. OK stays enabled only while the
 * name edit holds a name IsAcceptableGalleryName accepts. The button's state is refreshed after
 * the controls are loaded and on each change of the name edit, and OnOK checks the name again.
 */
#include "controller/dlg_edit_gallery.h"

#include "controller/modal_ui_scope.h"
#include "galleries/model/gallery_names.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"

using galleries::IsAcceptableGalleryName;

namespace controller {

DlgEditGalleryC::DlgEditGalleryC(platform::WindowHandle owner)
    : DialogC(PluginModuleState().GetResourceHandle(), kTemplateId, owner) {}

void DlgEditGalleryC::DoDataExchange(platform::DataExchangeC& exchange) {
    exchange.Text(kGalleryName, galleryName);
    exchange.Text(kFileName, fileName);
    exchange.Check(kRenameAllFiles, renameAllFiles);
    exchange.Text(kCategory, category);
    exchange.Text(kKeywords, keywords);
    exchange.Text(kComments, comments);
    // Only after loading do the controls hold the caller's name, so only then is OK's state set
    // from it.
    if (!exchange.IsSaving()) {
        UpdateOk();
    }
}

bool DlgEditGalleryC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle) {
    if (id == kGalleryName && code == platform::EN_CHANGE) {
        UpdateOk();
        return true;
    }
    // Commands other than a change of the name edit are left unhandled here.
    return false;
}

void DlgEditGalleryC::UpdateOk() {
    platform::EnableWindow(
        GetDlgItem(platform::IDOK),
        IsAcceptableGalleryName(platform::GetWindowText(GetDlgItem(kGalleryName))));
}

void DlgEditGalleryC::OnOK() {
    if (!IsAcceptableGalleryName(platform::GetWindowText(GetDlgItem(kGalleryName)))) {
        return;  // Enter on a refused name does nothing, as the disabled button does
    }
    DialogC::OnOK();
}

}  // namespace controller
