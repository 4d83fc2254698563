// The file dialog class of the window framework, which the system's own file dialogs derive
// from: an explorer-style file dialog (file_dialog.h) whose hook child is this object, with
// overridable handlers for the hook child's initialisation and the dialog's notifications.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/ui/file_dialog.h"

namespace platform {

class FileDialogC {
public:
    // An open or save dialog with the default extension (empty: none), the initial file name or
    // pattern, the flags (OFN_EXPLORER and OFN_ENABLEHOOK are added), the filter
    // ("Name|*.ext|...|") and the owner.
    FileDialogC(bool open, const std::string& defaultExtension, const std::string& fileName,
                uint32_t flags, const std::string& filter, WindowHandle owner);
    virtual ~FileDialogC() = default;
    FileDialogC(const FileDialogC&) = delete;
    FileDialogC& operator=(const FileDialogC&) = delete;

    // Runs the dialog: IDOK when a path was chosen, IDCANCEL otherwise.
    intptr_t DoModal();

    // The dialog's settings, to change before DoModal (the initial folder, the title).
    OpenFileNameC& GetOfn() { return ofn_; }

    // The path chosen (after IDOK), else the one that the name field gives now; its file name.
    std::string GetPathName() const;
    std::string GetFileName() const;
    // The folder that the dialog shows; empty when it is not open.
    std::string GetFolderPath() const;

    // The hook child, and the file dialog's window (the hook child's parent), while it is open.
    WindowHandle GetHookWindow() const { return hook_; }
    WindowHandle GetDialogWindow() const;
    // The object whose hook child the window is; none for any other window.
    static FileDialogC* FromHookWindow(WindowHandle window);

    bool SetControlText(uint32_t id, const std::string& text);
    bool HideControl(uint32_t id);

protected:
    // The hook child exists (the controls of the dialog too); true to let the focus go to the
    // first tab stop.
    virtual bool OnInitDialog();
    virtual void OnInitDone();
    virtual void OnFileNameChange();  // the list's selection changed
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    // The person asked for the path: false accepts it, true keeps the dialog open.
    virtual bool OnFileNameOK();

private:
    intptr_t HookProc(WindowHandle hook, uint32_t message, intptr_t lParam);

    bool open_;
    OpenFileNameC ofn_;
    WindowHandle hook_ = nullptr;
};

}  // namespace platform
