// A button: a toolbar button or a menu item that executes its command when clicked; a toggle
// button shows the command's state as its check.
#pragma once

#include "host/control.h"

namespace host {

class ButtonControlC : public ControlC {
public:
    ButtonControlC(CommandI* command, std::string caption)
        : ControlC(command, std::move(caption)) {}

    int GetType() override { return kControlButton; }
    bool CreateInMenu(ToolBarWindowC* owner, platform::MenuHandle popup, int position,
                      int id) override;
    void UpdateButton(bool stateOnly) override;

    void OnSensitiveChanged() override;
    void OnBitmapChanged() override;
    void OnToolTipChanged() override;
    void OnTextChanged() override;
    void OnStateChanged() override;

protected:
    // The toolbar button's style without the text part.
    virtual uint8_t ButtonStyle();
    virtual bool IsButtonEnabled() { return IsSensitive(); }
    bool InToolBar() const { return owner_ != nullptr && menu_ == nullptr; }
};

}  // namespace host
