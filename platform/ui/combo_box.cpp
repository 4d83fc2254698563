/*
 * Implements the ComboBox control: ControlProc pairs each window with a ComboBoxStateC and hands
 * creation to OnComboBoxCreate and messages to OnComboBoxMessage. The state holds the entries, the
 * selection, the dropped flag and the heights. The list is no window of its own, only a region
 * below the selection field that clicks and owner drawing reach by arithmetic. Simple and
 * drop-down kinds own a child Edit whose procedure is wrapped so the combo's keys reach the combo,
 * and whose WM_COMMAND notifications become CBN_ codes. ComboBoxC sends these messages for
 * callers.
 */
#include "platform/ui/combo_box.h"

#include <algorithm>
#include <memory>

#include "platform/base/messages.h"
#include "platform/base/utf8.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/control_proc.h"
#include "platform/ui/control_support.h"
#include "platform/ui/custom_draw.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/item_list.h"
#include "platform/ui/list_box.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/window_geometry.h"

namespace platform {

namespace {

// selection is -1 for none; top is the first entry shown in the list; droppedWidth is only a
// minimum, since the window's width wins when wider; listHeight is the height the window had
// beyond its field when it was last trimmed.
struct ComboBoxStateC {
    ItemListC items;
    int selection = -1;
    int top = 0;
    bool dropped = false;
    int32_t droppedWidth = 0;
    int32_t listHeight = 0;
    int32_t itemHeight = kListItemHeight;
    int32_t fieldHeight = kComboFieldHeight;
    WindowHandle edit = nullptr;  // the edit part of a simple or drop-down kind
    bool quietEdit = false;       // the text is set by the combo box itself: no notifications
    bool focused = false;         // the combo box or its edit part has the focus
    bool resizing = false;
    uintptr_t font = 0;  // none: the system font
};

uint32_t Kind(WindowHandle window) {
    // The low two bits are the kind; Describe names both 0 and 1 "simple".
    return GetWindowStyle(window) & 0x3u;
}

bool HasEdit(WindowHandle window) {
    // Every kind except the drop-down list has an edit part.
    return Kind(window) != CBS_DROPDOWNLIST;
}

const char* TextParam(intptr_t lParam) {
    return reinterpret_cast<const char*>(lParam);
}

// Sets the edit part's text (selected whole) without its change notifications; a drop-down
// list's shown text is the window's own, kept by the default procedure.
void ShowText(WindowHandle window, ComboBoxStateC& state, const std::string& text) {
    if (state.edit == nullptr) {
        DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
        return;
    }
    // quietEdit is raised around the change so EditChanged ignores the notifications it causes;
    // EM_SETSEL with 0 and -1 selects the whole text.
    state.quietEdit = true;
    SendMessage(state.edit, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
    SendMessage(state.edit, EM_SETSEL, 0, -1);
    state.quietEdit = false;
}

void Select(WindowHandle window, ComboBoxStateC& state, int index) {
    // An index out of range clears both the selection and the shown text.
    state.selection = state.items.IsIndex(index) ? index : -1;
    ShowText(window, state, state.selection >= 0 ? state.items.At(state.selection).text : "");
}

int32_t FieldWindowHeight(const ComboBoxStateC& state) {
    return state.fieldHeight + kComboFieldFrame;
}

// The edit part fills the selection field inside the frame, left of a drop-down's button.
void PlaceEdit(WindowHandle window, const ComboBoxStateC& state) {
    if (state.edit == nullptr) {
        return;
    }
    // The edit is inset by half the frame. A simple kind leaves only that inset at the right; the
    // other kinds leave the button's width. For example, a frame of 4 and a button of 20 give a
    // 100-wide drop-down an edit from x 2 to 80. std::max keeps a narrow window's edit from
    // getting a negative width.
    const int32_t inset = kComboFieldFrame / 2;
    const int32_t right =
        GetWindowRect(window).Width() - (Kind(window) == CBS_SIMPLE ? inset : kComboButtonWidth);
    MoveWindow(state.edit, {inset, inset, std::max(inset, right), inset + state.fieldHeight});
}

// A drop-down kind keeps its window as high as the selection field; the rest is the list's.
void KeepFieldHeight(WindowHandle window, ComboBoxStateC& state) {
    PlaceEdit(window, state);
    // A simple kind keeps its size. resizing marks the MoveWindow below, so a WM_SIZE caused by it
    // returns here early instead of trimming again.
    if (Kind(window) == CBS_SIMPLE || state.resizing) {
        return;
    }
    RectC rect = GetWindowRect(window);
    if (rect.Height() == FieldWindowHeight(state)) {
        return;
    }
    // Any height beyond the field becomes the list's height, and the window shrinks to the field.
    // Example: height 150 with a field window of 24 gives listHeight 126 and bottom = top + 24.
    state.listHeight = std::max(0, rect.Height() - FieldWindowHeight(state));
    rect.bottom = rect.top + FieldWindowHeight(state);
    state.resizing = true;
    MoveWindow(window, rect);
    state.resizing = false;
}

void DropDown(WindowHandle window, ComboBoxStateC& state) {
    // A simple kind's list is always shown, so it never drops down or closes up.
    if (state.dropped || Kind(window) == CBS_SIMPLE) {
        return;
    }
    NotifyParentCommand(window, CBN_DROPDOWN);
    state.dropped = true;
}

void CloseUp(WindowHandle window, ComboBoxStateC& state, bool chosen) {
    if (!state.dropped) {
        return;
    }
    // CBN_SELENDOK or CBN_SELENDCANCEL goes out while the list is still dropped, and CBN_CLOSEUP
    // after the flag is cleared.
    NotifyParentCommand(window, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    state.dropped = false;
    NotifyParentCommand(window, CBN_CLOSEUP);
}

std::string EncodeCharacter(uint32_t code) {
    std::string out;
    AppendUtf8Char(code, &out);
    return out;
}

// A character typed: the edit part takes it; a drop-down list instead selects the next entry
// that begins with the character.
void TypeCharacter(WindowHandle window, ComboBoxStateC& state, uintptr_t code, intptr_t lParam) {
    if (state.edit != nullptr) {
        SendMessage(state.edit, WM_CHAR, code, lParam);
        return;
    }
    // The search for the typed character's UTF-8 text starts from the current selection.
    const int found =
        state.items.FindPrefix(state.selection, EncodeCharacter(static_cast<uint32_t>(code)));
    // Nothing is sent when no entry matches or the match is already selected.
    if (found >= 0 && found != state.selection) {
        Select(window, state, found);
        NotifyParentCommand(window, CBN_SELCHANGE);
    }
}

// The edit part's text changed: typed while the list is down, it marks the first entry that
// begins with it, else no entry.
void EditChanged(WindowHandle window, ComboBoxStateC& state, uint32_t code) {
    if (state.quietEdit) {
        return;
    }
    // EN_UPDATE only becomes CBN_EDITUPDATE; EN_CHANGE also resets the selection.
    if (code == EN_UPDATE) {
        NotifyParentCommand(window, CBN_EDITUPDATE);
        return;
    }
    state.selection = state.dropped ? state.items.FindPrefix(-1, GetWindowText(state.edit)) : -1;
    NotifyParentCommand(window, CBN_EDITCHANGE);
}

void StepSelection(WindowHandle window, ComboBoxStateC& state, int to) {
    // The target is clamped into range, so Up on the first entry or Down on the last does nothing.
    // Example: with no selection, Up gives -2, which is clamped to 0 and selects the first entry.
    to = std::clamp(to, 0, state.items.Count() - 1);
    if (state.items.Count() == 0 || to == state.selection) {
        return;
    }
    Select(window, state, to);
    NotifyParentCommand(window, CBN_SELCHANGE);
}

intptr_t KeyDown(WindowHandle window, ComboBoxStateC& state, uint32_t key) {
    switch (key) {
        case VK_F4:
            // F4 toggles the list, and closing it this way counts as a choice.
            if (state.dropped) {
                CloseUp(window, state, true);
            } else {
                DropDown(window, state);
            }
            break;
        case VK_DOWN:
        case VK_UP:
            StepSelection(window, state, state.selection + (key == VK_DOWN ? 1 : -1));
            break;
        case VK_RETURN:
        case VK_ESCAPE:
            // Enter closes as chosen and Escape as cancelled; CloseUp does nothing for either
            // while the list is up.
            CloseUp(window, state, key == VK_RETURN);
            break;
        default:
            break;
    }
    return 0;
}

// The keys that the combo box handles itself, wherever they are pressed: the list's keys, and
// Enter and Escape while the list is down. The edit part takes every other key.
bool IsComboKey(const ComboBoxStateC& state, uintptr_t key) {
    return key == VK_F4 || key == VK_UP || key == VK_DOWN ||
           (state.dropped && (key == VK_RETURN || key == VK_ESCAPE));
}

// The focus came to the combo box or its edit part, or left both.
void FocusChanged(WindowHandle window, ComboBoxStateC& state, bool focused) {
    // Ignored when nothing changes, so focus moving between the combo box and its edit part sends
    // no notification.
    if (state.focused == focused) {
        return;
    }
    state.focused = focused;
    if (!focused) {
        // A dropped list is closed as cancelled before CBN_KILLFOCUS goes out.
        CloseUp(window, state, false);
    }
    NotifyParentCommand(window, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

// What the edit part reports: its focus and its changes become the combo box's notifications.
void EditNotification(WindowHandle window, ComboBoxStateC& state, uint32_t code) {
    switch (code) {
        case EN_SETFOCUS:
            FocusChanged(window, state, true);
            break;
        case EN_KILLFOCUS:
            // The focus already is where it went.
            if (GetFocus() != window) {
                FocusChanged(window, state, false);
            }
            break;
        case EN_UPDATE:
        case EN_CHANGE:
            EditChanged(window, state, code);
            break;
        default:
            break;
    }
}

// The edit part's procedure: the edit's own, with the combo box's keys passed to the combo box.
intptr_t EditPartProc(WindowHandle combo, const WindowProc& editProc, WindowHandle edit,
                      uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The state is looked up on each message. With no state, or when the edit is no longer this
    // combo's part, only the edit's own procedure runs.
    const auto state = GetControlStateAs<ComboBoxStateC>(combo);
    if (state == nullptr || state->edit != edit) {
        return editProc(edit, message, wParam, lParam);
    }
    // A disabled combo box takes no input, its edit part neither.
    if ((message == WM_KEYDOWN || message == WM_CHAR) && !IsWindowEnabled(combo)) {
        return 0;
    }
    // F4 and the arrows, and Enter and Escape while dropped, go to the combo's KeyDown instead of
    // the edit.
    if (message == WM_KEYDOWN && IsComboKey(*state, wParam)) {
        return KeyDown(combo, *state, static_cast<uint32_t>(wParam));
    }
    if (message == WM_GETDLGCODE) {
        // While the list is dropped, Enter and Escape are claimed on top of what the edit asks
        // for, so the dialog hands them to the control.
        return editProc(edit, message, wParam, lParam) |
               (state->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE) ? kWantsAllKeys : 0);
    }
    return editProc(edit, message, wParam, lParam);
}

// Makes the edit part of a simple or drop-down kind: a child "Edit" holding the text the window
// was made with.
bool MakeEdit(WindowHandle window, ComboBoxStateC& state, const WindowParamsC& params) {
    if (!HasEdit(window)) {
        return true;
    }
    WindowParamsC edit;
    edit.className = "Edit";
    edit.text = params.text;
    // The edit takes WS_DISABLED from the combo's style, and takes ES_AUTOHSCROLL only from
    // CBS_AUTOHSCROLL.
    edit.style = WS_CHILD | WS_VISIBLE | (params.style & WS_DISABLED) |
                 ((params.style & CBS_AUTOHSCROLL) != 0 ? ES_AUTOHSCROLL : 0);
    edit.parent = window;
    edit.id = kComboEditId;
    state.edit = CreateWindow(edit);
    if (state.edit == nullptr) {
        return false;
    }
    // As with the check-list box, the shared pointer holds the edit's previous procedure, filled
    // in once SetWindowProc returns it.
    auto editProc = std::make_shared<WindowProc>();
    *editProc = SetWindowProc(state.edit, [window, editProc](WindowHandle edit, uint32_t message,
                                                             uintptr_t wParam, intptr_t lParam) {
        return EditPartProc(window, *editProc, edit, message, wParam, lParam);
    });
    PlaceEdit(window, state);
    return true;
}

// A press of the left button: on the selection field it drops the list down or closes it (a
// drop-down only by its button); on the dropped list below it chooses the entry there.
void Click(WindowHandle window, ComboBoxStateC& state, intptr_t point) {
    const RectC rect = GetWindowRect(window);
    const int32_t x = PointParamX(point);
    const int32_t y = PointParamY(point);
    // A simple kind's list starts below its field. A drop-down's list starts at the window's
    // bottom, so clicks on it come with y at or past the window's height.
    const int32_t listTop = Kind(window) == CBS_SIMPLE ? FieldWindowHeight(state) : rect.Height();
    if (y >= listTop) {
        // Example: top 2, entry height 16, listTop 24 and y 60 give 2 + 36 / 16 = 4.
        const int index = state.top + (y - listTop) / state.itemHeight;
        // Drop-down kinds take list clicks only while dropped. A chosen entry sends CBN_SELCHANGE
        // and then closes as chosen; for a simple kind the close does nothing.
        if ((Kind(window) == CBS_SIMPLE || state.dropped) && state.items.IsIndex(index)) {
            Select(window, state, index);
            NotifyParentCommand(window, CBN_SELCHANGE);
            CloseUp(window, state, true);
        }
        return;
    }
    // Presses outside the field, and presses on a drop-down's field left of its button, do
    // nothing. A drop-down list toggles from anywhere on its field.
    if (y < 0 || x < 0 || x >= rect.Width() ||
        (Kind(window) == CBS_DROPDOWN && x < rect.Width() - kComboButtonWidth)) {
        return;
    }
    if (state.dropped) {
        CloseUp(window, state, false);
    } else {
        DropDown(window, state);
    }
}

void Describe(WindowHandle window, const ComboBoxStateC& state, const std::string& indent,
              std::string* out) {
    // Indexed by the two kind bits, so all four values have a name.
    static const char* const kKinds[] = {"simple", "simple", "drop-down", "drop-down-list"};
    std::string line = std::string("kind=") + kKinds[Kind(window)] +
                       " items=" + std::to_string(state.items.Count()) +
                       " sel=" + std::to_string(state.selection) +
                       " dropped-width=" + std::to_string(state.droppedWidth) +
                       " list-height=" + std::to_string(state.listHeight);
    if (state.dropped) {
        line += " dropped";
    }
    AppendDescribeLine(indent, out, line);
    for (int index = 0; index < state.items.Count(); ++index) {
        const ListItemC& item = state.items.At(index);
        AppendDescribeLine(indent, out,
                           "item " + std::to_string(index) + " " + QuoteText(item.text) +
                               " data=" + std::to_string(item.data) +
                               (index == state.selection ? " selected" : ""));
    }
}

intptr_t Inserted(ComboBoxStateC& state, int index) {
    if (index < 0) {
        return CB_ERR;
    }
    // An insertion at or before the selection moves it down one, so the same entry stays selected.
    // Example: selection 3 with an insert at 1 gives selection 4.
    if (state.selection >= index) {
        ++state.selection;
    }
    return index;
}

// The edit part's selection and limit, kept by the edit part itself.
intptr_t EditMessage(const ComboBoxStateC& state, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) {
    if (state.edit == nullptr) {
        return CB_ERR;
    }
    switch (message) {
        case CB_GETEDITSEL:
            return SendMessage(state.edit, EM_GETSEL, wParam, lParam);
        case CB_SETEDITSEL: {
            // Start and end are the low and high 16-bit halves, read as signed, so 0xFFFF is -1.
            // Example: 0xFFFF0000 gives start 0 and end -1.
            const auto start = static_cast<int16_t>(lParam & 0xFFFF);
            const auto end = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
            SendMessage(state.edit, EM_SETSEL, static_cast<uintptr_t>(intptr_t{start}), end);
            return 1;
        }
        // Only the three edit messages ever reach here.
        default:  // CB_LIMITTEXT
            SendMessage(state.edit, EM_LIMITTEXT, wParam, 0);
            return 1;
    }
}

intptr_t ItemMessage(WindowHandle window, ComboBoxStateC& state, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) {
    // wParam is read as a signed index, so -1 stays -1.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case CB_GETLBTEXT:
            // lParam must point to a std::string, which receives the text; the result is the
            // text's length in bytes.
            if (!state.items.IsIndex(index) || lParam == 0) {
                return CB_ERR;
            }
            *reinterpret_cast<std::string*>(lParam) = state.items.At(index).text;
            return static_cast<intptr_t>(state.items.At(index).text.size());
        case CB_GETLBTEXTLEN:
            return state.items.IsIndex(index)
                       ? static_cast<intptr_t>(state.items.At(index).text.size())
                       : CB_ERR;
        case CB_GETITEMDATA:
            return state.items.IsIndex(index) ? state.items.At(index).data : CB_ERR;
        case CB_SETITEMDATA:
            if (!state.items.IsIndex(index)) {
                return CB_ERR;
            }
            state.items.At(index).data = lParam;
            return CB_OKAY;
        case CB_SETCURSEL:
            Select(window, state, index);
            // An index out of range has already cleared the selection when CB_ERR is returned.
            return state.selection >= 0 ? state.selection : CB_ERR;
        case CB_SETTOPINDEX:
            if (!state.items.IsIndex(index)) {
                return CB_ERR;
            }
            state.top = index;
            return CB_OKAY;
        case CB_DELETESTRING:
            if (!state.items.Delete(index)) {
                return CB_ERR;
            }
            // Deleting the selected entry leaves no selection. A drop-down list's field is cleared
            // because it shows the selection, while an edit part keeps its text. A selection after
            // the deleted entry moves up one with the entries.
            if (state.selection == index) {
                state.selection = -1;
                if (!HasEdit(window)) {
                    ShowText(window, state, "");
                }
            } else if (state.selection > index) {
                --state.selection;
            }
            // top stays within the remaining entries, and is 0 when none remain.
            state.top = std::clamp(state.top, 0, std::max(0, state.items.Count() - 1));
            return state.items.Count();
        default:
            return CB_ERR;
    }
}

intptr_t ComboMessage(WindowHandle window, ComboBoxStateC& state, uint32_t message,
                      uintptr_t wParam, intptr_t lParam) {
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case CB_GETEDITSEL:
        case CB_SETEDITSEL:
        case CB_LIMITTEXT:
            return EditMessage(state, message, wParam, lParam);
        case CB_ADDSTRING:
            // With CBS_SORT, Add places the text in order; Inserted then adjusts the selection for
            // wherever it landed.
            return lParam == 0
                       ? CB_ERR
                       : Inserted(state, state.items.Add(TextParam(lParam),
                                                         (GetWindowStyle(window) & CBS_SORT) != 0));
        case CB_INSERTSTRING:
            return lParam == 0 ? CB_ERR
                               : Inserted(state, state.items.Insert(index, TextParam(lParam)));
        case CB_RESETCONTENT:
            state.items.Clear();
            state.top = 0;
            Select(window, state, -1);
            return CB_OKAY;
        case CB_GETCOUNT:
            return state.items.Count();
        case CB_GETCURSEL:
            return state.selection;
        case CB_FINDSTRING:
            // wParam is the index the search starts from.
            return lParam == 0 ? CB_ERR : state.items.FindPrefix(index, TextParam(lParam));
        case CB_FINDSTRINGEXACT:
            return lParam == 0 ? CB_ERR : state.items.FindExact(index, TextParam(lParam));
        case CB_SELECTSTRING: {
            // Like CB_FINDSTRING, but the match is selected, without a notification; no match
            // leaves the selection as it was.
            const int found = lParam == 0 ? -1 : state.items.FindPrefix(index, TextParam(lParam));
            if (found >= 0) {
                Select(window, state, found);
            }
            return found;
        }
        case CB_SHOWDROPDOWN:
            if (wParam != 0) {
                DropDown(window, state);
            } else {
                CloseUp(window, state, false);
            }
            return 1;
        case CB_GETDROPPEDSTATE:
            return state.dropped ? 1 : 0;
        case CB_GETDROPPEDCONTROLRECT: {
            if (lParam == 0) {
                return CB_ERR;
            }
            const RectC rect = GetWindowRect(window);
            // The rectangle lies below the window, is at least as wide as it and is listHeight
            // high. Example: window 0,0,100,24 with droppedWidth 150 and listHeight 126 gives
            // 0,24,150,150.
            const int32_t width = std::max(state.droppedWidth, rect.Width());
            *reinterpret_cast<RectC*>(lParam) =
                RectC{rect.left, rect.bottom, rect.left + width, rect.bottom + state.listHeight};
            return 1;
        }
        case CB_GETITEMHEIGHT:
            // Index -1 means the selection field. Index 0 with no entries still answers the entry
            // height.
            if (index == -1) {
                return state.fieldHeight;
            }
            return state.items.IsIndex(index) || (index == 0 && state.items.Count() == 0)
                       ? state.itemHeight
                       : CB_ERR;
        case CB_SETITEMHEIGHT:
            // Only heights from 1 to 255 are taken. Setting the field's height recomputes the
            // window's height as field, frame and list height together.
            if (lParam < 1 || lParam > 255 || index < -1) {
                return CB_ERR;
            }
            if (index == -1) {
                state.fieldHeight = static_cast<int32_t>(lParam);
                RectC rect = GetWindowRect(window);
                rect.bottom = rect.top + FieldWindowHeight(state) + state.listHeight;
                MoveWindow(window, rect);
            } else {
                state.itemHeight = static_cast<int32_t>(lParam);
            }
            return CB_OKAY;
        case CB_GETTOPINDEX:
            return state.top;
        case CB_GETDROPPEDWIDTH:
            return std::max(state.droppedWidth, GetWindowRect(window).Width());
        case CB_SETDROPPEDWIDTH:
            if (index < 0) {
                return CB_ERR;
            }
            // wParam is the new width. The answer is the width in effect, which is never less than
            // the window's.
            state.droppedWidth = index;
            return std::max(state.droppedWidth, GetWindowRect(window).Width());
        default:
            return ItemMessage(window, state, message, wParam, lParam);
    }
}

// The text set from outside: a drop-down list selects the entry with that text (CB_ERR when it
// has none).
intptr_t SetText(WindowHandle window, ComboBoxStateC& state, intptr_t lParam) {
    // A null text counts as empty. With an edit part, the text is set quietly and no entry stays
    // selected, whatever the text matches.
    const std::string text = lParam != 0 ? TextParam(lParam) : "";
    if (state.edit != nullptr) {
        state.quietEdit = true;
        SendMessage(state.edit, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
        state.quietEdit = false;
        state.selection = -1;
        return 1;
    }
    // A drop-down list accepts only the exact text of an entry, searched from the start.
    const int found = state.items.FindExact(-1, text);
    if (found < 0) {
        return CB_ERR;
    }
    Select(window, state, found);
    return 1;
}

// Owner drawing: the parent draws the selection field of a drop-down list and, while it is
// dropped, the list's entries below it (the list's top at the window's bottom).
void PaintItems(WindowHandle window, const ComboBoxStateC& state, DcHandle dc) {
    if ((GetWindowStyle(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0) {
        return;
    }
    const RectC rect = GetWindowRect(window);
    DrawItemStructC draw;
    draw.controlType = ODT_COMBOBOX;
    draw.controlId = GetWindowId(window);
    draw.window = window;
    draw.dc = dc;
    const auto send = [&] {
        // itemData is 0 when itemId is no entry, as for a drop-down list's field with no selection
        // (-1).
        draw.itemData = state.items.IsIndex(draw.itemId) ? state.items.At(draw.itemId).data : 0;
        SendMessage(GetParent(window), WM_DRAWITEM, draw.controlId,
                    reinterpret_cast<intptr_t>(&draw));
    };
    if (!HasEdit(window)) {
        draw.itemId = state.selection;
        // The field is drawn selected and focused while the combo box has the focus.
        draw.itemState = ODS_COMBOBOXEDIT | (GetFocus() == window ? ODS_SELECTED | ODS_FOCUS : 0);
        draw.item = {kComboFieldFrame / 2, kComboFieldFrame / 2, rect.Width() - kComboButtonWidth,
                     kComboFieldFrame / 2 + state.fieldHeight};
        send();
    }
    // A drop-down's list is drawn only while dropped; a simple kind's list always is.
    if (!state.dropped && Kind(window) != CBS_SIMPLE) {
        return;
    }
    const int32_t listTop = Kind(window) == CBS_SIMPLE ? FieldWindowHeight(state) : rect.Height();
    const int32_t width = std::max(rect.Width(), state.droppedWidth);
    for (int index = state.top; state.items.IsIndex(index); ++index) {
        const int32_t top = listTop + (index - state.top) * state.itemHeight;
        // Entries stop once they would start past listHeight. Example: listHeight 40 with entry
        // height 16 draws three entries, at offsets 0, 16 and 32.
        if (top - listTop >= state.listHeight) {
            break;
        }
        draw.itemId = index;
        draw.itemState = index == state.selection ? ODS_SELECTED : 0;
        draw.item = {1, top, width - 1, top + state.itemHeight};
        send();
    }
}

// Paints into a throwaway bitmap of the window and its list, as a screen would show them.
void PaintOffscreen(WindowHandle window, const ComboBoxStateC& state) {
    const RectC rect = GetWindowRect(window);
    // The bitmap is at least 1 by 1, as wide as a wider list and as high as the window plus its
    // list; it is deleted once the WM_DRAWITEM messages are done.
    BitmapHandle bitmap = CreateBitmap(std::max({rect.Width(), state.droppedWidth, 1}),
                                       std::max(rect.Height() + state.listHeight, 1));
    DcHandle dc = CreateCompatibleDC(nullptr);
    SelectBitmap(dc, bitmap);
    PaintItems(window, state, dc);
    DeleteDC(dc);
    DeleteBitmap(bitmap);
}

intptr_t OnComboBoxCreate(WindowHandle window, ComboBoxStateC& state, intptr_t lParam) {
    if (!MakeEdit(window, state, *reinterpret_cast<const WindowParamsC*>(lParam))) {
        return -1;
    }
    // A drop-down kind made higher than its field is trimmed to the field, and the rest is kept as
    // listHeight.
    KeepFieldHeight(window, state);
    return 0;
}

intptr_t OnComboBoxMessage(WindowHandle window, ComboBoxStateC& state, uint32_t message,
                           uintptr_t wParam, intptr_t lParam) {
    // The CB_ messages are taken as one continuous range, from CB_GETEDITSEL to
    // CB_SETDROPPEDWIDTH.
    if (message >= CB_GETEDITSEL && message <= CB_SETDROPPEDWIDTH) {
        return ComboMessage(window, state, message, wParam, lParam);
    }
    switch (message) {
        case WM_SETTEXT:
            return SetText(window, state, lParam);
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            // The text is the edit part's when there is one, else the window's own text that
            // ShowText keeps.
            return state.edit != nullptr ? SendMessage(state.edit, message, wParam, lParam)
                                         : DefWindowProc(window, message, wParam, lParam);
        case WM_SIZE:
            KeepFieldHeight(window, state);
            return 0;
        case WM_CHAR:
            TypeCharacter(window, state, wParam, lParam);
            return 0;
        case WM_KEYDOWN:
            // With an edit part, every key except the combo's own goes to the edit.
            if (state.edit != nullptr && !IsComboKey(state, wParam)) {
                return SendMessage(state.edit, message, wParam, lParam);
            }
            return KeyDown(window, state, static_cast<uint32_t>(wParam));
        case WM_COMMAND:
            // Only notifications from its own edit part count; lParam carries the sender.
            if (state.edit != nullptr && reinterpret_cast<WindowHandle>(lParam) == state.edit) {
                EditNotification(window, state, CommandCode(wParam));
            }
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            // The edit part's colours are the combo box's parent's to choose.
            return SendMessage(GetParent(window), message, wParam, lParam);
        case WM_LBUTTONDOWN:
            Click(window, state, lParam);
            return 0;
        case WM_SETFOCUS:
            // The edit part takes the focus that comes to a combo box that has one.
            if (state.edit != nullptr) {
                SetFocus(state.edit);
            } else {
                FocusChanged(window, state, true);
            }
            return 0;
        case WM_KILLFOCUS:
            // Focus moving to its own edit part is no loss; any other target, or a combo box with
            // no edit part, is.
            if (reinterpret_cast<WindowHandle>(wParam) != state.edit || state.edit == nullptr) {
                FocusChanged(window, state, false);
            }
            return 0;
        case WM_PAINT:
            PaintOffscreen(window, state);
            return 0;
        case WM_PRINTCLIENT:
            PaintItems(window, state, reinterpret_cast<DcHandle>(wParam));
            return 0;
        case WM_SETFONT:
            // Kept for WM_GETFONT and passed on to the edit part.
            state.font = wParam;
            if (state.edit != nullptr) {
                SendMessage(state.edit, WM_SETFONT, wParam, lParam);
            }
            return 0;
        case WM_GETFONT:
            return static_cast<intptr_t>(state.font);
        case WM_GETDLGCODE:
            // While the list is dropped, Enter and Escape are claimed as well, as in the edit
            // part.
            return kWantsArrowsAndChars |
                   (state.dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE) ? kWantsAllKeys
                                                                                  : 0);
        default:
            return AnswerCommonMessage<Describe>(window, state, message, wParam, lParam);
    }
}

}  // namespace

intptr_t ComboBoxProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ControlProc<ComboBoxStateC, OnComboBoxMessage, OnComboBoxCreate>(window, message, wParam,
                                                                            lParam);
}

// Maps ItemControlC's general item operations to the combo box's messages.
constexpr ItemMessagesC kComboBoxMessages = {
    .addString = CB_ADDSTRING,
    .insertString = CB_INSERTSTRING,
    .deleteString = CB_DELETESTRING,
    .resetContent = CB_RESETCONTENT,
    .getCount = CB_GETCOUNT,
    .getText = CB_GETLBTEXT,
    .findString = CB_FINDSTRING,
    .findStringExact = CB_FINDSTRINGEXACT,
    .selectString = CB_SELECTSTRING,
    .getCurSel = CB_GETCURSEL,
    .setCurSel = CB_SETCURSEL,
    .getItemData = CB_GETITEMDATA,
    .setItemData = CB_SETITEMDATA,
};

ComboBoxC::ComboBoxC(WindowHandle window) : ItemControlC(window, kComboBoxMessages) {}

int ComboBoxC::GetDroppedWidth() const {
    return static_cast<int>(Send(CB_GETDROPPEDWIDTH, 0, 0));
}
int ComboBoxC::SetDroppedWidth(int width) {
    return static_cast<int>(Send(CB_SETDROPPEDWIDTH, static_cast<uintptr_t>(width), 0));
}
bool ComboBoxC::GetDroppedState() const {
    return Send(CB_GETDROPPEDSTATE, 0, 0) != 0;
}
void ComboBoxC::ShowDropDown(bool show) {
    Send(CB_SHOWDROPDOWN, show ? 1 : 0, 0);
}
int ComboBoxC::GetItemHeight(int index) const {
    return static_cast<int>(Send(CB_GETITEMHEIGHT, static_cast<uintptr_t>(index), 0));
}
int ComboBoxC::SetItemHeight(int index, int height) {
    return static_cast<int>(Send(CB_SETITEMHEIGHT, static_cast<uintptr_t>(index), height));
}
void ComboBoxC::SetEditSel(int start, int end) {
    // Packs start and end into 16-bit halves, the reverse of the unpacking for CB_SETEDITSEL; -1
    // becomes 0xFFFF.
    Send(CB_SETEDITSEL, 0,
         static_cast<intptr_t>((static_cast<uint32_t>(start) & 0xFFFFu) |
                               ((static_cast<uint32_t>(end) & 0xFFFFu) << 16)));
}
uint32_t ComboBoxC::GetEditSel() const {
    return static_cast<uint32_t>(Send(CB_GETEDITSEL, 0, 0));
}
void ComboBoxC::LimitText(int characters) {
    Send(CB_LIMITTEXT, static_cast<uintptr_t>(characters), 0);
}

}  // namespace platform
