// A command that toggles a view setting: its state follows its own flag (the host flips the
// state before Execute), and Execute hands the new flag to the controller. The pane command
// also names what a press will do in its text.
#pragma once

#include "controller/plugin/download_command.h"

class ToggleCommandC : public DownloadCommandC {
public:
    using SetFn = void (DownloadCommandSetC::*)(bool on);

    // `offText`/`onText` (both null: the text is left alone) name the command in either state.
    ToggleCommandC(DownloadCommandSetC* controller, const char* id, SetFn set,
                   const char* offText = nullptr, const char* onText = nullptr);

    void Execute() override;
    // The state without telling the controller.
    virtual void SetChecked(bool on);
    bool IsOn() const { return on_; }

private:
    const SetFn set_;
    const char* const offText_;
    const char* const onText_;
    bool on_ = false;
};
