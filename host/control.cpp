/*
 * These are the behaviours every control shares. A control observes its command for its whole life
 * and passes clicks on to it. For text, tool tip and bitmap it prefers the command's values and
 * falls back to its own. The size and flag setters ask the owning toolbar window, known once
 * CreateInMenu or CreateInToolBar has run, to lay out again.
 */
#include "host/control.h"

#include "host/command.h"
#include "host/host_module.h"
#include "host/toolbar_window.h"

namespace host {

ControlC::ControlC(CommandI* command, std::string caption)
    : command_(command), caption_(std::move(caption)) {
    if (command_ != nullptr) {
        command_->AttachObserver(this);
    } else {
        flags_ = kControlNoCommandId;
    }
}

ControlC::~ControlC() {
    if (command_ != nullptr) {
        command_->DetachObserver(this);
    }
    DropOwnBitmap();
}

void ControlC::SetDisplayFlags(int flags) {
    displayFlags_ = flags;
    if (owner_ != nullptr) {
        owner_->PostRelayout();
    }
}

void ControlC::SetFlags(int flags) {
    // kControlFlagsClear resets the flags to zero. Any other value is ORed into the earlier flags,
    // so only a clear removes a flag.
    flags_ = flags == kControlFlagsClear ? 0 : flags_ | static_cast<unsigned>(flags);
    OnFlagsChanged();
    if (owner_ != nullptr) {
        owner_->PostRelayout();
    }
}

void ControlC::SetHeight(int height) {
    height_ = height;
    // This centres the 22-pixel content in a taller control: a height of 30 gives (30 - 22) / 2 =
    // 4, and a height of 23 gives 0.
    verticalOffset_ = height >= 23 ? (height - 22) / 2 : 0;
    if (owner_ != nullptr) {
        owner_->PostRelayout();
    }
}

bool ControlC::CreateInMenu(ToolBarWindowC* owner, platform::MenuHandle popup, int, int id) {
    owner_ = owner;
    menu_ = popup;
    id_ = id;
    return true;
}

bool ControlC::CreateInToolBar(ToolBarWindowC* owner, int id) {
    owner_ = owner;
    id_ = id;
    return true;
}

void ControlC::Click() {
    if (command_ != nullptr) {
        command_->DoExecute();
    }
}

std::string ControlC::GetText() {
    if (command_ != nullptr) {
        const platform::CStringC text = command_->GetText();
        if (!text.IsEmpty()) {
            // After this, an empty command text falls back to an empty caption.
            caption_.clear();
            return text.Str();
        }
    }
    return caption_;
}

std::string ControlC::GetToolTip() {
    if (command_ != nullptr) {
        const platform::CStringC text = command_->GetToolTip();
        if (!text.IsEmpty()) {
            return text.Str();
        }
    }
    return toolTip_;
}

int ControlC::GetBitmapId() {
    if (command_ != nullptr && command_->GetBitmapId() != 0) {
        // Dropping the own bitmap also zeroes bitmapId_, so the control's own number is never used
        // again.
        DropOwnBitmap();
        return command_->GetBitmapId();
    }
    return bitmapId_;
}

platform::BitmapHandle ControlC::GetBitmap() {
    if (command_ != nullptr && command_->GetBitmap() != nullptr) {
        DropOwnBitmap();
        return command_->GetBitmap();
    }
    // The bitmap is loaded only when first needed and kept until DropOwnBitmap frees it.
    if (bitmapId_ != 0 && bitmap_ == nullptr) {
        bitmap_ = platform::LoadBitmap(GetHostModuleHandle(), static_cast<uint32_t>(bitmapId_));
    }
    return bitmap_;
}

platform::ColorRef ControlC::GetTransparentColor() {
    return command_ != nullptr ? command_->GetTransparentColor() : 0;
}

void ControlC::DropOwnBitmap() {
    // The number is cleared too, so GetBitmap will not load the resource again.
    bitmapId_ = 0;
    if (bitmap_ != nullptr) {
        platform::DeleteBitmap(bitmap_);
        bitmap_ = nullptr;
    }
}

bool ControlC::IsSensitive() const {
    return command_ != nullptr && command_->IsSensitive();
}

}  // namespace host
