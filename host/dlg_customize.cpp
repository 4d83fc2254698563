/*
 * The dialog lets the user turn the stored layout's top-level controls on and off. OnInitDialog
 * reads the layout document from the settings location the context names. It lists each known
 * control element after the first and keeps those elements in elements_, in list order. OnOK
 * writes each check back as a disabled attribute, saves the whole document to the same location,
 * and closes only when the save succeeded.
 */
#include "host/dlg_customize.h"

#include <array>
#include <string>

#include "host/host_module.h"
#include "host/layout_document.h"
#include "host/tool_band_context.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/message_box.h"

namespace host {

namespace {

constexpr std::array<const char*, 7> kControlNames = {"separator", "label",     "button", "edit",
                                                      "read-only", "combo-box", "menu"};

bool IsControlName(const std::string& name) {
    for (const char* known : kControlNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// Only the leading digits count, and any nonzero digit among them disables. For example, "1" and
// "007x" are disabled, while "", "00" and "abc" are not.
bool IsDisabled(const platform::XmlNodeC& element) {
    const std::string value = element.GetAttribute("disabled");
    const size_t digits = value.find_first_not_of("0123456789");
    return value.substr(0, digits).find_first_not_of('0') != std::string::npos;
}

}  // namespace

DlgCustomizeC::DlgCustomizeC(ToolBandContextC* context, platform::WindowHandle owner)
    : DialogC(GetHostModuleHandle(), kTemplateId, owner), context_(context) {}

bool DlgCustomizeC::OnInitDialog() {
    DialogC::OnInitDialog();
    platform::TakeOverAsCheckListBox(GetDlgItem(kListId));
    list_ = platform::CheckListBoxC(GetDlgItem(kListId));
    platform::HKEY root = nullptr;
    std::string key;
    std::string valueName;
    context_->GetSettingsKey(&root, &key, &valueName);
    stored_ = ReadStoredLayout(root, key, valueName);
    const platform::XmlNodeC rootElement =
        stored_ ? stored_.SelectSingleNode(kLayoutRootPath) : platform::XmlNodeC();
    // The list stays empty here. OK then just closes when no document was read, but saves an
    // unchanged document when one was read.
    if (!rootElement) {
        return true;
    }
    const std::vector<platform::XmlNodeC> children = rootElement.SelectNodes("child::*");
    // The loop starts at 1 to skip the first child element.
    for (size_t index = 1; index < children.size(); ++index) {
        const std::string name = children[index].GetName();
        if (!IsControlName(name)) {
            continue;
        }
        const std::string caption = children[index].GetAttribute("caption");
        // A caption is shown after a space. Without one, the element's name is shown in
        // parentheses, for example " (edit)".
        const int entry = list_.AddString(caption.empty() ? " (" + name + ")" : " " + caption);
        // An entry the list rejected gets no element, so elements_ holds exactly one element per
        // list entry.
        if (entry >= 0) {
            list_.SetCheck(entry, IsDisabled(children[index]) ? 0 : 1);
            elements_.push_back(children[index]);
        }
    }
    return true;
}

void DlgCustomizeC::OnOK() {
    if (stored_) {
        for (size_t entry = 0; entry < elements_.size(); ++entry) {
            elements_[entry].SetAttribute("disabled",
                                          list_.GetCheck(static_cast<int>(entry)) == 1 ? "0" : "1");
        }
        platform::HKEY root = nullptr;
        std::string key;
        std::string valueName;
        context_->GetSettingsKey(&root, &key, &valueName);
        // On failure, applied_ stays false and EndDialog is not reached.
        if (!SaveStoredLayout(stored_, root, key, valueName)) {
            platform::MessageBox(GetWindow(), "The toolbar layout could not be saved.", "Customize",
                                 platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        applied_ = true;
    }
    EndDialog(platform::IDOK);
}

}  // namespace host
