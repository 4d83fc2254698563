/*
 * Builds the path asked for in a file dialog's name field by reading its edit, else its combo box,
 * cutting the text at `maxName` characters, and joining it to the dialog's folder unless it starts
 * with a slash. An empty name gives the folder followed by a slash.
 */
#include "controller/typed_file_path.h"

#include "platform/base/utf8.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/file_dialog_class.h"

namespace controller {

std::string GetTypedFilePath(const platform::FileDialogC& dialog, size_t maxName) {
    const platform::WindowHandle window = dialog.GetDialogWindow();
    std::string name;
    if (platform::GetDlgItem(window, platform::kFileDialogNameEdit) != nullptr) {
        name = platform::GetDlgItemText(window, platform::kFileDialogNameEdit);
    } else if (platform::GetDlgItem(window, platform::kFileDialogNameCombo) != nullptr) {
        name = platform::GetDlgItemText(window, platform::kFileDialogNameCombo);
    }
    name.resize(platform::GetUtf8CharOffset(name, maxName));
    if (name.starts_with('/')) {
        return name;
    }
    return dialog.GetFolderPath() + "/" + name;
}

}  // namespace controller
