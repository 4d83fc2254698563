// An edit field on the toolbar: typing updates the command's text, Enter applies it.
#pragma once

#include <mutex>
#include <string>

#include "host/window_control.h"

class EditControlC : public WindowControlC {
public:
    explicit EditControlC(CommandI* command) : WindowControlC(command, {}) {}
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
    // Shows the text that other threads left for the window; on the window's thread.
    void ShowPendingText();

    platform::WindowProc editProc_;
    // The newest text that another thread gave the command, and whether a message that makes
    // the window show it is on its way: such a thread never waits for the window's thread.
    std::mutex pendingMutex_;
    std::string pendingText_;
    bool pendingPosted_ = false;
};
