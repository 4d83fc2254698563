// The "Edit" control: a line of text that a person types into. It keeps a selection (the caret
// is its end), a limit on what can be typed, a modified flag, and the read-only, number-only and
// case styles. Positions are counted in characters (the text itself is UTF-8). Typing (WM_CHAR,
// and the Delete, Home, End and arrow keys) and EM_REPLACESEL keep to the limit and the styles;
// WM_SETTEXT takes any text. Every change of the text is told to the parent with EN_UPDATE and
// EN_CHANGE, the focus coming and going with EN_SETFOCUS and EN_KILLFOCUS. WM_COPY, WM_CUT,
// WM_PASTE and WM_CLEAR (and Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+A typed) work with the clipboard
// (clipboard.h); a password is never copied. The focused edit owns its thread's caret (caret.h). A
// multi-line edit without ES_AUTOHSCROLL wraps its lines at its client width in its font
// (WM_SETFONT; none: the default GUI font): a line that does not fit breaks where the word-break
// procedure says, by default after the last blank before the character that does not fit, and at
// that character when there is none. Painting (WM_PAINT) asks the parent for the colours
// (WM_CTLCOLOREDIT; WM_CTLCOLORSTATIC when read-only or disabled) and draws the text inside the
// margins.
#pragma once

#include <cstdint>

#include "platform/base/window_handle.h"

namespace platform {

intptr_t EditProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_CENTER = 0x0001;
constexpr uint32_t ES_RIGHT = 0x0002;
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_UPPERCASE = 0x0008;
constexpr uint32_t ES_LOWERCASE = 0x0010;
constexpr uint32_t ES_PASSWORD = 0x0020;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_NOHIDESEL = 0x0100;
constexpr uint32_t ES_READONLY = 0x0800;
constexpr uint32_t ES_WANTRETURN = 0x1000;
constexpr uint32_t ES_NUMBER = 0x2000;

// EM_GETSEL (wParam, lParam: uint32_t* receiving start and end, either may be null) gives
// start | end << 16; EM_SETSEL (wParam start, lParam end; -1 as end: the end of the text; -1 as
// start: only the caret, at the end of the selection); EM_REPLACESEL (lParam: the new text, a
// NUL-terminated UTF-8 string); EM_GETMODIFY, EM_SETMODIFY (wParam); EM_LIMITTEXT (wParam: the
// number of characters, 0 for no limit); EM_GETLIMITTEXT; EM_SETREADONLY (wParam).
constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_GETMODIFY = 0x00B8;
constexpr uint32_t EM_SETMODIFY = 0x00B9;
constexpr uint32_t EM_REPLACESEL = 0x00C2;
constexpr uint32_t EM_LIMITTEXT = 0x00C5;
constexpr uint32_t EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr uint32_t EM_SETREADONLY = 0x00CF;
constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;

// Notifications (WM_COMMAND codes).
constexpr uint32_t EN_SETFOCUS = 0x0100;
constexpr uint32_t EN_KILLFOCUS = 0x0200;
constexpr uint32_t EN_CHANGE = 0x0300;
constexpr uint32_t EN_UPDATE = 0x0400;
constexpr uint32_t EN_MAXTEXT = 0x0501;

// A single line with ES_AUTOHSCROLL scrolls sideways as the caret moves by typing and keys, so
// that the caret stays between the margins (the text print tells "scrolled N", the first
// character shown); EM_SCROLLCARET scrolls it so after a selection set by message. Setting the
// text scrolls back to its start.
constexpr uint32_t EM_SCROLLCARET = 0x00B7;

// Margins: EM_SETMARGINS (wParam: EC_LEFTMARGIN and/or EC_RIGHTMARGIN; lParam: the left margin
// in the low word, the right in the high word, in pixels) and EM_GETMARGINS (the same form).
constexpr uint32_t EM_SETMARGINS = 0x00D3;
// The formatting rectangle, where the text is drawn and scrolled: EM_SETRECT (lParam: a RectC*
// in client coordinates; null: back to the client area within the margins) and EM_GETRECT
// (lParam: a RectC* that receives it).
constexpr uint32_t EM_GETRECT = 0x00B2;
constexpr uint32_t EM_SETRECT = 0x00B3;
constexpr uint32_t EM_GETMARGINS = 0x00D4;
constexpr uintptr_t EC_LEFTMARGIN = 0x0001;
constexpr uintptr_t EC_RIGHTMARGIN = 0x0002;

// Wrapping: EM_GETLINECOUNT gives the number of lines; EM_LINEINDEX (wParam: a line, -1: the
// caret's) gives the position of the line's first character, -1 past the last line;
// EM_SETWORDBREAKPROC (lParam: the procedure, null: the default) and EM_GETWORDBREAKPROC.
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_LINEINDEX = 0x00BB;
constexpr uint32_t EM_SETWORDBREAKPROC = 0x00D0;
constexpr uint32_t EM_GETWORDBREAKPROC = 0x00D1;

// What a word-break procedure is asked: where the word containing `current` begins (WB_LEFT),
// where the next word begins (WB_RIGHT), whether the character at `current` is a delimiter
// (WB_ISDELIMITER, nonzero for yes). `text` holds `count` characters.
constexpr int32_t WB_LEFT = 0;
constexpr int32_t WB_RIGHT = 1;
constexpr int32_t WB_ISDELIMITER = 2;
using EditWordBreakProc = int32_t (*)(const char32_t* text, int32_t current, int32_t count,
                                      int32_t code);

// The limit of a new edit, in characters.
constexpr uint32_t kDefaultEditLimit = 32767;

}  // namespace platform
