// A read-only text field on the toolbar showing the command's text, without a caret.
#pragma once

#include "host/edit_control.h"

namespace host {

class ReadOnlyControlC final : public EditControlC {
public:
    explicit ReadOnlyControlC(CommandI* command) : EditControlC(command) {}

    int GetType() override { return kControlReadOnly; }
    bool SetFocus() override { return false; }
    void OnWindowCommand(uint32_t) override {}

private:
    bool IsReadOnly() const override { return true; }
    // A mouse pointer over the field takes away the caret it got with the focus.
    bool OnMessage(uint32_t message, uintptr_t wParam) override;
};

}  // namespace host
