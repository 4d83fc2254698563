/*
 * Implements the Button control: ButtonProc hands each message to OnButtonMessage through
 * ControlProc, together with the window's ButtonStateC. The kind is read from the low style bits
 * on each message, so BM_SETSTYLE changes behaviour at once. A mouse or space-bar press sets
 * pushed, and the matching release turns it into Click. Click updates an automatic button's check,
 * clearing the other automatic radio buttons of its group by BM_SETCHECK, and then sends
 * BN_CLICKED to the parent. Messages not handled here go to AnswerCommonMessage, with Describe
 * giving the button's lines.
 */
#include "platform/ui/button.h"

#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// check is 0 to 2 (unchecked, checked, indeterminate); pushed holds from a press until its release
// or a focus loss; focused follows WM_SETFOCUS and WM_KILLFOCUS.
struct ButtonStateC {
    uint32_t check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
};

uint32_t Kind(WindowHandle window) {
    return GetWindowStyle(window) & BS_TYPEMASK;
}

bool IsCheckKind(uint32_t kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsThreeState(uint32_t kind) {
    return kind == BS_3STATE || kind == BS_AUTO3STATE;
}

// The control id and the code are packed into wParam, and the button's own handle goes in lParam.
void Notify(WindowHandle window, uint32_t code) {
    SendMessage(GetParent(window), WM_COMMAND, MakeCommandWParam(GetWindowId(window), code),
                reinterpret_cast<intptr_t>(window));
}

// The automatic radio buttons of the window's group: its siblings from the nearest one at or
// before it that starts a group (WS_GROUP) to the next one that starts another.
std::vector<WindowHandle> RadioGroup(WindowHandle window) {
    const std::vector<WindowHandle> siblings = GetChildWindows(GetParent(window));
    size_t first = 0;
    size_t index = 0;
    // Walks up to the window, remembering the last sibling with WS_GROUP seen before it. Example:
    // for siblings A(group) B C(group) D and window D, first ends as 2.
    for (; index < siblings.size() && siblings[index] != window; ++index) {
        if ((GetWindowStyle(siblings[index]) & WS_GROUP) != 0) {
            first = index;
        }
    }
    // The window's own WS_GROUP overrides an earlier group start.
    if (index < siblings.size() && (GetWindowStyle(window) & WS_GROUP) != 0) {
        first = index;
    }
    std::vector<WindowHandle> group;
    for (size_t i = first; i < siblings.size(); ++i) {
        // The scan stops at the next group start. Only automatic radio buttons of the same class
        // are kept, the window itself among them.
        if (i > first && (GetWindowStyle(siblings[i]) & WS_GROUP) != 0) {
            break;
        }
        if (GetClassName(siblings[i]) == GetClassName(window) &&
            Kind(siblings[i]) == BS_AUTORADIOBUTTON) {
            group.push_back(siblings[i]);
        }
    }
    return group;
}

void Click(WindowHandle window, ButtonStateC& state) {
    if (!IsWindowEnabled(window)) {
        return;
    }
    switch (Kind(window)) {
        case BS_AUTOCHECKBOX:
            state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            break;
        case BS_AUTO3STATE:
            // Cycles unchecked, checked, indeterminate, then back: (2 + 1) % 3 = 0.
            state.check = (state.check + 1) % 3;
            break;
        case BS_AUTORADIOBUTTON:
            // The others are cleared by message so each one updates its own state; the window
            // itself is then checked.
            for (WindowHandle other : RadioGroup(window)) {
                if (other != window) {
                    SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
            state.check = BST_CHECKED;
            break;
        default:
            break;
    }
    // Sent for every kind once the window is enabled, push buttons and group boxes included.
    Notify(window, BN_CLICKED);
}

// Default and ordinary push buttons are told apart, radio buttons are flagged, and group boxes
// answer as static.
uint32_t DialogCode(uint32_t kind) {
    switch (kind) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
    }
}

void Describe(WindowHandle window, const ButtonStateC& state, const std::string& indent,
              std::string* out) {
    const uint32_t kind = Kind(window);
    if (kind == BS_DEFPUSHBUTTON) {
        *out += indent + "default\n";
    }
    if (IsCheckKind(kind)) {
        // state.check stays within 0 to 2 because of BM_SETCHECK's bound and the modulo in Click,
        // so it is a valid index into this table.
        static const char* const kChecks[] = {"unchecked", "checked", "indeterminate"};
        *out += indent + "check " + kChecks[state.check] + "\n";
    }
    if (state.pushed) {
        *out += indent + "pushed\n";
    }
}

intptr_t OnButtonMessage(WindowHandle window, ButtonStateC& state, uint32_t message,
                         uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case BM_GETCHECK:
            // Kinds that have no check always report unchecked.
            return IsCheckKind(Kind(window)) ? state.check : BST_UNCHECKED;
        case BM_SETCHECK: {
            const uint32_t kind = Kind(window);
            // Two-state kinds take only 0 or 1, and three-state kinds also take 2. Any other value
            // is ignored and the check is kept; for example, wParam 2 sent to a BS_AUTOCHECKBOX is
            // dropped.
            if (IsCheckKind(kind) && (wParam <= BST_CHECKED || IsThreeState(kind)) &&
                wParam <= BST_INDETERMINATE) {
                state.check = static_cast<uint32_t>(wParam);
            }
            return 0;
        }
        case BM_GETSTATE:
            return (IsCheckKind(Kind(window)) ? state.check : 0) | (state.pushed ? BST_PUSHED : 0) |
                   (state.focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            state.pushed = wParam != 0;
            return 0;
        case BM_SETSTYLE: {
            // Only the kind and BS_NOTIFY bits are replaced. Example: style 0x50000003 with wParam
            // 0x4001 becomes 0x50004001.
            const uint32_t kept = GetWindowStyle(window) & ~(BS_TYPEMASK | BS_NOTIFY);
            SetWindowStyle(window,
                           kept | (static_cast<uint32_t>(wParam) & (BS_TYPEMASK | BS_NOTIFY)));
            return 0;
        }
        case BM_CLICK:
            Click(window, state);
            return 0;
        case WM_LBUTTONDOWN:
            // A press only pushes the button and takes the focus; the click waits for the release.
            if (IsWindowEnabled(window)) {
                state.pushed = true;
                SetFocus(window);
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_KEYUP:
            // Only a release that follows a press clicks: a mouse button up, or the space key up.
            // A focus loss in between clears pushed and cancels the click.
            if (state.pushed && (message == WM_LBUTTONUP || wParam == VK_SPACE)) {
                state.pushed = false;
                Click(window, state);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && IsWindowEnabled(window)) {
                state.pushed = true;
            }
            return 0;
        case WM_GETDLGCODE:
            return DialogCode(Kind(window));
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            state.focused = message == WM_SETFOCUS;
            // Dropping a pending press here keeps a later release from clicking.
            if (message == WM_KILLFOCUS) {
                state.pushed = false;
            }
            if ((GetWindowStyle(window) & BS_NOTIFY) != 0) {
                Notify(window, state.focused ? BN_SETFOCUS : BN_KILLFOCUS);
            }
            return 0;
        default:
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t ButtonProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<ButtonStateC, OnButtonMessage>(window, message, wParam, lParam);
}

}  // namespace platform
