/*
 * Shows a command as a toolbar button or a menu item and keeps that item in step with the command.
 * Creation in a menu builds the item from the caption or the command's text. Each change the
 * command reports (sensitivity, bitmap, tool tip, text, state) lands in one of the On...Changed
 * handlers. Each handler edits the menu item when the control sits in a menu, else the toolbar
 * button. The toolbar's button is rebuilt through UpdateButton, which also asks the owner for a
 * new layout when the button's width changes.
 */
#include "host/button_control.h"

#include "host/command.h"
#include "host/toolbar_window.h"
#include "platform/base/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/tooltip.h"

namespace host {

bool ButtonControlC::CreateInMenu(ToolBarWindowC* owner, platform::MenuHandle popup, int position,
                                  int id) {
    ControlC::CreateInMenu(owner, popup, position, id);
    // An empty caption falls back to the command's text, so a menu item built without a caption
    // still shows a label.
    std::string text = caption_;
    if (text.empty() && command_ != nullptr) {
        text = command_->GetText().Str();
    }
    // An insensitive command gives a greyed item, so it shows but cannot be chosen.
    const uint32_t flags =
        IsSensitive() ? platform::MF_STRING : platform::MF_STRING | platform::MF_GRAYED;
    // A negative position appends the item at the end; any other position inserts it before that
    // place, counted by position and not by id.
    return position < 0 ? platform::AppendMenu(popup, flags, static_cast<uintptr_t>(id), text)
                        : platform::InsertMenu(popup, static_cast<uint32_t>(position),
                                               flags | platform::MF_BYPOSITION,
                                               static_cast<uintptr_t>(id), text);
}

uint8_t ButtonControlC::ButtonStyle() {
    // A toggle control gets a check-style button, so the toolbar keeps it pressed while checked;
    // any other control gets a plain button.
    return platform::BTNS_AUTOSIZE |
           ((flags_ & kControlToggle) != 0 ? platform::BTNS_CHECK : platform::BTNS_BUTTON);
}

void ButtonControlC::UpdateButton(bool stateOnly) {
    if (!InToolBar()) {
        return;
    }
    // The button's current state is read first, so that state bits other than enabled and checked
    // survive the update; when the read fails, nothing is changed.
    const platform::WindowHandle toolbar = owner_->GetToolBarWnd();
    platform::TbButtonInfoC info;
    info.mask = platform::TBIF_STATE;
    if (platform::SendMessage(toolbar, platform::TB_GETBUTTONINFO, static_cast<uintptr_t>(id_),
                              reinterpret_cast<intptr_t>(&info)) < 0) {
        return;
    }
    // With stateOnly, only the enabled and checked bits are rewritten; image, text and style stay
    // as they are.
    if (!stateOnly) {
        info.mask |= platform::TBIF_IMAGE | platform::TBIF_TEXT | platform::TBIF_STYLE;
        info.image = owner_->GetImageIndex(this, true);
        info.text = GetText();
        info.style = ButtonStyle();
        // Text is shown when the caption display flag is set and there is text, or when there is
        // no image, so a button never ends up blank.
        if ((!info.text.empty() && (displayFlags_ & kDisplayCaption) != 0) ||
            info.image == platform::I_IMAGENONE) {
            info.style |= platform::BTNS_SHOWTEXT;
        }
    }
    info.state &= static_cast<uint8_t>(~(platform::TBSTATE_ENABLED | platform::TBSTATE_CHECKED));
    if (IsButtonEnabled()) {
        info.state |= platform::TBSTATE_ENABLED;
        // A toggle is shown checked only while it is also enabled, and only when its command
        // reports a non-zero state.
        if ((flags_ & kControlToggle) != 0 && command_ != nullptr && command_->GetState() != 0) {
            info.state |= platform::TBSTATE_CHECKED;
        }
    }
    platform::SendMessage(toolbar, platform::TB_SETBUTTONINFO, static_cast<uintptr_t>(id_),
                          reinterpret_cast<intptr_t>(&info));
    // Setting text or style can change the button's width; the new width is stored, and the owner
    // is asked to lay out again only when it differs.
    platform::RectC rect;
    if (platform::SendMessage(toolbar, platform::TB_GETRECT, static_cast<uintptr_t>(id_),
                              reinterpret_cast<intptr_t>(&rect)) != 0 &&
        rect.Width() != width_) {
        width_ = rect.Width();
        owner_->PostRelayout();
    }
}

void ButtonControlC::OnSensitiveChanged() {
    if (menu_ != nullptr) {
        platform::EnableMenuItem(
            menu_, static_cast<uint32_t>(id_),
            IsSensitive() ? platform::MF_ENABLED : platform::MF_DISABLED | platform::MF_GRAYED);
    } else {
        // A toolbar button only needs its enabled bit redone here, so image and text are left
        // alone.
        UpdateButton(true);
    }
}

void ButtonControlC::OnBitmapChanged() {
    UpdateButton(false);
}

void ButtonControlC::OnToolTipChanged() {
    if (!InToolBar()) {
        return;
    }
    // Without a tool tip window on the toolbar there is nothing to update.
    const auto tooltips = reinterpret_cast<platform::WindowHandle>(
        platform::SendMessage(owner_->GetToolBarWnd(), platform::TB_GETTOOLTIPS, 0, 0));
    if (tooltips != nullptr) {
        platform::ToolInfoC tool;
        tool.window = owner_->GetToolBarWnd();
        tool.id = static_cast<uintptr_t>(id_);
        tool.text = GetToolTip();
        platform::SendMessage(tooltips, platform::TTM_UPDATETIPTEXT, 0,
                              reinterpret_cast<intptr_t>(&tool));
    }
}

void ButtonControlC::OnTextChanged() {
    if (menu_ != nullptr) {
        platform::ModifyMenu(menu_, static_cast<uint32_t>(id_), platform::MF_BYCOMMAND,
                             static_cast<uintptr_t>(id_), GetText());
    } else {
        UpdateButton(false);
    }
}

void ButtonControlC::OnStateChanged() {
    if ((flags_ & kControlToggle) == 0 || command_ == nullptr) {
        return;
    }
    const bool checked = command_->GetState() != 0;
    if (menu_ != nullptr) {
        platform::CheckMenuItem(menu_, static_cast<uint32_t>(id_),
                                checked ? platform::MF_CHECKED : platform::MF_UNCHECKED);
    } else if (InToolBar()) {
        // The toolbar button is pressed only while the command's state is non-zero and the command
        // is also sensitive.
        platform::SendMessage(owner_->GetToolBarWnd(), platform::TB_CHECKBUTTON,
                              static_cast<uintptr_t>(id_), checked && IsSensitive() ? 1 : 0);
    }
}

}  // namespace host
