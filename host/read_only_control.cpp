#include "host/read_only_control.h"

#include "platform/ui/caret.h"
#include "platform/ui/window_messages.h"

namespace host {

bool ReadOnlyControlC::OnMessage(uint32_t message, uintptr_t) {
    // Only the field's own caret: the caret of a field that has the focus elsewhere stays.
    if (message == platform::WM_SETCURSOR && window_ != nullptr &&
        platform::GetCaretWindow() == window_) {
        platform::DestroyCaret();
    }
    return false;
}

}  // namespace host
