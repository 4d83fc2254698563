/*
 * Fills a combo box with the store's gallery names, widens its drop list, and selects the first
 * entry when there is one. The chosen name is copied into galleryName on each selection change and
 * again on OK, so the field holds the selection last shown.
 */
#include "controller/dlg_go_to_gallery.h"

#include "controller/combo_drop_width.h"
#include "controller/dialog_helpers.h"
#include "controller/modal_ui_scope.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_messages.h"

using galleries::GalleryStoreI;

namespace controller {

namespace {

constexpr int kDropHeightLimit = 256;

}  // namespace

DlgGoToGalleryC::DlgGoToGalleryC(GalleryStoreI* store, platform::WindowHandle owner)
    : DialogC(PluginModuleState().GetResourceHandle(), kTemplateId, owner), store_(store) {}

bool DlgGoToGalleryC::OnInitDialog() {
    DialogC::OnInitDialog();
    const platform::WindowHandle combo = GetDlgItem(kGalleryCombo);
    FillGalleryCombo(store_, combo);
    AdjustComboDropWidth(combo, kDropHeightLimit);
    platform::ComboBoxC box(combo);
    // An empty list is left with no selection.
    if (box.GetCount() > 0) {
        box.SetCurSel(0);
    }
    return true;
}

bool DlgGoToGalleryC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle) {
    if (id == kGalleryCombo && code == platform::CBN_SELCHANGE) {
        galleryName = SelectedName();
        return true;
    }
    return false;
}

void DlgGoToGalleryC::OnOK() {
    galleryName = SelectedName();
    // Ends with IDOK directly, without the base OnOK, once the name has been read.
    EndDialog(platform::IDOK);
}

std::string DlgGoToGalleryC::SelectedName() const {
    platform::ComboBoxC box(GetDlgItem(kGalleryCombo));
    std::string text;
    box.GetLBText(box.GetCurSel(), &text);
    return text;
}

}  // namespace controller
