/*
 * Keeps a flag beside the command's state. Execute flips the flag through SetChecked, which sets
 * state 1 or 0 and the matching text, and then passes the new flag to the stored operation.
 */
#include "controller/plugin/toggle_command.h"

#include <utility>

namespace controller {

ToggleCommandC::ToggleCommandC(const char* id, SetFn set, std::vector<ShortcutKeyC> keys,
                               const char* offText, const char* onText)
    : DownloadCommandC(id, true, ActionFn(), std::move(keys)),
      set_(std::move(set)),
      offText_(offText),
      onText_(onText) {}

void ToggleCommandC::Execute() {
    SetChecked(!on_);
    set_(on_);
}

void ToggleCommandC::SetChecked(bool on) {
    on_ = on;
    SetState(on ? 1 : 0);
    if (offText_ != nullptr && onText_ != nullptr) {
        SetCmdText(this, on ? onText_ : offText_);
    }
}

}  // namespace controller
