/*
 * Holds the process's UI agent and supplies a fallback that answers every modal moment with no
 * person present. SetUiAgent stores a pointer in an atomic that all threads share. GetUiAgent
 * reads that pointer on each call and, when none is stored, uses a default agent created on first
 * use. The default agent presses the default button of ordinary dialogs, cancels the file dialog,
 * gives the message box's default button and chooses no menu entry.
 */
#include "platform/ui/ui_agent.h"

#include <atomic>

#include "platform/base/messages.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// Takes the default button of every dialog and message box, cancels the file dialog (and so the
// folder chooser), and closes menus without a choice.
class DefaultUiAgentC final : public UiAgentI {
public:
    void OnModalDialog(WindowHandle dialog) override {
        if (GetDialogTemplateId(dialog) == kFileDialogTemplateId) {
            // The cancel is posted, not sent, so it takes effect when the dialog's modal loop
            // takes it, after this call has returned; lParam is null when the dialog has no
            // IDCANCEL child.
            PostMessage(dialog, WM_COMMAND, MakeCommandWParam(IDCANCEL, 0),
                        reinterpret_cast<intptr_t>(FindChildById(dialog, IDCANCEL)));
            return;
        }
        const intptr_t answer = SendMessage(dialog, DM_GETDEFID, 0, 0);
        // The high 16 bits equal DC_HASDEFID only when the dialog names a default button, and the
        // low 16 bits then hold its id; otherwise IDOK is pressed.
        const bool hasDefault = ((static_cast<uintptr_t>(answer) >> 16) & 0xFFFFu) == DC_HASDEFID;
        const uint32_t id = hasDefault ? static_cast<uint32_t>(answer & 0xFFFF) : IDOK;
        WindowHandle button = FindChildById(dialog, id);
        PostMessage(dialog, WM_COMMAND, MakeCommandWParam(id, 0),
                    reinterpret_cast<intptr_t>(button));
    }

    int OnMessageBox(WindowHandle, const std::string&, const std::string&, uint32_t type) override {
        return MessageBoxDefaultButton(type);
    }

    // 0 tells the caller that no entry was chosen.
    uint32_t OnPopupMenu(MenuHandle, WindowHandle) override { return 0; }

private:
    static WindowHandle FindChildById(WindowHandle parent, uint32_t id) {
        for (WindowHandle child : GetChildWindows(parent)) {
            if (GetWindowId(child) == id) {
                return child;
            }
        }
        return nullptr;
    }
};

DefaultUiAgentC& DefaultAgent() {
    // Created once, thread-safely as a function-local static, and never deleted, so the reference
    // stays valid until the process ends.
    static DefaultUiAgentC* agent = new DefaultUiAgentC;
    return *agent;
}

std::atomic<UiAgentI*> gAgent{nullptr};

}  // namespace

void SetUiAgent(UiAgentI* agent) {
    gAgent.store(agent);
}

UiAgentI& GetUiAgent() {
    UiAgentI* agent = gAgent.load();
    return agent != nullptr ? *agent : DefaultAgent();
}

}  // namespace platform
