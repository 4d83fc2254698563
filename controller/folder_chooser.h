// The folder chooser: the framework's open-file dialog made to pick a folder. The name and
// type fields are hidden, the list shows folders only, and OK ("Select") is enabled only while
// the entry selected in the list is an existing folder or drive; pressing it ends the dialog
// with that entry, not with the folder that the dialog shows.
#pragma once

#include <string>

#include "platform/ui/file_dialog_class.h"
#include "platform/ui/window.h"

namespace controller {

class FolderChooserC final : public platform::FileDialogC {
public:
    // `result` receives the folder chosen (it is left alone when the dialog is cancelled).
    FolderChooserC(platform::WindowHandle owner, std::string* result);

protected:
    void OnInitDone() override;
    void OnFileNameChange() override;

private:
    // The dialog window's procedure while the chooser runs: OK takes the selection.
    intptr_t DialogProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam);

    std::string* const result_;
    std::string selection_;
    platform::WindowProc previous_;
};

}  // namespace controller
