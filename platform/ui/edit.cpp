/*
 * Handles the Edit control's messages, working on an EditStateC that ControlProc passes in with
 * each message. The text lives in the window: it is read with GetWindowText and written through
 * DefWindowProc's WM_SETTEXT. The state holds the selection, limit, font, margins, formatting
 * rectangle and sideways scroll, all as character positions. Every edit from typing, keys and
 * clipboard messages goes through ReplaceSelection, which clamps the selection, applies the limit,
 * stores the text and notifies the parent. Line starts are worked out afresh from the text on
 * every query by WrapEditLines. Painting draws into a temporary bitmap after asking the parent for
 * colours.
 */
#include "platform/ui/edit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/base/utf8.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/caret.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/device_context.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit_lines.h"
#include "platform/ui/font.h"
#include "platform/ui/text_drawing.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

namespace platform {

namespace {

// The limit that EM_LIMITTEXT stores when it is given 0 or anything above this value.
constexpr uint32_t kNoLimit = 0x7FFFFFFE;

struct EditStateC {
    uint32_t anchor = 0;  // where the selection started; the caret is its other end
    uint32_t caret = 0;
    uint32_t limit = kDefaultEditLimit;
    bool modified = false;
    // The handle exactly as WM_SETFONT gave it. When it is 0 or not a known font, FontOf falls
    // back to the default GUI font, and so does Paint when it is 0.
    uintptr_t font = 0;
    // Null is passed on to WrapEditLines, which then uses DefaultWordBreak.
    EditWordBreakProc wordBreak = nullptr;
    uint16_t leftMargin = 0;
    uint16_t rightMargin = 0;
    std::optional<RectC> format;  // the formatting rectangle; none: the client within the margins
    uint32_t scroll = 0;          // the first character shown of a line that scrolls sideways

    // Start and End put the two ends in order, because the anchor can lie after the caret.
    uint32_t Start() const { return std::min(anchor, caret); }
    uint32_t End() const { return std::max(anchor, caret); }
};

// Positions are counted in characters, not bytes. Each one is turned into a byte offset with
// GetUtf8CharOffset before the text is sliced.
uint32_t CharCount(const std::string& text) {
    return static_cast<uint32_t>(CountUtf8Chars(text));
}

std::string EncodeUtf8(uint32_t code) {
    std::string out;
    // A code at or past 0x110000 gives the empty string.
    if (code < 0x110000) {
        AppendUtf8Char(code, &out);
    }
    return out;
}

void Notify(WindowHandle window, uint32_t code) {
    // The WM_COMMAND wParam packs the control's id with the notification code, and lParam carries
    // the edit's handle so the parent can tell which control sent it.
    SendMessage(GetParent(window), WM_COMMAND, MakeCommandWParam(GetWindowId(window), code),
                reinterpret_cast<intptr_t>(window));
}

LogFontC FontOf(const EditStateC& state) {
    LogFontC font;
    // When the font handle is 0 or unknown, the default GUI font's description is used instead.
    if (!GetFontInfo(reinterpret_cast<FontHandle>(state.font), &font)) {
        GetFontInfo(GetDefaultGuiFont(), &font);
    }
    return font;
}

RectC FormatRect(WindowHandle window, const EditStateC& state) {
    if (state.format) {
        return *state.format;
    }
    const RectC client = GetClientRect(window);
    // Margins narrow the client area only from the sides; the top and bottom stay at the client
    // edges. A rectangle set with EM_SETRECT replaces all of this, margins included.
    return {client.left + state.leftMargin, client.top, client.right - state.rightMargin,
            client.bottom};
}

// A single line with ES_AUTOHSCROLL scrolls sideways so that the caret stands between the
// margins.
void ScrollCaretIntoView(WindowHandle window, EditStateC& state) {
    const uint32_t style = GetWindowStyle(window);
    if ((style & ES_MULTILINE) != 0 || (style & ES_AUTOHSCROLL) == 0) {
        return;
    }
    const std::string text = GetWindowText(window);
    // The caret is clamped so that a position past the text cannot go beyond the last character.
    const uint32_t caret = std::min(state.caret, CharCount(text));
    // The scroll is never left past the caret, so moving left up to or before the first shown
    // character brings the view back to the caret.
    state.scroll = std::min(state.scroll, caret);
    const int32_t width = FormatRect(window, state).Width();
    const LogFontC font = FontOf(state);
    const size_t end = GetUtf8CharOffset(text, caret);
    // Moves the first shown character forward one at a time until the text from it up to the caret
    // fits the width. If every character were 6 pixels wide, a width of 60 with the caret at 15
    // would end with scroll 5.
    for (size_t from = GetUtf8CharOffset(text, state.scroll);
         state.scroll < caret &&
         TextWidth(font, std::string_view(text).substr(from, end - from)) > width;
         from = GetUtf8CharOffset(text, state.scroll)) {
        ++state.scroll;
    }
}

// Puts the text in place of the selection, as much of it as the limit lets in when `limited`.
// The caret ends after the text put in.
void ReplaceSelection(WindowHandle window, EditStateC& state, std::string text, bool limited) {
    std::string current = GetWindowText(window);
    const uint32_t count = CharCount(current);
    state.anchor = std::min(state.anchor, count);
    state.caret = std::min(state.caret, count);
    // Both ends are clamped to the current length first. kept counts the characters that survive
    // the replacement.
    const uint32_t kept = count - (state.End() - state.Start());
    uint32_t added = CharCount(text);
    // For example, a limit of 10 with 8 characters, 2 of them selected, leaves kept = 6. Pasting 7
    // characters is then cut to 4, and EN_MAXTEXT is sent.
    if (limited && kept + added > state.limit) {
        added = state.limit > kept ? state.limit - kept : 0;
        text.resize(GetUtf8CharOffset(text, added));
        Notify(window, EN_MAXTEXT);
        // When nothing fits, the text and the selection are left as they were.
        if (added == 0) {
            return;
        }
    }
    // Byte offsets are taken from the text as it stands before the replacement.
    const size_t from = GetUtf8CharOffset(current, state.Start());
    current.replace(from, GetUtf8CharOffset(current, state.End()) - from, text);
    // Both ends collapse to just after the inserted text, so a deletion leaves the caret where the
    // selection started.
    state.anchor = state.caret = state.Start() + added;
    state.modified = true;
    // The text is stored through DefWindowProc rather than by sending WM_SETTEXT. That keeps
    // OnEditMessage's WM_SETTEXT case, which would zero the selection and clear the modified flag,
    // out of the way.
    DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(current.c_str()));
    ScrollCaretIntoView(window, state);
    // EN_UPDATE is always sent before EN_CHANGE, the same order that WM_SETTEXT uses.
    Notify(window, EN_UPDATE);
    Notify(window, EN_CHANGE);
}

bool IsReadOnly(WindowHandle window) {
    return (GetWindowStyle(window) & ES_READONLY) != 0;
}

std::string SelectedText(WindowHandle window, const EditStateC& state) {
    const std::string text = GetWindowText(window);
    const size_t from = GetUtf8CharOffset(text, state.Start());
    return text.substr(from, GetUtf8CharOffset(text, state.End()) - from);
}

// Copies the selection (never of a password); false when there is none to copy.
bool Copy(WindowHandle window, const EditStateC& state) {
    // An empty selection, or the ES_PASSWORD style, leaves the clipboard untouched.
    if (state.anchor == state.caret || (GetWindowStyle(window) & ES_PASSWORD) != 0) {
        return false;
    }
    SetClipboardText(SelectedText(window, state));
    return true;
}

void Cut(WindowHandle window, EditStateC& state) {
    // Cut copies first and deletes only when the copy took place, so Cut in a password edit
    // deletes nothing.
    if (!IsReadOnly(window) && Copy(window, state)) {
        ReplaceSelection(window, state, {}, false);
    }
}

void Paste(WindowHandle window, EditStateC& state) {
    const std::optional<std::string> text = GetClipboardText();
    if (!IsReadOnly(window) && text) {
        // Pasted text keeps to the limit, but not to ES_NUMBER or the case styles, which only Type
        // applies.
        ReplaceSelection(window, state, *text, true);
    }
}

// The control characters that Ctrl with a letter types.
constexpr uint32_t kCtrlA = 0x01;
constexpr uint32_t kCtrlC = 0x03;
constexpr uint32_t kCtrlV = 0x16;
constexpr uint32_t kCtrlX = 0x18;

// A character typed: the control keys that edit, or a character put in place of the selection.
void Type(WindowHandle window, EditStateC& state, uint32_t code) {
    const uint32_t style = GetWindowStyle(window);
    switch (code) {
        // Ctrl+A selects the whole text, with the caret at its end.
        case kCtrlA:
            state.anchor = 0;
            state.caret = CharCount(GetWindowText(window));
            return;
        // The Ctrl shortcuts are handled before the read-only check, so copy and select-all still
        // work in a read-only edit. Cut and Paste check read-only for themselves.
        case kCtrlC:
            Copy(window, state);
            return;
        case kCtrlV:
            Paste(window, state);
            return;
        case kCtrlX:
            Cut(window, state);
            return;
        default:
            break;
    }
    if (IsReadOnly(window)) {
        return;
    }
    // Backspace with no selection first selects the character before the caret, then deletes it.
    // At position 0 it does nothing.
    if (code == VK_BACK) {
        if (state.anchor == state.caret && state.caret > 0) {
            state.anchor = state.caret - 1;
        }
        if (state.anchor != state.caret) {
            ReplaceSelection(window, state, {}, false);
        }
        return;
    }
    // Enter inserts CR LF only in a multi-line edit. In a single line, '\r' falls through to the
    // control-character check below and is dropped.
    if (code == '\r' && (style & ES_MULTILINE) != 0) {
        ReplaceSelection(window, state, "\r\n", true);
        return;
    }
    // Any other control character, and DEL, is ignored.
    if (code < 0x20 || code == 0x7F) {
        return;
    }
    // ES_NUMBER accepts only the ASCII digits.
    if ((style & ES_NUMBER) != 0 && (code < '0' || code > '9')) {
        return;
    }
    // The case styles fold only ASCII letters. When both styles are set, ES_UPPERCASE wins.
    if ((style & ES_UPPERCASE) != 0 && code >= 'a' && code <= 'z') {
        code -= 'a' - 'A';
    } else if ((style & ES_LOWERCASE) != 0 && code >= 'A' && code <= 'Z') {
        code += 'a' - 'A';
    }
    ReplaceSelection(window, state, EncodeUtf8(code), true);
}

void PressKey(WindowHandle window, EditStateC& state, uint32_t key) {
    const uint32_t count = CharCount(GetWindowText(window));
    switch (key) {
        case VK_DELETE:
            if (IsReadOnly(window)) {
                return;
            }
            // Delete with no selection selects the character after the caret, then deletes it. At
            // the end of the text it does nothing.
            if (state.anchor == state.caret && state.caret < count) {
                state.anchor = state.caret + 1;
            }
            if (state.anchor != state.caret) {
                ReplaceSelection(window, state, {}, false);
            }
            return;
        case VK_LEFT:
            // With a selection, Left lands on its start and Right on its end, without moving one
            // further.
            state.caret = state.anchor != state.caret ? state.Start()
                                                      : (state.caret > 0 ? state.caret - 1 : 0);
            break;
        case VK_RIGHT:
            state.caret =
                state.anchor != state.caret ? state.End() : std::min(state.caret + 1, count);
            break;
        case VK_HOME:
            state.caret = 0;
            break;
        case VK_END:
            state.caret = count;
            break;
        default:
            return;
    }
    // Every movement key ends with the anchor on the caret, so these keys never extend a
    // selection.
    state.anchor = state.caret;
    ScrollCaretIntoView(window, state);
}

void SetSelection(WindowHandle window, EditStateC& state, intptr_t start, intptr_t end) {
    const uint32_t count = CharCount(GetWindowText(window));
    // Negative or too-large positions clamp to the text length, so EM_SETSEL with 0 and -1 selects
    // everything.
    const auto clamp = [count](intptr_t position) {
        return position < 0 || position > static_cast<intptr_t>(count)
                   ? count
                   : static_cast<uint32_t>(position);
    };
    // A start of -1 drops the selection and keeps the caret where it is; the end argument is then
    // ignored.
    if (start == -1) {
        state.anchor = state.caret;
        return;
    }
    state.anchor = clamp(start);
    state.caret = clamp(end);
}

// The height of one line in the current font. The caret made on focus is 1 pixel wide and this
// tall.
int32_t LineHeight(const EditStateC& state) {
    return MeasureFont(FontOf(state)).height;
}

// The first character of each line; one line unless the edit wraps.
std::vector<uint32_t> LineStarts(WindowHandle window, const EditStateC& state) {
    const uint32_t style = GetWindowStyle(window);
    if ((style & ES_MULTILINE) == 0) {
        return {0};
    }
    // With ES_AUTOHSCROLL the width passed is 0, which WrapEditLines takes as no wrapping, so only
    // hard line breaks start new lines.
    const int32_t width = (style & ES_AUTOHSCROLL) != 0 ? 0 : GetClientRect(window).Width();
    return WrapEditLines(GetWindowText(window), FontOf(state), width, state.wordBreak);
}

intptr_t LineIndex(WindowHandle window, const EditStateC& state, intptr_t line) {
    const std::vector<uint32_t> starts = LineStarts(window, state);
    if (line == -1) {
        // Line -1 means the line holding the caret: the last start not after it. With starts 0,
        // 10, 20 and the caret at 15, upper_bound points at 20, so the line is 1 and the index is
        // 10.
        line = std::upper_bound(starts.begin(), starts.end(), state.caret) - starts.begin() - 1;
    }
    // Any other line outside the list gives -1.
    return line >= 0 && static_cast<size_t>(line) < starts.size()
               ? static_cast<intptr_t>(starts[line])
               : -1;
}

void SetMargins(EditStateC& state, uintptr_t which, intptr_t margins) {
    if ((which & EC_LEFTMARGIN) != 0) {
        // The margins come packed, the left in the low 16 bits and the right in the next 16. A
        // margin whose flag is missing from which keeps its old value.
        state.leftMargin = static_cast<uint16_t>(margins & 0xFFFF);
    }
    if ((which & EC_RIGHTMARGIN) != 0) {
        state.rightMargin = static_cast<uint16_t>((margins >> 16) & 0xFFFF);
    }
}

// Paints into a throwaway bitmap of the client area, as a screen would show the edit: the parent
// chooses the colours, the text stands in the formatting rectangle.
void Paint(WindowHandle window, const EditStateC& state) {
    const RectC client = GetClientRect(window);
    // The bitmap is at least 1 x 1, so a client area of zero size still gets one.
    const BitmapHandle bitmap =
        CreateBitmap(std::max(client.Width(), 1), std::max(client.Height(), 1));
    const DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, bitmap);
    const bool inert = IsReadOnly(window) || !IsWindowEnabled(window);
    // Read-only or disabled edits ask with WM_CTLCOLORSTATIC and the others with WM_CTLCOLOREDIT.
    // The memory dc is passed so the parent can set colours on it.
    SendMessage(GetParent(window), inert ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(window));
    SelectFont(dc,
               state.font != 0 ? reinterpret_cast<FontHandle>(state.font) : GetDefaultGuiFont());
    RectC text = FormatRect(window, state);
    const std::string shown = GetWindowText(window);
    // Drawing starts at the first shown character and fills the formatting rectangle as one line,
    // with & drawn as it stands.
    DrawText(dc, std::string_view(shown).substr(GetUtf8CharOffset(shown, state.scroll)), &text,
             DT_SINGLELINE | DT_NOPREFIX);
    DeleteDC(dc);
    DeleteBitmap(bitmap);
}

// Writes the edit's part of the text print. The first line gives the selection as start-end, then
// adds modified, the scroll and the margins only when they differ from their defaults. A line of
// starts follows only when there is more than one line.
void Describe(WindowHandle window, const EditStateC& state, const std::string& indent,
              std::string* out) {
    *out += indent + "selection " + std::to_string(state.Start()) + "-" +
            std::to_string(state.End()) + (state.modified ? " modified" : "");
    if (state.scroll != 0) {
        *out += " scrolled " + std::to_string(state.scroll);
    }
    if (state.leftMargin != 0 || state.rightMargin != 0) {
        *out += " margins " + std::to_string(state.leftMargin) + "," +
                std::to_string(state.rightMargin);
    }
    *out += "\n";
    const std::vector<uint32_t> starts = LineStarts(window, state);
    if (starts.size() > 1) {
        std::string line = indent + "lines at";
        for (const uint32_t start : starts) {
            line += " " + std::to_string(start);
        }
        *out += line + "\n";
    }
}

intptr_t OnEditMessage(WindowHandle window, EditStateC& state, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
    switch (message) {
        case WM_SETTEXT: {
            // The text is stored first. Then the selection, the scroll and the modified flag are
            // reset, so text set by message never counts as modified.
            const intptr_t result = DefWindowProc(window, message, wParam, lParam);
            state.anchor = state.caret = state.scroll = 0;
            state.modified = false;
            Notify(window, EN_UPDATE);
            Notify(window, EN_CHANGE);
            return result;
        }
        case WM_CHAR:
            Type(window, state, static_cast<uint32_t>(wParam));
            return 0;
        case WM_KEYDOWN:
            PressKey(window, state, static_cast<uint32_t>(wParam));
            return 0;
        case WM_COPY:
            Copy(window, state);
            return 0;
        case WM_CUT:
            Cut(window, state);
            return 0;
        case WM_PASTE:
            Paste(window, state);
            return 0;
        case WM_CLEAR:
            if (!IsReadOnly(window) && state.anchor != state.caret) {
                ReplaceSelection(window, state, {}, false);
            }
            return 0;
        case EM_GETSEL:
            // Each pointer is written only when it is nonzero.
            if (wParam != 0) {
                *reinterpret_cast<uint32_t*>(wParam) = state.Start();
            }
            if (lParam != 0) {
                *reinterpret_cast<uint32_t*>(lParam) = state.End();
            }
            // The result packs each end into 16 bits, clamped to 0xFFFF. Past that, only the
            // pointers give the full positions.
            return static_cast<intptr_t>(std::min(state.Start(), 0xFFFFu) |
                                         (std::min(state.End(), 0xFFFFu) << 16));
        case EM_SETSEL:
            SetSelection(window, state, static_cast<intptr_t>(wParam), lParam);
            return 0;
        case EM_REPLACESEL: {
            const char* text = reinterpret_cast<const char*>(lParam);
            ReplaceSelection(window, state, text != nullptr ? text : "", true);
            return 0;
        }
        case EM_GETMODIFY:
            return state.modified ? 1 : 0;
        case EM_SETMODIFY:
            state.modified = wParam != 0;
            return 0;
        case EM_LIMITTEXT:
            // 0, or anything above kNoLimit, stores kNoLimit. The text already present is not cut
            // to the new limit.
            state.limit =
                wParam == 0 || wParam > kNoLimit ? kNoLimit : static_cast<uint32_t>(wParam);
            return 0;
        case EM_GETLIMITTEXT:
            return state.limit;
        case EM_SETREADONLY: {
            const uint32_t style = GetWindowStyle(window);
            // Only the ES_READONLY bit changes, and the result is 1 in both directions.
            SetWindowStyle(window, wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY);
            return 1;
        }
        case WM_GETDLGCODE:
            // A multi-line edit also asks for all keys, so that Enter reaches it instead of the
            // dialog.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   ((GetWindowStyle(window) & ES_MULTILINE) != 0 ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS:
            CreateCaret(window, 1, LineHeight(state));
            ShowCaret(window);
            Notify(window, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // The caret is destroyed only when this window still owns it, so another window's
            // caret survives.
            if (GetCaretWindow() == window) {
                DestroyCaret();
            }
            Notify(window, EN_KILLFOCUS);
            return 0;
        case WM_SETFONT:
            // The font is stored without a redraw. Line starts are recomputed on every query, so
            // they follow the new font from then on.
            state.font = wParam;
            return 0;
        case WM_GETFONT:
            return static_cast<intptr_t>(state.font);
        case EM_GETLINECOUNT:
            return static_cast<intptr_t>(LineStarts(window, state).size());
        case EM_LINEINDEX:
            return LineIndex(window, state, static_cast<intptr_t>(wParam));
        case EM_SETWORDBREAKPROC:
            state.wordBreak = reinterpret_cast<EditWordBreakProc>(lParam);
            return 0;
        case EM_GETWORDBREAKPROC:
            return reinterpret_cast<intptr_t>(state.wordBreak);
        case EM_SCROLLCARET:
            ScrollCaretIntoView(window, state);
            return 1;
        case EM_SETMARGINS:
            SetMargins(state, wParam, lParam);
            return 0;
        case EM_SETRECT:
            // The rectangle is copied, so the caller's RectC need not outlive the message.
            state.format = lParam != 0
                               ? std::optional<RectC>(*reinterpret_cast<const RectC*>(lParam))
                               : std::nullopt;
            return 0;
        case EM_GETRECT:
            if (lParam != 0) {
                *reinterpret_cast<RectC*>(lParam) = FormatRect(window, state);
            }
            return 0;
        case EM_GETMARGINS:
            // Uses the same packing as EM_SETMARGINS: the left margin in the low word, the right
            // in the high word.
            return static_cast<intptr_t>(state.leftMargin | (uint32_t{state.rightMargin} << 16));
        case WM_PAINT:
            Paint(window, state);
            return 0;
        default:
            // Every other message goes to AnswerCommonMessage, which is given Describe.
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t EditProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<EditStateC, OnEditMessage>(window, message, wParam, lParam);
}

}  // namespace platform
