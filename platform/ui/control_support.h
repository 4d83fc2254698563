// What the list controls share: the answers they give alike, notifications to the parent, lines
// of the text print, and the general mouse flags and scroll codes that they read. The mouse flags
// and scroll codes are general window-system values; they stand here until the window messages
// have them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/control_proc.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_messages.h"

namespace platform {

// wParam of the mouse messages: the keys held down.
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;

// The low word of wParam of WM_VSCROLL and WM_HSCROLL; the bar of a scroll query.
constexpr uint32_t SB_LINEUP = 0;
constexpr uint32_t SB_LINEDOWN = 1;
constexpr uint32_t SB_PAGEUP = 2;
constexpr uint32_t SB_PAGEDOWN = 3;
constexpr uint32_t SB_THUMBPOSITION = 4;
constexpr uint32_t SB_THUMBTRACK = 5;
constexpr uint32_t SB_TOP = 6;
constexpr uint32_t SB_BOTTOM = 7;
constexpr uint32_t SB_ENDSCROLL = 8;
constexpr uint32_t SB_HORZ = 0;
constexpr uint32_t SB_VERT = 1;

// What the list controls answer to WM_GETDLGCODE: the arrows and characters, and every key while
// a combo box's list is down.
constexpr intptr_t kWantsArrowsAndChars = DLGC_WANTARROWS | DLGC_WANTCHARS;
constexpr intptr_t kWantsAllKeys = DLGC_WANTALLKEYS;

// What the list controls that keep their font in the record's `font` answer alike to a message
// that their handler leaves (the handler's last answer): WM_SETFONT keeps the font given (none:
// the system font), WM_GETFONT gives it back, WM_GETDLGCODE asks for the arrows and characters;
// any other message gets what every control answers (AnswerCommonMessage).
template <auto Describe, typename State>
intptr_t AnswerCommonListMessage(WindowHandle window, State& state, uint32_t message,
                                 uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_SETFONT:
            state.font = wParam;
            return 0;
        case WM_GETFONT:
            return static_cast<intptr_t>(state.font);
        case WM_GETDLGCODE:
            return kWantsArrowsAndChars;
        default:
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

// lParam of a mouse message: the point in client coordinates, x in the low 16 bits and y in the
// next 16, each signed.
inline intptr_t MakePointParam(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                                 ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
inline int32_t PointParamX(intptr_t lParam) {
    return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
inline int32_t PointParamY(intptr_t lParam) {
    return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu);
}

// Sends WM_COMMAND with the control's id and the code to the control's parent; the parent's
// answer, 0 without a parent.
intptr_t NotifyParentCommand(WindowHandle control, uint32_t code);

// Fills the record's header (the control, its id, the code) and sends it to the control's
// parent as WM_NOTIFY; the parent's answer, 0 without a parent.
intptr_t NotifyParent(WindowHandle control, uint32_t code, NotifyHeaderC* header);

// For a control's description in the window print: appends one line (the indent, the text, "\n")
// to `out`.
void AppendDescribeLine(const std::string& indent, std::string* out, const std::string& text);

// A text in double quotes for a print line.
std::string QuoteText(const std::string& text);

}  // namespace platform
