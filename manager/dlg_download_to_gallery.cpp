/*
 * Runs the Download To Gallery dialog. On init it fills the combo box with the name of each of the
 * store's galleries, reading each name under that gallery's mutex, and preselects the name stored
 * as "LastGallery" under the download manager key. Typing or choosing a list entry updates name_,
 * and the OK button is enabled only while that name is acceptable. OK stores the name back under
 * the same key and ends the dialog; AskDownloadToGallery runs the dialog modally and hands out the
 * name only on OK.
 */
#include "manager/dlg_download_to_gallery.h"

#include "engine/util/registry_values.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_names.h"
#include "galleries/search/reg_timestamp.h"
#include "galleries/store/gallery_store.h"
#include "manager/download_manager_values.h"
#include "platform/base/module.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_messages.h"

using engine::RegReadString;
using engine::RememberString;
using galleries::GalleryC;
using galleries::GalleryStoreI;
using galleries::IsAcceptableGalleryName;
using galleries::UserRootKeyC;

namespace manager {

namespace {

constexpr char kLastGallery[] = "LastGallery";

// The address of a static in this file finds the module this code is linked into, so the dialog
// template is loaded from that module.
platform::ModuleHandle OwnModule() {
    static const int anchor = 0;
    return platform::GetModuleHandleFromAddress(&anchor);
}

}  // namespace

DlgDownloadToGalleryC::DlgDownloadToGalleryC(GalleryStoreI* store, platform::WindowHandle parent)
    : DialogC(OwnModule(), kTemplateId, parent), store_(store) {}

bool DlgDownloadToGalleryC::OnInitDialog() {
    DialogC::OnInitDialog();
    platform::ComboBoxC combo(GetDlgItem(kGalleryCombo));
    if (store_ != nullptr) {
        store_->ForEach(
            [](GalleryC* gallery, void* context) {
                // The name is copied while the gallery's mutex is held, and it is added to the
                // combo only after the lock is released.
                std::string name;
                {
                    platform::ReentrantLockC lock(gallery->GetMutex());
                    name = gallery->GetDescription().name;
                }
                static_cast<platform::ComboBoxC*>(context)->AddString(name);
                return true;
            },
            &combo);
    }
    // When the key path is empty, no name is read here and none is written in OnOK, so the dialog
    // starts empty.
    const std::string keyPath = GetDownloadManagerRegistryKey();
    if (!keyPath.empty()) {
        const UserRootKeyC root;
        const std::string last = RegReadString(root.Get(), keyPath, kLastGallery);
        if (!last.empty()) {
            // The first gallery whose name begins with it is chosen, as shown; a name that no
            // gallery begins with any more is offered as typed.
            const int index = combo.SelectString(-1, last);
            std::string chosen;
            if (index >= 0 && combo.GetLBText(index, &chosen) >= 0) {
                name_ = chosen;
            } else {
                platform::SetWindowText(combo.GetWindow(), last);
                name_ = last;
            }
        }
    }
    UpdateOk();
    return true;
}

bool DlgDownloadToGalleryC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) {
    if (id != kGalleryCombo) {
        return false;
    }
    platform::ComboBoxC combo(control);
    if (code == platform::CBN_EDITCHANGE) {
        // Typed text is cut at kMaxNameLength bytes before it is checked: a 300-byte entry keeps
        // its first 260.
        name_ = platform::GetWindowText(control).substr(0, kMaxNameLength);
        UpdateOk();
        return true;
    }
    if (code == platform::CBN_SELCHANGE) {
        std::string text;
        // When the selected entry's text cannot be read, name_ keeps its previous value.
        if (combo.GetLBText(combo.GetCurSel(), &text) >= 0) {
            name_ = text;
        }
        UpdateOk();
        return true;
    }
    return false;
}

void DlgDownloadToGalleryC::UpdateOk() {
    platform::EnableWindow(GetDlgItem(platform::IDOK), IsAcceptableGalleryName(name_));
}

void DlgDownloadToGalleryC::OnOK() {
    if (!IsAcceptableGalleryName(name_)) {
        return;  // Enter on a refused name does nothing, as the disabled button does
    }
    const std::string keyPath = GetDownloadManagerRegistryKey();
    if (!keyPath.empty()) {
        const UserRootKeyC root;
        RememberString(root.Get(), keyPath, kLastGallery, name_.c_str());
    }
    EndDialog(platform::IDOK);
}

bool AskDownloadToGallery(platform::WindowHandle parent, GalleryStoreI* store, std::string* name) {
    DlgDownloadToGalleryC dialog(store, parent);
    // Any result other than IDOK, such as Cancel, leaves *name untouched.
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    *name = dialog.GetName();
    return true;
}

}  // namespace manager
