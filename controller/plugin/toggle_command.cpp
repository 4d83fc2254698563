#include "controller/plugin/toggle_command.h"

#include "controller/plugin/download_command_set.h"

ToggleCommandC::ToggleCommandC(DownloadCommandSetC* controller, const char* id, SetFn set,
                               const char* offText, const char* onText)
    : DownloadCommandC(controller, id, true, nullptr),
      set_(set),
      offText_(offText),
      onText_(onText) {}

void ToggleCommandC::Execute() {
    SetChecked(!on_);
    (GetController()->*set_)(on_);
}

void ToggleCommandC::SetChecked(bool on) {
    on_ = on;
    SetState(on ? 1 : 0);
    if (offText_ != nullptr && onText_ != nullptr) {
        SetCmdText(this, on ? onText_ : offText_);
    }
}
