/*
 * Answers dialogs, message boxes and pop-up menus from a queue of expected steps, consumed
 * strictly in order. The Expect methods append steps; each On handler takes the front step only
 * when it is of the right kind and matches, else it reports through report_ and backs out. The
 * mutex guards only the queue, so step actions and report_ run without holding it.
 */
#include "platform/ui/scripted_ui_agent.h"

#include <utility>

#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/window.h"

namespace platform {

ScriptedUiAgentC::ScriptedUiAgentC(ReportFn report) : report_(std::move(report)) {}

void ScriptedUiAgentC::ExpectDialog(const std::string& caption, DialogActionFn action) {
    std::lock_guard lock(mutex_);
    steps_.push_back({KindC::kDialog, caption, 0, std::move(action), 0});
}

void ScriptedUiAgentC::ExpectDialog(uint32_t templateId, DialogActionFn action) {
    std::lock_guard lock(mutex_);
    steps_.push_back({KindC::kDialog, {}, templateId, std::move(action), 0});
}

void ScriptedUiAgentC::ExpectMessageBox(const std::string& caption, int button) {
    std::lock_guard lock(mutex_);
    steps_.push_back({KindC::kMessageBox, caption, 0, {}, button});
}

void ScriptedUiAgentC::ExpectPopupMenu(uint32_t command) {
    std::lock_guard lock(mutex_);
    steps_.push_back({KindC::kPopupMenu, {}, 0, {}, static_cast<int>(command)});
}

size_t ScriptedUiAgentC::Pending() const {
    std::lock_guard lock(mutex_);
    return steps_.size();
}

// A step with an empty caption matches by template id, else by exact caption, and a pop-up menu
// step matches any menu. A step that does not match stays at the front, blocking every later step
// until an event matching it arrives.
bool ScriptedUiAgentC::TakeIf(KindC kind, const std::string& caption, uint32_t id, StepC* step) {
    std::lock_guard lock(mutex_);
    if (steps_.empty() || steps_.front().kind != kind) {
        return false;
    }
    const StepC& next = steps_.front();
    const bool matches = kind == KindC::kPopupMenu ||
                         (next.caption.empty() ? next.id == id : next.caption == caption);
    if (!matches) {
        return false;
    }
    *step = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

void ScriptedUiAgentC::OnModalDialog(WindowHandle dialog) {
    const std::string caption = GetWindowText(dialog);
    StepC step;
    if (!TakeIf(KindC::kDialog, caption, GetDialogTemplateId(dialog), &step)) {
        report_("unexpected dialog \"" + caption + "\" (template " +
                std::to_string(GetDialogTemplateId(dialog)) + ")");
        // An unexpected dialog is ended with IDCANCEL right away.
        EndDialog(dialog, IDCANCEL);
        return;
    }
    if (step.action) {
        step.action(dialog);
    }
}

int ScriptedUiAgentC::OnMessageBox(WindowHandle, const std::string& text,
                                   const std::string& caption, uint32_t type) {
    StepC step;
    if (TakeIf(KindC::kMessageBox, caption, 0, &step)) {
        return step.answer;
    }
    report_("unexpected message box \"" + caption + "\": " + text);
    int buttons[3] = {};
    const int count = MessageBoxButtons(type, buttons);
    // An unexpected box is answered with IDCANCEL if it has one, else IDNO, else its first button.
    for (int backOut : {IDCANCEL, IDNO}) {
        for (int i = 0; i < count; ++i) {
            if (buttons[i] == backOut) {
                return backOut;
            }
        }
    }
    return buttons[0];
}

uint32_t ScriptedUiAgentC::OnPopupMenu(MenuHandle, WindowHandle owner) {
    StepC step;
    if (TakeIf(KindC::kPopupMenu, {}, 0, &step)) {
        return static_cast<uint32_t>(step.answer);
    }
    report_("unexpected pop-up menu of \"" + GetWindowText(owner) + "\"");
    // An unexpected menu is answered with command 0.
    return 0;
}

}  // namespace platform
