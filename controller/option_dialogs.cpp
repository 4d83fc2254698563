/*
 * Holds the process's OptionDialogsI object. A default implementation calls the platform message
 * box, OptionFileDlgC, the list editor and FolderChooserC. A settable pointer overrides that
 * default. GetOptionDialogs returns the installed object when there is one and the default
 * otherwise, so SetOptionDialogs(nullptr) restores the default.
 */
#include "controller/option_dialogs.h"

#include "controller/dlg_list_edit.h"
#include "controller/folder_chooser.h"
#include "controller/option_file_dlg.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/message_box.h"

namespace controller {

namespace {

// Message boxes, the option file dialog of the window framework, the plug-in's list editor and
// its folder chooser.
class DefaultOptionDialogsC final : public OptionDialogsI {
public:
    int ShowMessage(platform::WindowHandle owner, const std::string& text,
                    const std::string& caption, uint32_t type) override {
        return platform::MessageBox(owner, text, caption, type);
    }
    bool ChooseOptionFile(platform::WindowHandle owner, const std::string& title,
                          const std::string& okText, const std::string& folder, std::string* name,
                          std::string* path) override {
        OptionFileDlgC dialog(owner, title, okText);
        // The dialog opens in the given folder with the current name already in its name field.
        dialog.GetOfn().initialDir = folder;
        dialog.GetOfn().file = *name;
        // Any ending other than OK leaves name and path as they were.
        if (dialog.DoModal() != platform::IDOK) {
            return false;
        }
        *path = dialog.GetPath();
        *name = path->substr(path->find_last_of('/') + 1);
        return true;
    }
    bool EditList(platform::WindowHandle owner, const std::string& title, const std::string& prompt,
                  const std::string& forbidden, std::vector<std::string>* list) override {
        return RunListEditor(owner, title, prompt, forbidden, list);
    }
    std::string ChooseFolder(platform::WindowHandle owner,
                             const std::string& initialFolder) override {
        std::string chosen;
        FolderChooserC chooser(owner, &chosen);
        chooser.GetOfn().initialDir = initialFolder;
        // The folder comes back through `chosen`, which the chooser was given; DoModal's own
        // return is not used.
        chooser.DoModal();
        return chosen;
    }
};

// The default lives for the whole process. The installed pointer is not owned here.
DefaultOptionDialogsC defaultDialogs;
OptionDialogsI* installed = nullptr;

}  // namespace

void SetOptionDialogs(OptionDialogsI* dialogs) {
    installed = dialogs;
}

OptionDialogsI& GetOptionDialogs() {
    return installed != nullptr ? *installed : defaultDialogs;
}

}  // namespace controller
