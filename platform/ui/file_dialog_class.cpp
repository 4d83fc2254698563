/*
 * Provides a framework object that runs the file dialog with itself as the hook child and turns
 * the hook's messages into virtual handlers. The constructor fills an OpenFileNameC and forces a
 * hook that calls HookProc. DoModal runs the dialog, and while it is open hook_ holds the hook
 * child, which is set at WM_INITDIALOG and cleared at WM_NCDESTROY. The path getters ask the open
 * dialog through CDM_ messages, and otherwise fall back to ofn_. A per-thread list of live hook
 * children lets FromHookWindow trust a window's user data.
 */
#include "platform/ui/file_dialog_class.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// A negative answer (no string given) becomes an empty text.
std::string AskText(WindowHandle dialog, uint32_t message) {
    std::string text;
    return SendMessage(dialog, message, 0, reinterpret_cast<intptr_t>(&text)) >= 0 ? text
                                                                                   : std::string();
}

// The hook children that a framework object runs, to tell them from other windows' user data.
thread_local std::vector<WindowHandle> t_hooks;

}  // namespace

FileDialogC::FileDialogC(bool open, const std::string& defaultExtension,
                         const std::string& fileName, uint32_t flags, const std::string& filter,
                         WindowHandle owner)
    : open_(open) {
    ofn_.owner = owner;
    ofn_.defExt = defaultExtension;
    ofn_.file = fileName;
    // The hook is always enabled, so every dialog gets a hook child and the handlers are always
    // called.
    ofn_.flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn_.filter = filter;
    // The lambda captures `this`, so the object must stay in place, and stay alive, for as long as
    // DoModal runs; copying is deleted.
    ofn_.hook = [this](WindowHandle hook, uint32_t message, uintptr_t, intptr_t lParam) {
        return HookProc(hook, message, lParam);
    };
}

intptr_t FileDialogC::DoModal() {
    const bool chosen = open_ ? GetOpenFileName(ofn_) : GetSaveFileName(ofn_);
    return chosen ? IDOK : IDCANCEL;
}

std::string FileDialogC::GetPathName() const {
    const WindowHandle dialog = GetDialogWindow();
    // While the dialog is open, the dialog is asked (giving the pending path at CDN_FILEOK).
    // Otherwise ofn_.file is used: the initial name before DoModal, and the chosen path after
    // IDOK.
    return dialog != nullptr ? AskText(dialog, CDM_GETFILEPATH) : ofn_.file;
}

std::string FileDialogC::GetFileName() const {
    return std::filesystem::path(GetPathName()).filename().string();
}

std::string FileDialogC::GetFolderPath() const {
    const WindowHandle dialog = GetDialogWindow();
    return dialog != nullptr ? AskText(dialog, CDM_GETFOLDERPATH) : std::string();
}

WindowHandle FileDialogC::GetDialogWindow() const {
    // The file dialog's window is the hook child's parent, so it is known only between
    // WM_INITDIALOG and WM_NCDESTROY.
    return hook_ != nullptr ? GetParent(hook_) : nullptr;
}

FileDialogC* FileDialogC::FromHookWindow(WindowHandle window) {
    // The registry is checked first, so another window's user data is never read as a FileDialogC.
    if (window == nullptr || std::find(t_hooks.begin(), t_hooks.end(), window) == t_hooks.end()) {
        return nullptr;
    }
    return reinterpret_cast<FileDialogC*>(GetWindowUserData(window));
}

bool FileDialogC::SetControlText(uint32_t id, const std::string& text) {
    return SendMessage(GetDialogWindow(), CDM_SETCONTROLTEXT, id,
                       reinterpret_cast<intptr_t>(text.c_str())) != 0;
}

bool FileDialogC::HideControl(uint32_t id) {
    return SendMessage(GetDialogWindow(), CDM_HIDECONTROL, id, 0) != 0;
}

bool FileDialogC::OnInitDialog() {
    return true;
}

void FileDialogC::OnInitDone() {}
void FileDialogC::OnFileNameChange() {}
void FileDialogC::OnFolderChange() {}
void FileDialogC::OnTypeChange() {}

bool FileDialogC::OnFileNameOK() {
    return false;
}

intptr_t FileDialogC::HookProc(WindowHandle hook, uint32_t message, intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG:
            hook_ = hook;
            // Stores the object on the hook window and registers it, which is what FromHookWindow
            // relies on.
            SetWindowUserData(hook, reinterpret_cast<intptr_t>(this));
            t_hooks.push_back(hook);
            return OnInitDialog() ? 1 : 0;
        case WM_NCDESTROY:
            // Unregisters the hook and clears hook_, after which GetDialogWindow gives null.
            std::erase(t_hooks, hook);
            hook_ = nullptr;
            return 0;
        case WM_NOTIFY: {
            const auto* notify = reinterpret_cast<const OfNotifyC*>(lParam);
            switch (notify->header.code) {
                case CDN_INITDONE:
                    OnInitDone();
                    break;
                case CDN_SELCHANGE:
                    OnFileNameChange();
                    break;
                case CDN_FOLDERCHANGE:
                    OnFolderChange();
                    break;
                case CDN_TYPECHANGE:
                    OnTypeChange();
                    break;
                case CDN_FILEOK:
                    // The file dialog reads this result as SendMessage's return, so a non-zero
                    // value here keeps the dialog open.
                    SetDialogMessageResult(hook, OnFileNameOK() ? 1 : 0);
                    break;
                default:
                    return 0;
            }
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace platform
