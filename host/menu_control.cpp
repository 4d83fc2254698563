/*
 * A drop-down menu control owns its items through items_ and owns its own popup. It is created
 * either as a toolbar button (CreateInToolBar) or as an entry in another menu's popup
 * (CreateInMenu). Items arrive through the private container interface, and InsertItem both stores
 * each item and creates its popup entry. lines_ records which item owns each popup position, so
 * removal can find the right entry. DropDown shows the popup and posts the chosen id to the
 * toolbar window. FindById descends into sub-menus, but the container searches cover direct items
 * only.
 */
#include "host/menu_control.h"

#include <algorithm>

#include "host/command.h"
#include "host/pointer_set.h"
#include "host/toolbar_window.h"
#include "platform/base/messages.h"
#include "platform/ui/toolbar.h"

namespace host {

// Items are removed before the popup is destroyed. Sub-menu entries are detached rather than
// deleted, because each sub-menu's own destructor destroys its popup.
MenuControlC::~MenuControlC() {
    RemoveAll();
    if (popup_ != nullptr) {
        platform::DestroyMenu(popup_);
    }
}

bool MenuControlC::CreateInToolBar(ToolBarWindowC* owner, int id) {
    ControlC::CreateInToolBar(owner, id);
    popup_ = platform::CreatePopupMenu();
    return popup_ != nullptr;
}

// The entry text is the caption, or the command's text when there is no caption. A negative
// position appends the entry. subMenu_ stops the change handlers from updating a toolbar button
// that does not exist.
bool MenuControlC::CreateInMenu(ToolBarWindowC* owner, platform::MenuHandle popup, int position,
                                int id) {
    ControlC::CreateInMenu(owner, popup, position, id);
    popup_ = platform::CreatePopupMenu();
    subMenu_ = true;
    std::string text = caption_;
    if (text.empty() && command_ != nullptr) {
        text = command_->GetText().Str();
    }
    const auto handle = reinterpret_cast<uintptr_t>(popup_);
    return position < 0
               ? platform::AppendMenu(popup, platform::MF_POPUP, handle, text)
               : platform::InsertMenu(popup, static_cast<uint32_t>(position),
                                      platform::MF_POPUP | platform::MF_BYPOSITION, handle, text);
}

// The search is depth-first: this menu first, then each item in insertion order, with nested menus
// searched recursively.
ControlC* MenuControlC::FindById(int id) {
    if (id == id_) {
        return this;
    }
    for (const auto& item : items_) {
        if (ControlC* found = item->FindById(id)) {
            return found;
        }
    }
    return nullptr;
}

void MenuControlC::DropDown(const platform::RectC& screenRect) {
    if (owner_ == nullptr || popup_ == nullptr) {
        return;
    }
    // With TPM_RETURNCMD the chosen id is returned rather than sent, and 0 means the popup was
    // dismissed. The id is then posted as a WM_COMMAND in the low word, cut to 16 bits.
    const uint32_t chosen = platform::TrackPopupMenu(
        popup_, platform::TPM_LEFTALIGN | platform::TPM_RETURNCMD | platform::TPM_NONOTIFY,
        screenRect.left, screenRect.bottom, owner_->GetToolBarWnd());
    if (chosen != 0) {
        platform::PostMessage(owner_->GetToolBarWnd(), platform::WM_COMMAND,
                              platform::MakeCommandWParam(static_cast<uint16_t>(chosen), 0), 0);
    }
}

// A menu without a command id drops down from the whole button. A menu with a command id gets a
// split button whose arrow alone opens the popup.
uint8_t MenuControlC::ButtonStyle() {
    return platform::BTNS_AUTOSIZE |
           ((flags_ & kControlNoCommandId) != 0 ? platform::BTNS_WHOLEDROPDOWN
                                                : platform::BTNS_DROPDOWN);
}

void MenuControlC::OnSensitiveChanged() {
    if (!subMenu_) {
        UpdateButton(true);
    }
}

void MenuControlC::OnBitmapChanged() {
    if (!subMenu_) {
        UpdateButton(false);
    }
}

void MenuControlC::OnTextChanged() {
    if (!subMenu_) {
        UpdateButton(false);
    }
}

int MenuControlC::LineOf(ControlI* control) const {
    const auto found = std::find(lines_.begin(), lines_.end(), control);
    return found == lines_.end() ? -1 : static_cast<int>(found - lines_.begin());
}

// The control's implementation must be a ControlC, and only separators, buttons and menus are
// accepted. Nothing happens before the popup exists, or when the reference is not a direct item.
// Once inserted, items_ owns the control.
void MenuControlC::InsertItem(ControlI* control, ControlI* reference, bool after) {
    auto* own = static_cast<ControlC*>(control->GetControlImpl());
    const int type = own->GetType();
    if (owner_ == nullptr || popup_ == nullptr ||
        (type != kControlSeparator && type != kControlButton && type != kControlMenu)) {
        return;
    }
    auto at = items_.end();
    if (reference != nullptr) {
        at = std::find_if(items_.begin(), items_.end(),
                          [reference](const auto& item) { return item.get() == reference; });
        if (at == items_.end()) {
            return;
        }
        at += after ? 1 : 0;
    }
    int line = -1;
    if (reference != nullptr && type != kControlSeparator) {
        line = LineOf(reference) + (after ? 1 : 0);
        line = line >= static_cast<int>(lines_.size()) ? -1 : line;
    }
    items_.insert(at, std::unique_ptr<ControlC>(own));
    // A separator's entry is always appended at the end, whatever the reference. This is why
    // lines_ can list entries in a different order from items_.
    if (type == kControlSeparator) {
        platform::AppendMenu(popup_, platform::MF_SEPARATOR, 0, {});
        lines_.push_back(own);
        own->CreateInMenu(owner_, popup_, -1, owner_->TakeNextId());
        return;
    }
    own->CreateInMenu(owner_, popup_, line, owner_->TakeNextId());
    // lines_ mirrors the popup, because CreateInMenu inserted the entry at the same position, or
    // appended it for -1.
    lines_.insert(line < 0 ? lines_.end() : lines_.begin() + line, own);
}

void MenuControlC::AddControl(ControlI* control) {
    InsertItem(control, nullptr, false);
}

// A null reference does nothing here, whereas inside InsertItem a null reference means append.
void MenuControlC::InsertBefore(ControlI* control, ControlI* reference) {
    if (reference != nullptr) {
        InsertItem(control, reference, false);
    }
}

void MenuControlC::InsertAfter(ControlI* control, ControlI* reference) {
    if (reference != nullptr) {
        InsertItem(control, reference, true);
    }
}

// RemoveControl always erases the front item, so the loop ends once every item is gone.
void MenuControlC::RemoveAll() {
    while (!items_.empty()) {
        RemoveControl(items_.front().get());
    }
}

// The entry is found by its popup position through LineOf. Erasing from items_ destroys the
// control.
void MenuControlC::RemoveControl(ControlI* control) {
    const auto at = std::find_if(items_.begin(), items_.end(),
                                 [control](const auto& item) { return item.get() == control; });
    if (at == items_.end()) {
        return;
    }
    // The entry that this item added goes, wherever it stands in the popup.
    const int line = LineOf(control);
    if (line >= 0) {
        if ((*at)->GetType() == kControlMenu) {
            platform::RemoveMenu(popup_, static_cast<uint32_t>(line), platform::MF_BYPOSITION);
        } else {
            platform::DeleteMenu(popup_, static_cast<uint32_t>(line), platform::MF_BYPOSITION);
        }
        lines_.erase(lines_.begin() + line);
    }
    items_.erase(at);
}

// A null or empty id matches nothing. Only direct items are searched, and items without a command
// or a command id are skipped.
void MenuControlC::FindByCommandId(const char* id, ControlPointerSetC* found) {
    found->Clear();
    const std::string wanted = id != nullptr ? id : "";
    for (const auto& item : items_) {
        auto* command = static_cast<CommandC*>(item->GetCommand());
        if (!wanted.empty() && command != nullptr && command->GetId() != nullptr &&
            wanted == command->GetId()) {
            found->AddControl(item.get());
        }
    }
}

// Empty text matches nothing.
void MenuControlC::FindByText(platform::CStringC text, ControlPointerSetC* found) {
    found->Clear();
    for (const auto& item : items_) {
        if (!text.IsEmpty() && text == item->GetText()) {
            found->AddControl(item.get());
        }
    }
}

void MenuControlC::FindByBitmapId(int id, ControlPointerSetC* found) {
    found->Clear();
    for (const auto& item : items_) {
        if (item->GetBitmapId() == id) {
            found->AddControl(item.get());
        }
    }
}

// Lists the items in insertion order, which is not necessarily their popup order.
void MenuControlC::GetAll(ControlPointerSetC* found) {
    found->Clear();
    for (const auto& item : items_) {
        found->AddControl(item.get());
    }
}

}  // namespace host
