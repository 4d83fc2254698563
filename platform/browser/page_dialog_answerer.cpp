/*
 * Keeps the process's page dialog answerer in an atomic pointer and falls back to a built-in
 * answerer, which forwards to the UI agent, while none is set.
 */
#include "platform/browser/page_dialog_answerer.h"

#include <atomic>

#include "platform/ui/dialog_messages.h"
#include "platform/ui/ui_agent.h"

namespace platform {

namespace {

class AgentAnswererC final : public PageDialogAnswererI {
public:
    void Alert(WindowHandle owner, const std::string& message) override {
        GetUiAgent().OnMessageBox(owner, message, kPageDialogCaption, MB_OK | MB_ICONWARNING);
    }
    bool Confirm(WindowHandle owner, const std::string& message) override {
        // Only the agent's IDOK counts as OK; any other answer is Cancel.
        return GetUiAgent().OnMessageBox(owner, message, kPageDialogCaption,
                                         MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    }
};

AgentAnswererC agentAnswerer;
std::atomic<PageDialogAnswererI*> answerer{nullptr};

}  // namespace

void SetPageDialogAnswerer(PageDialogAnswererI* newAnswerer) {
    answerer = newAnswerer;
}

PageDialogAnswererI& GetPageDialogAnswerer() {
    // The pointer is loaded once, so a concurrent Set cannot change it between the null check and
    // its use.
    PageDialogAnswererI* current = answerer.load();
    return current != nullptr ? *current : agentAnswerer;
}

}  // namespace platform
