/*
 * Runs the list box control. ControlProc keeps a ListBoxStateC for each window and hands every
 * message to OnListBoxMessage, which sends LB_ messages to the entry and selection handlers and
 * mouse, key and focus input to Click and KeyDown. Everything else goes to the common list
 * handling. Selection lives in each entry's flag, while the caret, the anchor and the top row are
 * indexes that ShiftIndexes keeps in step as entries come and go. ListBoxC at the end wraps these
 * messages for callers.
 */
#include "platform/ui/list_box.h"

#include <algorithm>

#include "platform/base/messages.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/control_support.h"
#include "platform/ui/item_list.h"

namespace platform {

namespace {

// caret is the focused entry, anchor the fixed end of a Shift range and top the first visible row;
// caret and anchor use -1 for none.
struct ListBoxStateC {
    ItemListC items;
    int caret = -1;
    int anchor = -1;
    int top = 0;
    int itemHeight = kListItemHeight;
    uintptr_t font = 0;  // none: the system font
};

// Both the multiple and the extended style count as several-selection lists, which refuse
// SetCurSel and SelectString and are the only lists SetSel, GetSelCount and GetSelItems accept.
bool SelectsSeveral(uint32_t style) {
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

const char* TextParam(intptr_t lParam) {
    return reinterpret_cast<const char*>(lParam);
}

// Only Click and KeyDown call this, so selections changed by messages never notify the parent.
void NotifySelectionChange(WindowHandle window) {
    if ((GetWindowStyle(window) & LBS_NOTIFY) != 0) {
        NotifyParentCommand(window, LBN_SELCHANGE);
    }
}

// A single-selection list marks at most one entry, so the first marked entry is the selection, and
// -1 means none.
int CurrentSelection(const ListBoxStateC& state) {
    for (int index = 0; index < state.items.Count(); ++index) {
        if (state.items.At(index).selected) {
            return index;
        }
    }
    return -1;
}

// Marks exactly the entries from first to last and clears the rest; first 0 with last -1 clears
// every entry.
void SelectOnly(ListBoxStateC& state, int first, int last) {
    for (int index = 0; index < state.items.Count(); ++index) {
        state.items.At(index).selected = index >= first && index <= last;
    }
}

// At least one row, so a window shorter than one entry still scrolls. A window 100 pixels high
// with 16-pixel rows gives 6.
int VisibleRows(WindowHandle window, const ListBoxStateC& state) {
    return std::max(1, GetWindowRect(window).Height() / state.itemHeight);
}

// Moves top only as far as needed: with top 0 and 6 rows, showing entry 9 sets top to 4, which
// makes 9 the last visible row.
void ScrollIntoView(WindowHandle window, ListBoxStateC& state, int index) {
    const int rows = VisibleRows(window, state);
    if (index < state.top) {
        state.top = index;
    } else if (index >= state.top + rows) {
        state.top = index - rows + 1;
    }
}

// Keeps the caret, the anchor and the top entry on entries after an entry came or went.
void ShiftIndexes(ListBoxStateC& state, int at, int by) {
    // An index after the change moves by `by`, and one at an insertion point moves down with its
    // entry. When an index's own entry is deleted, the index keeps its position, pulled back to
    // the last entry if needed. With the caret on entry 4 of 5, deleting 4 gives 3; emptying the
    // list gives -1.
    for (int* index : {&state.caret, &state.anchor}) {
        if (*index > at || (*index == at && by > 0)) {
            *index += by;
        } else if (*index == at && by < 0) {
            *index = std::min(at, state.items.Count() - 1);
        }
    }
    // top is clamped into range, not shifted, so an insert above the visible rows moves what is
    // shown. An empty list clamps top to 0.
    state.top = std::clamp(state.top, 0, std::max(0, state.items.Count() - 1));
}

// ItemListC gives a negative index on failure; only a successful insert shifts the indexes.
intptr_t Insert(ListBoxStateC& state, int index) {
    if (index >= 0) {
        ShiftIndexes(state, index, 1);
    }
    return index >= 0 ? index : LB_ERR;
}

// -1 clears the selection yet still answers LB_ERR. A success moves the caret and scrolls the
// entry into view but leaves the anchor where it was.
intptr_t SetCurSel(WindowHandle window, ListBoxStateC& state, int index) {
    if (SelectsSeveral(GetWindowStyle(window))) {
        return LB_ERR;
    }
    if (index == -1) {
        SelectOnly(state, 0, -1);
        return LB_ERR;
    }
    if (!state.items.IsIndex(index)) {
        return LB_ERR;
    }
    SelectOnly(state, index, index);
    state.caret = index;
    ScrollIntoView(window, state, index);
    return index;
}

// Here -1 sets or clears every entry without moving the caret; a single index also becomes the
// caret.
intptr_t SetSel(WindowHandle window, ListBoxStateC& state, bool select, int index) {
    if (!SelectsSeveral(GetWindowStyle(window))) {
        return LB_ERR;
    }
    if (index == -1) {
        for (int each = 0; each < state.items.Count(); ++each) {
            state.items.At(each).selected = select;
        }
        return LB_OKAY;
    }
    if (!state.items.IsIndex(index)) {
        return LB_ERR;
    }
    state.items.At(index).selected = select;
    state.caret = index;
    return LB_OKAY;
}

intptr_t GetSelItems(WindowHandle window, const ListBoxStateC& state, uintptr_t room,
                     int32_t* buffer) {
    if (!SelectsSeveral(GetWindowStyle(window))) {
        return LB_ERR;
    }
    intptr_t written = 0;
    // Stops once `room` indexes are written; they come in ascending order and the answer is how
    // many were written.
    for (int index = 0; index < state.items.Count() && static_cast<uintptr_t>(written) < room;
         ++index) {
        if (state.items.At(index).selected) {
            buffer[written++] = index;
        }
    }
    return written;
}

intptr_t GetSelCount(WindowHandle window, const ListBoxStateC& state) {
    if (!SelectsSeveral(GetWindowStyle(window))) {
        return LB_ERR;
    }
    intptr_t count = 0;
    for (int index = 0; index < state.items.Count(); ++index) {
        count += state.items.At(index).selected ? 1 : 0;
    }
    return count;
}

// A press of the left button on an entry, as a person selects.
void Click(WindowHandle window, ListBoxStateC& state, uintptr_t keys, intptr_t point) {
    // Division truncates towards zero, so a y of -5 with 16-pixel rows gives row 0; the y test
    // below rejects such points.
    const int index = state.top + PointParamY(point) / state.itemHeight;
    const uint32_t style = GetWindowStyle(window);
    // With LBS_NOSEL a click changes nothing, not even the caret.
    if (PointParamY(point) < 0 || !state.items.IsIndex(index) || (style & LBS_NOSEL) != 0) {
        return;
    }
    state.caret = index;
    // Multiple style toggles without regard to keys or anchor. Extended style with Ctrl toggles
    // and moves the anchor; with Shift it selects the anchor's range, clearing the rest and
    // keeping the anchor; any other click selects one entry.
    if ((style & LBS_MULTIPLESEL) != 0) {
        state.items.At(index).selected = !state.items.At(index).selected;
    } else if ((style & LBS_EXTENDEDSEL) != 0 && (keys & MK_CONTROL) != 0) {
        state.items.At(index).selected = !state.items.At(index).selected;
        state.anchor = index;
    } else if ((style & LBS_EXTENDEDSEL) != 0 && (keys & MK_SHIFT) != 0 &&
               state.items.IsIndex(state.anchor)) {
        // With the anchor on 2, Shift on 5 selects 2 to 5 only, and a later Shift on 0 selects 0
        // to 2.
        SelectOnly(state, std::min(state.anchor, index), std::max(state.anchor, index));
    } else {
        SelectOnly(state, index, index);
        state.anchor = index;
    }
    // Sent after every accepted click, even one on an entry that was already the only selection.
    NotifySelectionChange(window);
}

// A key pressed in the list: the arrows, Home and End move the caret and the selection with it;
// the space bar toggles the caret's entry of a list with several selections.
intptr_t KeyDown(WindowHandle window, ListBoxStateC& state, uint32_t key) {
    const int count = state.items.Count();
    const uint32_t style = GetWindowStyle(window);
    if (count == 0 || (style & LBS_NOSEL) != 0) {
        return 0;
    }
    if (key == VK_SPACE && (style & LBS_MULTIPLESEL) != 0 && state.items.IsIndex(state.caret)) {
        state.items.At(state.caret).selected = !state.items.At(state.caret).selected;
        NotifySelectionChange(window);
        return 0;
    }
    // With no caret (-1), Down gives min(count-1, 0) and Up gives max(0, -2), so either arrow
    // starts at entry 0.
    int target = state.caret;
    switch (key) {
        case VK_UP:
            target = std::max(0, state.caret - 1);
            break;
        case VK_DOWN:
            target = std::min(count - 1, state.caret + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count - 1;
            break;
        default:
            return 0;
    }
    state.caret = target;
    ScrollIntoView(window, state, target);
    // In a multiple-selection list the keys move only the caret. Elsewhere the selection follows
    // the caret, the anchor resets, and each press notifies, even at an end where the caret does
    // not move.
    if ((style & LBS_MULTIPLESEL) == 0) {
        SelectOnly(state, target, target);
        state.anchor = target;
        NotifySelectionChange(window);
    }
    return 0;
}

// Writes a summary line, then one line per entry. ownerState 1 shows as "checked", higher values
// by number, and 0 not at all.
void Describe(WindowHandle, const ListBoxStateC& state, const std::string& indent,
              std::string* out) {
    AppendDescribeLine(indent, out,
                       "items=" + std::to_string(state.items.Count()) + " top=" +
                           std::to_string(state.top) + " caret=" + std::to_string(state.caret));
    for (int index = 0; index < state.items.Count(); ++index) {
        const ListItemC& item = state.items.At(index);
        std::string line = "item " + std::to_string(index) + " " + QuoteText(item.text) +
                           " data=" + std::to_string(item.data);
        if (item.selected) {
            line += " selected";
        }
        if (item.ownerState == 1) {
            line += " checked";
        } else if (item.ownerState > 1) {
            line += " state=" + std::to_string(item.ownerState);
        }
        AppendDescribeLine(indent, out, line);
    }
}

intptr_t HandleItemMessage(WindowHandle window, ListBoxStateC& state, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
    // Read back as signed so that -1 sent through an unsigned wParam is -1 again.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case LB_GETTEXT:
            // lParam is a std::string* here, as ItemControlC::GetItemText passes it; the answer is
            // the text's length in bytes.
            if (!state.items.IsIndex(index) || lParam == 0) {
                return LB_ERR;
            }
            *reinterpret_cast<std::string*>(lParam) = state.items.At(index).text;
            return static_cast<intptr_t>(state.items.At(index).text.size());
        case LB_GETTEXTLEN:
            return state.items.IsIndex(index)
                       ? static_cast<intptr_t>(state.items.At(index).text.size())
                       : LB_ERR;
        case LB_GETITEMDATA:
            return state.items.IsIndex(index) ? state.items.At(index).data : LB_ERR;
        case LB_SETITEMDATA:
            if (!state.items.IsIndex(index)) {
                return LB_ERR;
            }
            state.items.At(index).data = lParam;
            return LB_OKAY;
        case LB_FM_GETITEMSTATE:
            return state.items.IsIndex(index) ? state.items.At(index).ownerState : LB_ERR;
        case LB_FM_SETITEMSTATE:
            if (!state.items.IsIndex(index)) {
                return LB_ERR;
            }
            state.items.At(index).ownerState = static_cast<uint32_t>(lParam);
            return LB_OKAY;
        case LB_GETSEL:
            return state.items.IsIndex(index) ? (state.items.At(index).selected ? 1 : 0) : LB_ERR;
        case LB_GETITEMRECT: {
            if (!state.items.IsIndex(index) || lParam == 0) {
                return LB_ERR;
            }
            // Rows above top get negative coordinates. Entry 3 with top 1 and 16-pixel rows spans
            // y from 32 to 48 across the window's width.
            const int32_t top = (index - state.top) * state.itemHeight;
            *reinterpret_cast<RectC*>(lParam) =
                RectC{0, top, GetWindowRect(window).Width(), top + state.itemHeight};
            return LB_OKAY;
        }
        default:
            return LB_ERR;
    }
}

intptr_t HandleListMessage(WindowHandle window, ListBoxStateC& state, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case LB_ADDSTRING:
            if (lParam == 0) {
                return LB_ERR;
            }
            // For a sorted list Add can place the entry in the middle, so Insert shifts the caret
            // and anchor at or after that place.
            return Insert(state, state.items.Add(TextParam(lParam),
                                                 (GetWindowStyle(window) & LBS_SORT) != 0));
        case LB_INSERTSTRING:
            return lParam == 0 ? LB_ERR
                               : Insert(state, state.items.Insert(index, TextParam(lParam)));
        case LB_DELETESTRING:
            if (!state.items.Delete(index)) {
                return LB_ERR;
            }
            // The answer is the number of entries left.
            ShiftIndexes(state, index, -1);
            return state.items.Count();
        case LB_RESETCONTENT:
            state.items.Clear();
            state.caret = state.anchor = -1;
            state.top = 0;
            return LB_OKAY;
        case LB_GETCOUNT:
            return state.items.Count();
        case LB_FINDSTRING:
            // wParam is the start, and the search begins after it.
            return lParam == 0 ? LB_ERR : state.items.FindPrefix(index, TextParam(lParam));
        case LB_FINDSTRINGEXACT:
            return lParam == 0 ? LB_ERR : state.items.FindExact(index, TextParam(lParam));
        case LB_SELECTSTRING: {
            // A found entry goes through SetCurSel, so the answer is its index and the caret moves
            // and scrolls with it.
            if (lParam == 0 || SelectsSeveral(GetWindowStyle(window))) {
                return LB_ERR;
            }
            const int found = state.items.FindPrefix(index, TextParam(lParam));
            return found < 0 ? LB_ERR : SetCurSel(window, state, found);
        }
        case LB_SETCURSEL:
            return SetCurSel(window, state, index);
        case LB_GETCURSEL:
            // A several-selection list answers with the caret instead of a selected entry.
            if (SelectsSeveral(GetWindowStyle(window))) {
                return state.items.IsIndex(state.caret) ? state.caret : LB_ERR;
            }
            return CurrentSelection(state);
        case LB_SETSEL:
            // The select flag comes in wParam and the index in lParam, the reverse of most
            // messages here.
            return SetSel(window, state, wParam != 0, static_cast<int>(lParam));
        case LB_GETSELCOUNT:
            return GetSelCount(window, state);
        case LB_GETSELITEMS:
            return lParam == 0
                       ? LB_ERR
                       : GetSelItems(window, state, wParam, reinterpret_cast<int32_t*>(lParam));
        case LB_GETTOPINDEX:
            return state.top;
        case LB_SETTOPINDEX:
            // Any valid index becomes the top, even if it leaves rows empty below the last entry.
            if (!state.items.IsIndex(index)) {
                return LB_ERR;
            }
            state.top = index;
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return state.caret;
        case LB_SETCARETINDEX:
            if (!state.items.IsIndex(index)) {
                return LB_ERR;
            }
            state.caret = index;
            ScrollIntoView(window, state, index);
            return LB_OKAY;
        case LB_GETITEMHEIGHT:
            return state.itemHeight;
        case LB_SETITEMHEIGHT:
            // Only heights from 1 to 255 are accepted, so the row divisions never divide by zero.
            if (lParam < 1 || lParam > 255) {
                return LB_ERR;
            }
            state.itemHeight = static_cast<int>(lParam);
            return LB_OKAY;
        case LB_ITEMFROMPOINT: {
            const int32_t y = PointParamY(lParam);
            const int row = y < 0 ? -1 : y / state.itemHeight;
            // The answer is the nearest entry, plus 0x10000 when the point lies on no entry or
            // outside the window's width. With 3 entries, top 0 and 16-pixel rows, y 100 gives row
            // 6, nearest 2, and so 0x10002.
            const int nearest =
                std::clamp(state.top + row, 0, std::max(0, state.items.Count() - 1));
            const bool outside = !state.items.IsIndex(state.top + row) || y < 0 ||
                                 PointParamX(lParam) < 0 ||
                                 PointParamX(lParam) >= GetWindowRect(window).Width();
            return nearest | (outside ? 0x10000 : 0);
        }
        default:
            return HandleItemMessage(window, state, message, wParam, lParam);
    }
}

bool IsListMessage(uint32_t message) {
    // Every message number from LB_ADDSTRING to LB_ITEMFROMPOINT is taken as a list message, plus
    // the two owner-state messages outside that range.
    return (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT) ||
           message == LB_FM_SETITEMSTATE || message == LB_FM_GETITEMSTATE;
}

intptr_t OnListBoxMessage(WindowHandle window, ListBoxStateC& state, uint32_t message,
                          uintptr_t wParam, intptr_t lParam) {
    if (IsListMessage(message)) {
        return HandleListMessage(window, state, message, wParam, lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN:
            Click(window, state, wParam, lParam);
            return 0;
        // A double click only notifies and changes no selection itself.
        case WM_LBUTTONDBLCLK:
            if ((GetWindowStyle(window) & LBS_NOTIFY) != 0) {
                NotifyParentCommand(window, LBN_DBLCLK);
            }
            return 0;
        case WM_KEYDOWN:
            return KeyDown(window, state, static_cast<uint32_t>(wParam));
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if ((GetWindowStyle(window) & LBS_NOTIFY) != 0) {
                NotifyParentCommand(window, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            }
            return 0;
        default:
            // Everything else, with Describe for the state dump, goes to the handling shared with
            // other list controls.
            return AnswerCommonListMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t ListBoxProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<ListBoxStateC, OnListBoxMessage>(window, message, wParam, lParam);
}

// ItemControlC keeps a pointer to this table, so it must outlive every ListBoxC; an object at
// namespace scope does.
constexpr ItemMessagesC kListBoxMessages = {
    .addString = LB_ADDSTRING,
    .insertString = LB_INSERTSTRING,
    .deleteString = LB_DELETESTRING,
    .resetContent = LB_RESETCONTENT,
    .getCount = LB_GETCOUNT,
    .getText = LB_GETTEXT,
    .findString = LB_FINDSTRING,
    .findStringExact = LB_FINDSTRINGEXACT,
    .selectString = LB_SELECTSTRING,
    .getCurSel = LB_GETCURSEL,
    .setCurSel = LB_SETCURSEL,
    .getItemData = LB_GETITEMDATA,
    .setItemData = LB_SETITEMDATA,
};

ListBoxC::ListBoxC(WindowHandle window) : ItemControlC(window, kListBoxMessages) {}

int ListBoxC::GetSel(int index) const {
    return static_cast<int>(Send(LB_GETSEL, static_cast<uintptr_t>(index), 0));
}
int ListBoxC::SetSel(int index, bool select) {
    // The flag goes in wParam and the index in lParam, so -1 here applies to every entry.
    return static_cast<int>(Send(LB_SETSEL, select ? 1 : 0, index));
}
int ListBoxC::GetSelCount() const {
    return static_cast<int>(Send(LB_GETSELCOUNT, 0, 0));
}
std::vector<int32_t> ListBoxC::GetSelItems() const {
    // Counts first to size the buffer; a negative count gives an empty vector, and LB_GETSELITEMS
    // is then never sent.
    const int count = GetSelCount();
    std::vector<int32_t> indexes(static_cast<size_t>(std::max(count, 0)));
    const intptr_t written = indexes.empty() ? 0
                                             : Send(LB_GETSELITEMS, indexes.size(),
                                                    reinterpret_cast<intptr_t>(indexes.data()));
    // Shrinks to what the control wrote; a negative answer leaves the vector empty.
    indexes.resize(static_cast<size_t>(std::max<intptr_t>(written, 0)));
    return indexes;
}
int ListBoxC::GetTopIndex() const {
    return static_cast<int>(Send(LB_GETTOPINDEX, 0, 0));
}
int ListBoxC::SetTopIndex(int index) {
    return static_cast<int>(Send(LB_SETTOPINDEX, static_cast<uintptr_t>(index), 0));
}
int ListBoxC::GetItemHeight() const {
    return static_cast<int>(Send(LB_GETITEMHEIGHT, 0, 0));
}

}  // namespace platform
