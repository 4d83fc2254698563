/*
 * Implements the up-down control's window procedure over an UpDownStateC, the state type given to
 * ControlProc together with OnUpDownCreate and OnUpDownMessage. Range, position, buddy and base
 * messages go through UpDownMessage. Clicks and arrow keys go through Step, which reads the buddy
 * first, asks the parent with UDN_DELTAPOS, moves the position and reports it with a scroll
 * message. SetPosition clamps the position and writes it to the buddy, and ReadBuddy parses it
 * back, so with UDS_SETBUDDYINT the buddy's text and pos stay in step. SpinButtonCtrlC wraps the
 * 32-bit messages as calls.
 */
#include "platform/ui/up_down.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/control_support.h"

namespace platform {

namespace {

// The ends may be given in either order: by default the range runs from 100 down to 0, so a step
// up moves towards 0.
struct UpDownStateC {
    int32_t lower = 100;
    int32_t upper = 0;
    int32_t pos = 0;
    WindowHandle buddy = nullptr;
    uint32_t base = 10;
};

// Low and High order the two ends, because upper may lie below lower; every clamp and range check
// uses them.
int32_t Low(const UpDownStateC& state) {
    return std::min(state.lower, state.upper);
}

int32_t High(const UpDownStateC& state) {
    return std::max(state.lower, state.upper);
}

// Negates through int64_t so INT32_MIN has a magnitude; for example, -1234567 gives "1234567",
// then commas at offsets 4 and 1 give "-1,234,567".
std::string WithThousands(int32_t value) {
    std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<size_t>(at), ",");
    }
    return (value < 0 ? "-" : "") + digits;
}

void ShowInBuddy(WindowHandle window, const UpDownStateC& state) {
    if ((GetWindowStyle(window) & UDS_SETBUDDYINT) == 0 || !IsWindow(state.buddy)) {
        return;
    }
    std::string text;
    if (state.base == 16) {
        char hex[16];
        // Pads to at least four hex digits, for example 26 gives "0x001A"; a negative pos is shown
        // as its unsigned bits.
        std::snprintf(hex, sizeof hex, "0x%04X", static_cast<uint32_t>(state.pos));
        text = hex;
    } else if ((GetWindowStyle(window) & UDS_NOTHOUSANDS) != 0) {
        text = std::to_string(state.pos);
    } else {
        text = WithThousands(state.pos);
    }
    SetWindowText(state.buddy, text);
}

// Takes the position from the buddy's text; false when it is no number of the range.
bool ReadBuddy(WindowHandle window, UpDownStateC& state) {
    if ((GetWindowStyle(window) & UDS_SETBUDDYINT) == 0 || !IsWindow(state.buddy)) {
        return true;
    }
    std::string text = GetWindowText(state.buddy);
    // Strips the separators that WithThousands wrote, so shown text parses back; strtol with base
    // 16 accepts the "0x" prefix.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, state.base == 16 ? 16 : 10);
    // ERANGE catches overflow, a nonzero *end catches trailing characters such as "12a", and an
    // out-of-range value is refused; in each case pos keeps its old value.
    if (errno != 0 || *end != '\0' || value < Low(state) || value > High(state)) {
        return false;
    }
    state.pos = static_cast<int32_t>(value);
    return true;
}

// Returns the previous position; the new one is clamped, so with range 0..100 a request for 150
// stores 100.
int32_t SetPosition(WindowHandle window, UpDownStateC& state, int32_t pos) {
    const int32_t before = state.pos;
    state.pos = std::clamp(pos, Low(state), High(state));
    ShowInBuddy(window, state);
    return before;
}

// One step towards the upper end (`up`) or the lower end.
void Step(WindowHandle window, UpDownStateC& state, bool up) {
    // The result is ignored, so unreadable buddy text leaves the old pos as the start of the step.
    ReadBuddy(window, state);
    NmUpDownC record;
    record.pos = state.pos;
    // The sign follows the direction of the range: with upper >= lower, up gives +1; with the
    // default 100..0, up gives -1.
    record.delta = (up == (state.upper >= state.lower)) ? 1 : -1;
    // The parent sees pos and delta; a nonzero answer cancels the step, and any delta it writes
    // back is the one used below.
    if (NotifyParent(window, UDN_DELTAPOS, &record.header) != 0) {
        return;
    }
    // Summed in 64 bits so a large delta from the parent cannot overflow int32_t before the range
    // check.
    int64_t target = static_cast<int64_t>(state.pos) + record.delta;
    if (target < Low(state) || target > High(state)) {
        if ((GetWindowStyle(window) & UDS_WRAP) != 0) {
            // Wrapping jumps to the opposite end, whatever the overshoot: with range 0..10 at 10
            // and delta +1, the target becomes 0.
            target = target < Low(state) ? High(state) : Low(state);
        } else {
            target = std::clamp<int64_t>(target, Low(state), High(state));
        }
    }
    const uint32_t scroll = (GetWindowStyle(window) & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL;
    const WindowHandle parent = GetParent(window);
    // SB_THUMBPOSITION goes only when the position moved; SB_ENDSCROLL always follows, even at a
    // fixed end. Only the low 16 bits of pos fit in the message, so 70000 is reported as 4464.
    if (target != state.pos) {
        SetPosition(window, state, static_cast<int32_t>(target));
        SendMessage(parent, scroll,
                    SB_THUMBPOSITION | ((static_cast<uint32_t>(state.pos) & 0xFFFFu) << 16),
                    reinterpret_cast<intptr_t>(window));
    }
    SendMessage(parent, scroll, SB_ENDSCROLL | ((static_cast<uint32_t>(state.pos) & 0xFFFFu) << 16),
                reinterpret_cast<intptr_t>(window));
}

// Puts the control beside its buddy, which gives up the room (UDS_ALIGNRIGHT, UDS_ALIGNLEFT).
void AlignToBuddy(WindowHandle window, const UpDownStateC& state) {
    const uint32_t style = GetWindowStyle(window);
    if ((style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0 || !IsWindow(state.buddy)) {
        return;
    }
    // For example, with a buddy spanning x 0..100 and a control 20 wide, UDS_ALIGNRIGHT shrinks
    // the buddy to 0..80 and puts the control at 80..100 with the buddy's height.
    const int32_t width = GetWindowRect(window).Width();
    RectC buddy = GetWindowRect(state.buddy);
    RectC own = buddy;
    if ((style & UDS_ALIGNRIGHT) != 0) {
        buddy.right -= width;
        own.left = buddy.right;
    } else {
        buddy.left += width;
        own.right = buddy.left;
    }
    MoveWindow(state.buddy, buddy);
    MoveWindow(window, own);
}

WindowHandle SetBuddy(WindowHandle window, UpDownStateC& state, WindowHandle buddy) {
    const WindowHandle before = state.buddy;
    // A handle that is not a window is stored as null; the previous buddy is returned even if it
    // no longer exists.
    state.buddy = IsWindow(buddy) ? buddy : nullptr;
    AlignToBuddy(window, state);
    return before;
}

intptr_t UpDownMessage(WindowHandle window, UpDownStateC& state, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
    switch (message) {
        case UDM_SETRANGE:
            // The low word is the upper end and the high word the lower end, each sign-extended:
            // lParam 0xFFF60064 gives upper 100 and lower -10.
            state.upper = static_cast<int16_t>(lParam & 0xFFFF);
            state.lower = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
            return 0;
        case UDM_GETRANGE:
            // Ends wider than 16 bits are truncated here; UDM_GETRANGE32 gives them whole.
            return static_cast<intptr_t>((static_cast<uint32_t>(state.upper) & 0xFFFFu) |
                                         ((static_cast<uint32_t>(state.lower) & 0xFFFFu) << 16));
        case UDM_SETRANGE32:
            // wParam is read through intptr_t so a negative lower end keeps its sign.
            state.lower = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            state.upper = static_cast<int32_t>(lParam);
            return 0;
        case UDM_GETRANGE32:
            // Either pointer may be null, and that end is then skipped.
            if (wParam != 0) {
                *reinterpret_cast<int32_t*>(wParam) = state.lower;
            }
            if (lParam != 0) {
                *reinterpret_cast<int32_t*>(lParam) = state.upper;
            }
            return 0;
        case UDM_SETPOS:
            // The 16-bit value is sign-extended before SetPosition clamps it.
            return SetPosition(window, state, static_cast<int16_t>(lParam & 0xFFFF));
        case UDM_SETPOS32:
            return SetPosition(window, state, static_cast<int32_t>(lParam));
        case UDM_GETPOS: {
            const bool read = ReadBuddy(window, state);
            // Bit 16 is set when the buddy's text was unreadable; the low word is then the
            // unchanged old position.
            return static_cast<intptr_t>((static_cast<uint32_t>(state.pos) & 0xFFFFu) |
                                         (read ? 0u : 0x10000u));
        }
        case UDM_GETPOS32: {
            const bool read = ReadBuddy(window, state);
            if (lParam != 0) {
                *reinterpret_cast<bool*>(lParam) = !read;
            }
            return state.pos;
        }
        case UDM_SETBUDDY:
            return reinterpret_cast<intptr_t>(
                SetBuddy(window, state, reinterpret_cast<WindowHandle>(wParam)));
        case UDM_GETBUDDY:
            // Reports null once the stored buddy has been destroyed.
            return reinterpret_cast<intptr_t>(IsWindow(state.buddy) ? state.buddy : nullptr);
        case UDM_SETBASE: {
            // Any other base leaves the current one in place and answers 0.
            if (wParam != 10 && wParam != 16) {
                return 0;
            }
            const uint32_t before = state.base;
            state.base = static_cast<uint32_t>(wParam);
            return before;
        }
        case UDM_GETBASE:
            return state.base;
        default:
            // Codes inside the UDM range that have no case here also answer 0.
            return 0;
    }
}

intptr_t OnUpDownCreate(WindowHandle window, UpDownStateC& state, intptr_t) {
    // The buddy becomes the sibling just before this control in the parent's child order; a
    // control that is the first child gets none.
    if ((GetWindowStyle(window) & UDS_AUTOBUDDY) != 0) {
        const std::vector<WindowHandle> siblings = GetChildWindows(GetParent(window));
        const auto self = std::find(siblings.begin(), siblings.end(), window);
        if (self != siblings.begin() && self != siblings.end()) {
            SetBuddy(window, state, *(self - 1));
        }
    }
    return 0;
}

// Writes one line such as "range=0..100 pos=5 base=10 buddy=none", with the buddy shown by its
// control id.
void Describe(WindowHandle, const UpDownStateC& state, const std::string& indent,
              std::string* out) {
    AppendDescribeLine(indent, out,
                       "range=" + std::to_string(state.lower) + ".." + std::to_string(state.upper) +
                           " pos=" + std::to_string(state.pos) +
                           " base=" + std::to_string(state.base) + " buddy=" +
                           (IsWindow(state.buddy) ? std::to_string(GetWindowId(state.buddy))
                                                  : std::string("none")));
}

intptr_t OnUpDownMessage(WindowHandle window, UpDownStateC& state, uint32_t message,
                         uintptr_t wParam, intptr_t lParam) {
    // Relies on every UDM code lying between UDM_SETRANGE and UDM_GETPOS32.
    if (message >= UDM_SETRANGE && message <= UDM_GETPOS32) {
        return UpDownMessage(window, state, message, wParam, lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN: {
            const RectC rect = GetWindowRect(window);
            // Horizontally, the right half steps up; vertically, the top half does: with height
            // 20, y 9 is below 10 and steps up.
            const bool up = (GetWindowStyle(window) & UDS_HORZ) != 0
                                ? PointParamX(lParam) >= rect.Width() / 2
                                : PointParamY(lParam) < rect.Height() / 2;
            Step(window, state, up);
            return 0;
        }
        case WM_KEYDOWN:
            // Only the up and down arrows step; every other key answers 0 here and never reaches
            // AnswerCommonMessage.
            if (wParam == VK_UP || wParam == VK_DOWN) {
                Step(window, state, wParam == VK_UP);
            }
            return 0;
        default:
            // Everything else, Describe included, is handled by the shared control code.
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t UpDownProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<UpDownStateC, OnUpDownMessage, OnUpDownCreate>(window, message, wParam,
                                                                      lParam);
}

void SpinButtonCtrlC::SetRange32(int32_t lower, int32_t upper) {
    // The lower end passes through intptr_t so its sign survives in wParam.
    SendMessage(window_, UDM_SETRANGE32, static_cast<uintptr_t>(static_cast<intptr_t>(lower)),
                upper);
}
void SpinButtonCtrlC::GetRange32(int32_t* lower, int32_t* upper) const {
    SendMessage(window_, UDM_GETRANGE32, reinterpret_cast<uintptr_t>(lower),
                reinterpret_cast<intptr_t>(upper));
}
int32_t SpinButtonCtrlC::SetPos32(int32_t pos) {
    return static_cast<int32_t>(SendMessage(window_, UDM_SETPOS32, 0, pos));
}
// error may be null; otherwise it is set true when the buddy's text could not be read.
int32_t SpinButtonCtrlC::GetPos32(bool* error) const {
    return static_cast<int32_t>(
        SendMessage(window_, UDM_GETPOS32, 0, reinterpret_cast<intptr_t>(error)));
}
WindowHandle SpinButtonCtrlC::SetBuddy(WindowHandle buddy) {
    return reinterpret_cast<WindowHandle>(
        SendMessage(window_, UDM_SETBUDDY, reinterpret_cast<uintptr_t>(buddy), 0));
}
WindowHandle SpinButtonCtrlC::GetBuddy() const {
    return reinterpret_cast<WindowHandle>(SendMessage(window_, UDM_GETBUDDY, 0, 0));
}

}  // namespace platform
