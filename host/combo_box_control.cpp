/*
 * Runs an owner-drawn combo box on the toolbar for a command's item list, either as a fixed list
 * or with an edit field. CreateInToolBar makes the window and hooks its procedure, and also the
 * edit field's. OnComboMessage and OnEditMessage feed keys to OnKey before the original procedures
 * run. Notifications from the toolbar arrive in OnWindowCommand: drop-down, close-up, choice,
 * cancel and typing are passed on to the command. dropped_ marks a list opened through OnDropDown.
 * Only then does close-up restore the saved selection, and only then does cancel restore the saved
 * text. A choice or Enter clears the flag first, so what was applied stays. The command's changes
 * come back through OnTextChanged and OnSelectionChanged.
 */
#include "host/combo_box_control.h"

#include <algorithm>

#include "host/command.h"
#include "host/toolbar_window.h"
#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/font.h"
#include "platform/ui/system_colors.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/text_drawing.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_geometry.h"

namespace host {

namespace {

// How far the open list reaches below the field.
constexpr int kListHeight = 259;
// The heights of the selection field and of an item of the list, and the open list's most.
constexpr int kFieldHeight = 16;
constexpr int kItemHeight = 13;
constexpr int kMostListHeight = 256;
// How much lower than a fixed list's the edit field's text sits.
constexpr int kEditTextOffset = 1;

}  // namespace

ComboBoxControlC::~ComboBoxControlC() {
    DestroyChildWindow();
}

bool ComboBoxControlC::CreateInToolBar(ToolBarWindowC* owner, int id) {
    ControlC::CreateInToolBar(owner, id);
    platform::WindowParamsC params;
    params.className = "ComboBox";
    params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP |
                   platform::WS_VSCROLL | platform::CBS_OWNERDRAWFIXED | platform::CBS_HASSTRINGS |
                   platform::CBS_AUTOHSCROLL |
                   (IsFixedList() ? platform::CBS_DROPDOWNLIST : platform::CBS_DROPDOWN);
    // The window is made taller than the field by kListHeight, so the list has room to open below
    // it.
    params.rect = {2, verticalOffset_, width_ - 4, height_ + kListHeight};
    params.id = static_cast<uint32_t>(id);
    if (!CreateChildWindow(params)) {
        return false;
    }
    // The -1 index sets the height of the selection field rather than of the list's items.
    platform::SendMessage(window_, platform::CB_SETITEMHEIGHT, static_cast<uintptr_t>(-1),
                          kFieldHeight);
    // Every message to the combo box now goes through OnComboMessage first; comboProc_ keeps the
    // original procedure so it can still be called.
    comboProc_ = platform::SetWindowProc(
        window_, [this](platform::WindowHandle, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) { return OnComboMessage(message, wParam, lParam); });
    // Only an editable combo box has an edit field; when hooking it fails, edit_ stays null, so
    // the rest of the code leaves the field alone.
    if (!IsFixedList()) {
        edit_ = platform::GetDlgItem(window_, platform::kComboEditId);
        editProc_ = platform::SetWindowProc(
            edit_, [this](platform::WindowHandle, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) { return OnEditMessage(message, wParam, lParam); });
        if (!editProc_) {
            edit_ = nullptr;
        }
    }
    // The new window starts empty; these calls copy the command's text, items, selection,
    // sensitivity and flags into it.
    OnTextChanged();
    OnSelectionChanged();
    OnSensitiveChanged();
    OnFlagsChanged();
    return true;
}

void ComboBoxControlC::MoveTo(int x, int width) {
    if (window_ == nullptr) {
        return;
    }
    // Moving would select the edit field's text: it is taken out and put back as it was.
    uint32_t start = 0;
    uint32_t end = 0;
    std::string text;
    if (!IsFixedList()) {
        platform::SendMessage(window_, platform::CB_GETEDITSEL, reinterpret_cast<uintptr_t>(&start),
                              reinterpret_cast<intptr_t>(&end));
        text = platform::GetWindowText(window_);
        platform::SetWindowText(window_, {});
    }
    platform::MoveWindow(
        window_, {x + 2, verticalOffset_, x + width - 2, verticalOffset_ + height_ + kListHeight});
    if (!IsFixedList()) {
        platform::SetWindowText(window_, text);
        // Start and end are packed into one value, start in the low 16 bits and end in the high
        // 16; start 3 and end 7 give 3 | 7 << 16 = 458755.
        platform::SendMessage(window_, platform::CB_SETEDITSEL, 0,
                              static_cast<intptr_t>((start & 0xFFFF) | ((end & 0xFFFF) << 16)));
        ScrollCaret();
    }
}

std::string ComboBoxControlC::ItemText(int index) const {
    std::string text;
    platform::SendMessage(window_, platform::CB_GETLBTEXT, static_cast<uintptr_t>(index),
                          reinterpret_cast<intptr_t>(&text));
    return text;
}

void ComboBoxControlC::Refill() {
    // The list is cleared first, so a command with no item list leaves it empty.
    platform::SendMessage(window_, platform::CB_RESETCONTENT, 0, 0);
    const CommandI::ItemList* list = command_ != nullptr ? command_->GetItemList() : nullptr;
    if (list == nullptr) {
        return;
    }
    for (const platform::CStringC& item : list->items) {
        const std::string text = item.Str();
        platform::SendMessage(window_, platform::CB_ADDSTRING, 0,
                              reinterpret_cast<intptr_t>(text.c_str()));
    }
}

void ComboBoxControlC::OnWindowCommand(uint32_t code) {
    if (command_ == nullptr) {
        return;
    }
    switch (code) {
        case platform::CBN_DROPDOWN:
            OnDropDown();
            break;
        case platform::CBN_CLOSEUP:
            OnCloseUp();
            break;
        case platform::CBN_SELENDOK:
            OnChoice();
            break;
        case platform::CBN_SELENDCANCEL:
            // Cancelling the open list of an editable combo box puts back the text saved at
            // drop-down, undoing what browsing the list wrote into the field.
            if (!IsFixedList() && dropped_) {
                platform::SetWindowText(window_, savedText_);
            }
            break;
        case platform::CBN_EDITCHANGE: {
            // Typed text reaches the command only when it differs. DoUpdateText tells no observer,
            // so OnTextChanged does not write the text back into the field being typed in.
            const std::string text = platform::GetWindowText(window_);
            if (text != command_->GetText().View()) {
                command_->DoUpdateText(text);
            }
            break;
        }
        case platform::CBN_SETFOCUS:
            owner_->NotifyFocus(true);
            break;
        default:
            break;
    }
}

void ComboBoxControlC::OnDropDown() {
    // The command is told first so it can change its items; the list is filled afterwards.
    command_->DoDropDown();
    Refill();
    const CommandI::ItemList* list = command_->GetItemList();
    if (IsFixedList()) {
        if (list != nullptr && list->selected >= 0) {
            platform::SendMessage(window_, platform::CB_SETCURSEL,
                                  static_cast<uintptr_t>(list->selected), 0);
        }
        // The selection at opening is saved so that OnCloseUp can restore it when the list closes
        // without a choice; with no selection it is -1.
        savedSelection_ =
            static_cast<int>(platform::SendMessage(window_, platform::CB_GETCURSEL, 0, 0));
    } else {
        platform::SetWindowText(window_, command_->GetText().Str());
    }
    SizeList();
    if (!IsFixedList()) {
        // The saved text is taken after the field has been set from the command, so a cancel
        // returns to the command's text.
        savedText_ = platform::GetWindowText(window_);
    }
    dropped_ = true;
}

void ComboBoxControlC::SizeList() {
    // With fixed-height owner-drawn items, this sets the height of every item in the list.
    platform::SendMessage(window_, platform::CB_SETITEMHEIGHT, 0, kItemHeight);
    platform::LogFontC font;
    if (!platform::GetFontInfo(reinterpret_cast<platform::FontHandle>(
                                   platform::SendMessage(window_, platform::WM_GETFONT, 0, 0)),
                               &font)) {
        // Without a font from the window, the default GUI font is used for measuring.
        platform::GetFontInfo(platform::GetDefaultGuiFont(), &font);
    }
    const int lineHeight = platform::MeasureFont(font).height;
    const int count = static_cast<int>(platform::SendMessage(window_, platform::CB_GETCOUNT, 0, 0));
    int widest = 0;
    for (int index = 0; index < count; ++index) {
        widest = std::max(widest, platform::TextWidth(font, ItemText(index)));
    }
    platform::SendMessage(
        window_, platform::CB_SETDROPPEDWIDTH,
        static_cast<uintptr_t>(widest + platform::GetSystemMetrics(platform::SM_CXVSCROLL) +
                               2 * platform::GetSystemMetrics(platform::SM_CXEDGE)),
        0);
    // Each item adds one line height and 4 more are added once, capped at kMostListHeight: 5 items
    // at 15 give 79, and 20 items give 304, which is capped to 256.
    const int listHeight = std::min(count * lineHeight + 4, kMostListHeight);
    const platform::RectC field = platform::GetClientRect(window_);
    // The window's height is the field plus the list, because the open list's height follows the
    // window's.
    platform::SetWindowPos(
        window_, nullptr, 0, 0, platform::GetWindowRect(window_).Width(),
        field.Height() + listHeight,
        platform::SWP_NOMOVE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

void ComboBoxControlC::OnCloseUp() {
    // A close-up after a choice or Enter finds dropped_ already cleared, so nothing is restored
    // and the command is not told of a cancel.
    if (!dropped_) {
        return;
    }
    if (IsFixedList()) {
        platform::SendMessage(window_, platform::CB_SETCURSEL,
                              static_cast<uintptr_t>(savedSelection_), 0);
    }
    dropped_ = false;
    owner_->NotifyFocus(false);
    command_->DoCancelDropDown();
}

bool ComboBoxControlC::IsListOpen() const {
    return platform::SendMessage(window_, platform::CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void ComboBoxControlC::OnChoice() {
    // Cleared before applying, so the close-up that follows does not restore the old selection.
    dropped_ = false;
    const intptr_t selected = platform::SendMessage(window_, platform::CB_GETCURSEL, 0, 0);
    // With no item selected (-1), nothing is applied and the focus stays with the control.
    if (selected >= 0) {
        command_->DoApply(ItemText(static_cast<int>(selected)));
        owner_->NotifyFocus(false);
    }
}

void ComboBoxControlC::OnEditEnter() {
    // The close-up that follows neither restores nor cancels.
    dropped_ = false;
    const auto selection =
        static_cast<uint32_t>(platform::SendMessage(window_, platform::CB_GETEDITSEL, 0, 0));
    // The halves are read as signed 16-bit values, so a -1 in either half stays -1.
    const auto start = static_cast<int16_t>(selection & 0xFFFF);
    const auto end = static_cast<int16_t>((selection >> 16) & 0xFFFF);
    const bool open = IsListOpen();
    if (open) {
        platform::SendMessage(window_, platform::CB_SHOWDROPDOWN, 0, 0);
    }
    std::string text;
    // A selection that starts at the field's start and is not empty means the open list has put an
    // item into the field. For start 0 and end 5 the marked item is taken; for a bare caret at 4
    // the typed text is taken.
    if (open && start <= 0 && start != end) {
        // The whole field shows the item marked in the list: that item is taken.
        const intptr_t selected = platform::SendMessage(window_, platform::CB_GETCURSEL, 0, 0);
        // With no item marked, the list is already closed and nothing is applied.
        if (selected < 0) {
            return;
        }
        text = ItemText(static_cast<int>(selected));
    } else {
        text = platform::GetWindowText(window_);
    }
    command_->DoApply(text);
    // The selection read before the apply is put back, and the caret is scrolled into view.
    platform::SendMessage(window_, platform::CB_SETEDITSEL, 0, static_cast<intptr_t>(selection));
    ScrollCaret();
}

void ComboBoxControlC::ScrollCaret() {
    if (edit_ != nullptr) {
        platform::SendMessage(edit_, platform::EM_SCROLLCARET, 0, 0);
    }
}

bool ComboBoxControlC::OnKey(uint32_t message, uintptr_t wParam, bool inEdit) {
    if (command_ == nullptr) {
        return false;
    }
    if (message == platform::WM_KEYDOWN && wParam == platform::VK_RETURN) {
        if (inEdit) {
            OnEditEnter();
        } else {
            // Enter in a fixed list closes an open list with dropped_ cleared, so the close-up
            // does not undo the choice that OnChoice then applies.
            if (IsListOpen()) {
                dropped_ = false;
                platform::SendMessage(window_, platform::CB_SHOWDROPDOWN, 0, 0);
            }
            OnChoice();
        }
        return true;
    }
    // Down opens a closed list; in an open list it passes on and moves through the items.
    if (message == platform::WM_KEYDOWN && wParam == platform::VK_DOWN && !IsListOpen()) {
        platform::SendMessage(window_, platform::CB_SHOWDROPDOWN, 1, 0);
        return true;
    }
    // Enter's character and key-up make no new line and no beep.
    return (message == platform::WM_CHAR || message == platform::WM_KEYUP) &&
           (wParam == '\r' || wParam == platform::VK_RETURN);
}

intptr_t ComboBoxControlC::OnComboMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (OnKey(message, wParam, false)) {
        return 0;
    }
    // The first colour request from the edit field triggers the takeover of its place; editPlaced_
    // makes sure it happens once.
    if (message == platform::WM_CTLCOLOREDIT && edit_ != nullptr &&
        reinterpret_cast<platform::WindowHandle>(lParam) == edit_ && !editPlaced_) {
        TakeOverEditPlace();
    }
    if (message == platform::WM_DESTROY) {
        // The edit field gets its own procedure back before the combo box and its children are
        // destroyed.
        ReleaseEdit();
    }
    const platform::WindowProc proc = comboProc_;
    const intptr_t result = proc(window_, message, wParam, lParam);
    // The original procedure may have moved the edit field while handling the size; it is put back
    // in its taken-over place.
    if (message == platform::WM_SIZE) {
        PlaceEdit();
    }
    return result;
}

intptr_t ComboBoxControlC::OnEditMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Taken before any handling, so the call below goes to this edit field and procedure even if
    // edit_ or editProc_ change meanwhile.
    const platform::WindowHandle edit = edit_;
    const platform::WindowProc proc = editProc_;
    if (OnKey(message, wParam, true)) {
        return 0;
    }
    const intptr_t result = proc(edit, message, wParam, lParam);
    if (message == platform::WM_SIZE) {
        PlaceEdit();
    }
    return result;
}

void ComboBoxControlC::TakeOverEditPlace() {
    editPlaced_ = true;
    // Zero margins, so the field's text starts where the owner-drawn item text starts.
    platform::SendMessage(edit_, platform::EM_SETMARGINS,
                          platform::EC_LEFTMARGIN | platform::EC_RIGHTMARGIN, 0);
    editRect_ = platform::GetWindowRect(edit_);
    // The edit field's text sits as low as the items' text drawn in the field.
    editRect_.top += kEditTextOffset;
    editRect_.bottom += kEditTextOffset;
    PlaceEdit();
}

void ComboBoxControlC::PlaceEdit() {
    // Moving only on a difference ends the chain: the move sends a size message, which comes back
    // here, finds the rectangles equal, and stops.
    if (editPlaced_ && edit_ != nullptr && platform::GetWindowRect(edit_) != editRect_) {
        platform::MoveWindow(edit_, editRect_);
    }
}

void ComboBoxControlC::ReleaseEdit() {
    // The original procedure goes back only while the edit window still exists; afterwards edit_
    // is null and no further messages are handled as the edit field's.
    if (edit_ != nullptr && platform::IsWindow(edit_)) {
        platform::SetWindowProc(edit_, editProc_);
    }
    edit_ = nullptr;
    editPlaced_ = false;
}

bool ComboBoxControlC::HasFocus() {
    const platform::WindowHandle focus = platform::GetFocus();
    return focus != nullptr && (focus == window_ || (edit_ != nullptr && focus == edit_));
}

void ComboBoxControlC::OnTextChanged() {
    // A fixed list has no edit field, so there is no text to show.
    if (window_ == nullptr || command_ == nullptr || IsFixedList()) {
        return;
    }
    const std::string text = command_->GetText().Str();
    // Set only when it differs, so an unchanged text leaves the field, its selection and its caret
    // as they are.
    if (platform::GetWindowText(window_) != text) {
        platform::SetWindowText(window_, text);
    }
}

void ComboBoxControlC::OnSelectionChanged() {
    if (window_ == nullptr || command_ == nullptr) {
        return;
    }
    const CommandI::ItemList* list = command_->GetItemList();
    const size_t count = list != nullptr ? list->items.size() : 0;
    // The window's items are compared with the command's by count and then one by one; only a
    // difference refills, so a refill does not disturb a list that already matches.
    bool same =
        static_cast<size_t>(platform::SendMessage(window_, platform::CB_GETCOUNT, 0, 0)) == count;
    for (size_t index = 0; same && index < count; ++index) {
        same = ItemText(static_cast<int>(index)) == list->items[index].View();
    }
    if (!same) {
        Refill();
    }
    // Without an item list the selection is -1, which clears the window's selection.
    const int selected = list != nullptr ? list->selected : -1;
    if (platform::SendMessage(window_, platform::CB_GETCURSEL, 0, 0) != selected) {
        platform::SendMessage(window_, platform::CB_SETCURSEL, static_cast<uintptr_t>(selected), 0);
    }
}

bool ComboBoxControlC::OnDrawItem(const platform::DrawItemStructC& item) {
    const bool selected = (item.itemState & platform::ODS_SELECTED) != 0;
    platform::FillRect(
        item.dc, item.item,
        platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW));
    // A negative id is an empty field or list: only the background is drawn.
    if (item.itemId < 0) {
        return true;
    }
    platform::RectC text = item.item;
    if ((item.itemState & platform::ODS_COMBOBOXEDIT) != 0) {
        // The edit field's text sits one pixel lower than a fixed list's.
        const int offset = IsFixedList() ? 0 : kEditTextOffset;
        text.top += offset;
        text.bottom += offset;
    } else {
        text.left += 2;
    }
    const auto font = reinterpret_cast<platform::FontHandle>(
        platform::SendMessage(window_, platform::WM_GETFONT, 0, 0));
    // The font, text colour and background mode are changed for drawing and then restored in
    // reverse order, leaving the device context as it came.
    const platform::FontHandle previousFont = platform::SelectFont(item.dc, font);
    const platform::ColorRef previousColor = platform::SetTextColor(
        item.dc, platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT
                                                : platform::COLOR_WINDOWTEXT));
    const int previousMode = platform::SetBkMode(item.dc, platform::TRANSPARENT);
    platform::DrawText(item.dc, ItemText(item.itemId), &text,
                       platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_NOPREFIX);
    platform::SetBkMode(item.dc, previousMode);
    platform::SetTextColor(item.dc, previousColor);
    platform::SelectFont(item.dc, previousFont);
    return true;
}

void ComboBoxControlC::OnSensitiveChanged() {
    // The edit field is a separate window, so it is enabled or disabled on its own as well.
    WindowControlC::OnSensitiveChanged();
    if (edit_ != nullptr) {
        platform::EnableWindow(edit_, IsSensitive());
    }
}

}  // namespace host
