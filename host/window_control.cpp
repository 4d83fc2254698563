#include "host/window_control.h"

#include "platform/ui/focus.h"
#include "platform/ui/window.h"

bool WindowControlC::SetFocus() {
    if (window_ == nullptr) {
        return false;
    }
    platform::SetFocus(window_);
    return true;
}

bool WindowControlC::HasFocus() {
    return window_ != nullptr && platform::GetFocus() == window_;
}

void WindowControlC::OnSensitiveChanged() {
    if (window_ != nullptr) {
        platform::EnableWindow(window_, IsSensitive());
    }
}
