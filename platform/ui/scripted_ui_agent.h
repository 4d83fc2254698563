// A UI agent that follows a script, for tests and for programs driven from a command line: the
// dialogs, message boxes and pop-up menus expected, in the order they are to open, each with
// what to do. A dialog is known by its caption or by the id of its template. Whatever opens out
// of turn is reported with its caption and answered as a person backing out would: the dialog
// is ended with IDCANCEL, a message box gets Cancel (or No, or its only button), a menu is
// closed without a choice.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/ui/ui_agent.h"

namespace platform {

class ScriptedUiAgentC final : public UiAgentI {
public:
    using ReportFn = std::function<void(const std::string& problem)>;
    using DialogActionFn = std::function<void(WindowHandle dialog)>;

    // `report` is told of every dialog, box or menu that opened out of turn.
    explicit ScriptedUiAgentC(ReportFn report);

    // Expects a dialog with that caption (or from the template of that id) to open next; the
    // action acts on it through the input functions (user_input.h) or its messages.
    void ExpectDialog(const std::string& caption, DialogActionFn action);
    void ExpectDialog(uint32_t templateId, DialogActionFn action);
    // Expects a message box with that caption to open next, and chooses the button.
    void ExpectMessageBox(const std::string& caption, int button);
    // Expects a pop-up menu to open next, and chooses the command (0 for none).
    void ExpectPopupMenu(uint32_t command);

    // How many of the expected ones have not opened yet.
    size_t Pending() const;

    void OnModalDialog(WindowHandle dialog) override;
    int OnMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                     uint32_t type) override;
    uint32_t OnPopupMenu(MenuHandle menu, WindowHandle owner) override;

private:
    enum class KindC { kDialog, kMessageBox, kPopupMenu };
    struct StepC {
        KindC kind;
        std::string caption;  // empty when known by id, or for a menu
        uint32_t id = 0;
        DialogActionFn action;
        int answer = 0;
    };

    // The next step when it is of that kind and matches; false (the step stays) otherwise.
    bool TakeIf(KindC kind, const std::string& caption, uint32_t id, StepC* step);

    ReportFn report_;
    mutable std::mutex mutex_;
    std::deque<StepC> steps_;
};

}  // namespace platform
