// The browser program's UI agent: it answers dialogs and message boxes by their captions as the
// command line asks (choosing a combo box entry first, then pressing a button by its text),
// chooses the menu entry that a press of a menu command waits for, and leaves everything else
// to the agent it replaces. What it could not do is kept as problems.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "apps/browser/browser_options.h"
#include "platform/ui/ui_agent.h"

class DialogAnswersC final : public platform::UiAgentI {
public:
    // `fallback` answers what the command line does not; it must outlive this agent.
    DialogAnswersC(std::vector<DialogAnswerC> answers, platform::UiAgentI& fallback);

    // The next pop-up menu gets that entry chosen.
    void ChooseNextMenuEntry(uint32_t command);
    // The problems met so far, taken.
    std::vector<std::string> TakeProblems();

    void OnModalDialog(platform::WindowHandle dialog) override;
    int OnMessageBox(platform::WindowHandle owner, const std::string& text,
                     const std::string& caption, uint32_t type) override;
    uint32_t OnPopupMenu(platform::MenuHandle menu, platform::WindowHandle owner) override;

private:
    const DialogAnswerC* Find(const std::string& caption) const;
    void Report(std::string problem);

    const std::vector<DialogAnswerC> answers_;
    platform::UiAgentI& fallback_;
    std::mutex mutex_;
    uint32_t menuEntry_ = 0;             // mutex_
    std::vector<std::string> problems_;  // mutex_
};

// The id of a button named by its text, as a message box of `type` has it: OK, Cancel, Abort,
// Retry, Ignore, Yes or No, without regard to case; 0 when the box has no such button.
int FindMessageBoxButton(uint32_t type, const std::string& name);
