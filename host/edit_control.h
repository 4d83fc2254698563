// An edit field on the toolbar: typing updates the command's text, Enter applies it.
#pragma once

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
    void OnFlagsChanged() override;

    platform::WindowProc editProc_;
};
