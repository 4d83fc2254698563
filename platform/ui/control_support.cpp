/*
 * Sends a control's notifications to its parent, as WM_COMMAND with the id and code in wParam or
 * as WM_NOTIFY with a filled header, and builds the lines of a control's print.
 */
#include "platform/ui/control_support.h"

#include "platform/base/messages.h"
#include "platform/ui/window.h"

namespace platform {

intptr_t NotifyParentCommand(WindowHandle control, uint32_t code) {
    const WindowHandle parent = GetParent(control);
    if (parent == nullptr) {
        return 0;
    }
    return SendMessage(parent, WM_COMMAND, MakeCommandWParam(GetWindowId(control), code),
                       reinterpret_cast<intptr_t>(control));
}

intptr_t NotifyParent(WindowHandle control, uint32_t code, NotifyHeaderC* header) {
    // Filled before the parent check, so the header is set even when no parent takes it.
    header->windowFrom = control;
    header->idFrom = GetWindowId(control);
    header->code = code;
    const WindowHandle parent = GetParent(control);
    if (parent == nullptr) {
        return 0;
    }
    return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<intptr_t>(header));
}

void AppendDescribeLine(const std::string& indent, std::string* out, const std::string& text) {
    *out += indent + text + "\n";
}

std::string QuoteText(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace platform
