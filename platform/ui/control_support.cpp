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
    header->windowFrom = control;
    header->idFrom = GetWindowId(control);
    header->code = code;
    const WindowHandle parent = GetParent(control);
    if (parent == nullptr) {
        return 0;
    }
    return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<intptr_t>(header));
}

void AppendDescribeLine(uintptr_t wParam, intptr_t lParam, const std::string& text) {
    const auto& indent = *reinterpret_cast<const std::string*>(wParam);
    *reinterpret_cast<std::string*>(lParam) += indent + text + "\n";
}

std::string QuoteText(const std::string& text) {
    return "\"" + text + "\"";
}

intptr_t AnswerFontOrDialogCode(uintptr_t* font, uint32_t message, uintptr_t wParam) {
    switch (message) {
        case WM_SETFONT:
            *font = wParam;
            return 0;
        case WM_GETFONT:
            return static_cast<intptr_t>(*font);
        case WM_GETDLGCODE:
            return kWantsArrowsAndChars;
        default:
            return 0;
    }
}

}  // namespace platform
