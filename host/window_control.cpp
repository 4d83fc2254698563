/*
 * Implements the child-window controls. ChildWindowControlC makes its window under the owner's
 * toolbar window, gives it the toolbar's font, shows or hides it from the hidden flag and destroys
 * it. WindowControlC adds focus and enabling on top of that. Each of these does nothing while no
 * window exists.
 */
#include "host/window_control.h"

#include "host/toolbar_window.h"
#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/window.h"

namespace host {

ChildWindowControlC::~ChildWindowControlC() {
    DestroyChildWindow();
}

bool ChildWindowControlC::CreateChildWindow(platform::WindowParamsC params) {
    params.parent = owner_->GetToolBarWnd();
    window_ = platform::CreateWindow(params);
    if (window_ == nullptr) {
        return false;
    }
    // The toolbar's WM_GETFONT result is passed on as the font handle; the final 0 asks for no
    // immediate redraw.
    platform::SendMessage(
        window_, platform::WM_SETFONT,
        static_cast<uintptr_t>(platform::SendMessage(params.parent, platform::WM_GETFONT, 0, 0)),
        0);
    return true;
}

void ChildWindowControlC::DestroyChildWindow() {
    // IsWindow checks that the handle still names a window, which may already be gone when its
    // parent was destroyed first.
    if (window_ != nullptr && platform::IsWindow(window_)) {
        platform::DestroyWindow(window_);
    }
    // The handle is cleared in every case, so a second call does nothing.
    window_ = nullptr;
}

void ChildWindowControlC::OnFlagsChanged() {
    if (window_ != nullptr) {
        platform::ShowWindow(window_, (flags_ & kControlHidden) == 0);
    }
}

bool WindowControlC::SetFocus() {
    if (window_ == nullptr) {
        return false;
    }
    platform::SetFocus(window_);
    return true;
}

bool WindowControlC::HasFocus() {
    // Without a window this is false, even if the focus is null.
    return window_ != nullptr && platform::GetFocus() == window_;
}

void WindowControlC::OnSensitiveChanged() {
    if (window_ != nullptr) {
        platform::EnableWindow(window_, IsSensitive());
    }
}

}  // namespace host
