/*
 * Asks the process's UI agent a message box question, disabling the owner's top-level window
 * meanwhile and keeping only answers that are one of the box's buttons.
 */
#include "platform/ui/message_box.h"

#include <algorithm>

#include "platform/ui/dialog_messages.h"
#include "platform/ui/ui_agent.h"
#include "platform/ui/window.h"

namespace platform {

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               uint32_t type) {
    if (owner != nullptr && !IsWindow(owner)) {
        return 0;
    }
    WindowHandle top = owner;
    while (WindowHandle parent = GetParent(top)) {
        top = parent;
    }
    const bool disable = top != nullptr && IsWindowEnabled(top);
    if (disable) {
        EnableWindow(top, false);
    }
    const int answer = GetUiAgent().OnMessageBox(owner, text, caption, type);
    // Re-enables only what this call disabled, and only if the window still exists after the agent
    // answered.
    if (disable && IsWindow(top)) {
        EnableWindow(top, true);
    }
    int buttons[3] = {};
    const int count = MessageBoxButtons(type, buttons);
    return std::find(buttons, buttons + count, answer) != buttons + count ? answer : 0;
}

}  // namespace platform
