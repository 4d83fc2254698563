// An edit field on the toolbar: typing updates the command's text, Enter applies it.
#pragma once

#include <mutex>
#include <string>

#include "host/window_control.h"

namespace host {

class EditControlC : public WindowControlC {
public:
    // How often at most the window shows a new text that other threads gave the command.
    static constexpr uint32_t kPendingTextIntervalMs = 100;

    explicit EditControlC(CommandI* command,
                          uint32_t pendingTextIntervalMs = kPendingTextIntervalMs)
        : WindowControlC(command, {}), pendingTextIntervalMs_(pendingTextIntervalMs) {}
    ~EditControlC() override;

    int GetType() override { return kControlEdit; }
    bool CreateInToolBar(ToolBarWindowC* owner, int id) override;
    void MoveTo(int x, int width) override;
    void OnWindowCommand(uint32_t code) override;

    void OnTextChanged() override;

protected:
    // Whether the window's text follows the command's even when they agree already.
    virtual bool IsReadOnly() const { return false; }
    // Handles one message of the window before its own procedure.
    virtual bool OnMessage(uint32_t message, uintptr_t wParam);

private:
    // Shows the text in the window; on the window's thread.
    void ShowText(const std::string& text);
    // Shows the text that other threads left for the window, if any came since the last look;
    // on the window's thread, on the message they posted (`posted`) or on the timer.
    void ShowPendingText(bool posted);

    platform::WindowProc editProc_;
    const uint32_t pendingTextIntervalMs_;
    // The newest text that another thread gave the command, whether it is newer than the
    // window's, and whether the window looks for such texts already (a message on its way or
    // its timer running): such a thread never waits for the window's thread, and a thread that
    // counts its files wakes the window's thread at most once per interval.
    std::mutex pendingMutex_;
    std::string pendingText_;
    bool pendingNew_ = false;
    bool pendingWatched_ = false;
};

}  // namespace host
