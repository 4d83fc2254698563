/*
 * Lets a person add entries to and delete entries from a list box filled from the caller's vector.
 * Add is enabled only for non-empty text with no forbidden character that no row already holds
 * exactly, and Delete only while a row is selected; both start disabled. OK copies every row in
 * list order into result_, which TakeResult hands out once. RunListEditor sets the texts, items
 * and forbidden characters, runs the dialog, and replaces the caller's vector only on OK.
 */
#include "controller/dlg_list_edit.h"

#include "controller/modal_ui_scope.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/window.h"

namespace controller {

DlgListEditC::DlgListEditC(platform::WindowHandle owner)
    : DialogC(PluginModuleState().GetResourceHandle(), kTemplateId, owner) {}

// Replaces both texts together; the header's defaults hold until this is called.
void DlgListEditC::SetTexts(const std::string& title, const std::string& prompt) {
    title_ = title;
    prompt_ = prompt;
}

bool DlgListEditC::OnInitDialog() {
    DialogC::OnInitDialog();
    platform::SetWindowText(GetWindow(), title_);
    platform::SetWindowText(GetDlgItem(kPrompt), prompt_);
    platform::EnableWindow(GetDlgItem(kAdd), false);
    platform::EnableWindow(GetDlgItem(kDelete), false);
    // With no items set, the list opens empty.
    if (items_ != nullptr) {
        platform::ListBoxC list(GetDlgItem(kList));
        for (const std::string& item : *items_) {
            list.AddString(item);
        }
    }
    return true;
}

bool DlgListEditC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle) {
    if (id == kEntry && code == platform::EN_CHANGE) {
        UpdateAdd();
        return true;
    }
    if (id == kList && code == platform::LBN_SELCHANGE) {
        UpdateDelete();
        return true;
    }
    if (id == kAdd && code == platform::BN_CLICKED) {
        Add();
        return true;
    }
    if (id == kDelete && code == platform::BN_CLICKED) {
        Delete();
        return true;
    }
    return false;
}

void DlgListEditC::UpdateAdd() {
    const std::string text = platform::GetWindowText(GetDlgItem(kEntry));
    const bool acceptable = !text.empty() &&
                            text.find_first_of(forbiddenChars_) == std::string::npos &&
                            platform::ListBoxC(GetDlgItem(kList)).FindStringExact(-1, text) < 0;
    platform::EnableWindow(GetDlgItem(kAdd), acceptable);
}

void DlgListEditC::UpdateDelete() {
    platform::EnableWindow(GetDlgItem(kDelete),
                           platform::ListBoxC(GetDlgItem(kList)).GetCurSel() >= 0);
}

void DlgListEditC::Add() {
    UpdateAdd();  // Enter or a stale button state passes nothing the rules refuse
    if (!platform::IsWindowEnabled(GetDlgItem(kAdd))) {
        return;
    }
    platform::ListBoxC(GetDlgItem(kList)).AddString(platform::GetWindowText(GetDlgItem(kEntry)));
    // The added text now matches a row, so this disables Add until the text changes.
    UpdateAdd();
}

void DlgListEditC::Delete() {
    platform::ListBoxC list(GetDlgItem(kList));
    const int index = list.GetCurSel();
    if (index >= 0 && list.DeleteString(index) >= 0) {
        const int count = list.GetCount();
        if (count > 0) {
            // Keeps the selection at the same index, or on the new last row: deleting index 2 of 3
            // rows leaves 2 and selects index 1.
            list.SetCurSel(index < count ? index : count - 1);
        }
    }
    UpdateDelete();
    // Removing a row may make the typed text addable again.
    UpdateAdd();
}

void DlgListEditC::OnOK() {
    platform::ListBoxC list(GetDlgItem(kList));
    auto entries = std::make_unique<std::vector<std::string>>();
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, &text);
        entries->push_back(std::move(text));
    }
    // result_ is set only here, so a cancelled run leaves TakeResult empty.
    result_ = std::move(entries);
    EndDialog(platform::IDOK);
}

bool RunListEditor(platform::WindowHandle owner, const std::string& title,
                   const std::string& prompt, const std::string& forbidden,
                   std::vector<std::string>* list) {
    // The scope is held until the dialog has ended.
    const ModalUiScope scope(owner, nullptr, PluginModuleState().GetResourceHandle());
    DlgListEditC dialog(owner);
    // When both texts are empty the dialog keeps its defaults; otherwise SetTexts replaces both,
    // so an empty one is filled with the same default text.
    if (!title.empty() || !prompt.empty()) {
        dialog.SetTexts(title.empty() ? "File Types" : title,
                        prompt.empty() ? "Enter file types here:" : prompt);
    }
    dialog.SetItems(list);
    dialog.SetForbiddenChars(forbidden);
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    std::unique_ptr<std::vector<std::string>> result = dialog.TakeResult();
    // No result means OK was not reached through OnOK; the caller's list is kept.
    if (result == nullptr) {
        return false;
    }
    *list = std::move(*result);
    return true;
}

}  // namespace controller
