// The browser program's UI agent: it answers dialogs and message boxes by their captions as the
// command line asks (choosing a combo box entry first, then pressing a button by its text),
// chooses the menu entry that a press of a menu command waits for, keeps the window open while
// the program needs it, and leaves everything else to the agent it replaces. What it could not
// do is kept as problems, what it refused as notices.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "apps/browser/browser_options.h"
#include "platform/ui/ui_agent.h"

namespace apps {

class DialogAnswersC final : public platform::UiAgentI {
public:
    // `fallback` answers what the command line does not; it must outlive this agent.
    DialogAnswersC(std::vector<DialogAnswerC> answers, platform::UiAgentI& fallback);

    // The next pop-up menu gets that entry chosen.
    void ChooseNextMenuEntry(uint32_t command);
    // The problems met so far, taken.
    std::vector<std::string> TakeProblems();
    // While on, a page's question before it closes its window (kPageCloseQuestion) is answered
    // Cancel, as the person who asked for a download answers it until the download has ended,
    // and a notice tells of the first. Off, the question goes to the command line's answers or
    // the agent before, as any other. Returns whether it was on.
    bool KeepWindowOpen(bool keep);
    // What the agent refused since the last call, taken.
    std::vector<std::string> TakeNotices();

    void OnModalDialog(platform::WindowHandle dialog) override;
    int OnMessageBox(platform::WindowHandle owner, const std::string& text,
                     const std::string& caption, uint32_t type) override;
    uint32_t OnPopupMenu(platform::MenuHandle menu, platform::WindowHandle owner) override;

private:
    const DialogAnswerC* Find(const std::string& caption) const;
    void Report(std::string problem);
    // True when the box is a page's close question that is to be refused; the notice is kept.
    bool RefuseClose(const std::string& text, const std::string& caption);

    const std::vector<DialogAnswerC> answers_;
    platform::UiAgentI& fallback_;
    std::mutex mutex_;
    uint32_t menuEntry_ = 0;             // mutex_
    std::vector<std::string> problems_;  // mutex_
    bool keepWindow_ = false;            // mutex_
    bool closeRefused_ = false;          // mutex_
    std::vector<std::string> notices_;   // mutex_
};

// The id of a button named by its text, as a message box of `type` has it: OK, Cancel, Abort,
// Retry, Ignore, Yes or No, without regard to case; 0 when the box has no such button.
int FindMessageBoxButton(uint32_t type, const std::string& name);

}  // namespace apps
