#include "controller/option_file_dlg.h"

#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

constexpr size_t kMaxPath = 260;

}  // namespace

OptionFileDlgC::OptionFileDlgC(platform::WindowHandle owner, std::string title, std::string okText)
    // No default extension: this platform's dialog would write the extended name into the name
    // field before the name is confirmed, and the chosen path is the name as typed.
    : platform::FileDialogC(false, {}, "Options.xml", platform::OFN_HIDEREADONLY,
                            "Option File (*.xml)|*.xml|", owner),
      title_(std::move(title)),
      okText_(std::move(okText)) {}

bool OptionFileDlgC::OnInitDialog() {
    const bool focus = platform::FileDialogC::OnInitDialog();
    platform::SetWindowText(GetDialogWindow(), title_);
    SetControlText(platform::IDOK, okText_);
    return focus;
}

bool OptionFileDlgC::OnFileNameOK() {
    const platform::WindowHandle dialog = GetDialogWindow();
    std::string name;
    if (platform::GetDlgItem(dialog, platform::kFileDialogNameEdit) != nullptr) {
        name = platform::GetDlgItemText(dialog, platform::kFileDialogNameEdit);
    } else if (platform::GetDlgItem(dialog, platform::kFileDialogNameCombo) != nullptr) {
        name = platform::GetDlgItemText(dialog, platform::kFileDialogNameCombo);
    }
    path_ = GetFolderPath() + "/" + name.substr(0, kMaxPath);
    return false;
}
