#include "host/edit_control.h"

#include <optional>

#include "host/command.h"
#include "host/toolbar_window.h"
#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/timers.h"
#include "platform/ui/edit.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace host {

namespace {

// Asks the window to show the text that other threads left for it (ShowPendingText).
constexpr uint32_t kShowPendingText = platform::WM_USER + 0x100;
// The window's timer that shows the texts that came after the one posted.
constexpr uintptr_t kPendingTextTimer = 0x7E57;

}  // namespace

EditControlC::~EditControlC() {
    DestroyChildWindow();
}

bool EditControlC::CreateInToolBar(ToolBarWindowC* owner, int id) {
    ControlC::CreateInToolBar(owner, id);
    platform::WindowParamsC params;
    params.className = "Edit";
    params.exStyle = platform::WS_EX_CLIENTEDGE;
    params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP |
                   platform::ES_MULTILINE | platform::ES_AUTOHSCROLL |
                   (IsReadOnly() ? platform::ES_READONLY : 0);
    params.rect = {2, verticalOffset_, width_ - 4, height_};
    params.id = static_cast<uint32_t>(id);
    if (!CreateChildWindow(params)) {
        return false;
    }
    editProc_ = platform::SetWindowProc(
        window_,
        [this](platform::WindowHandle window, uint32_t message, uintptr_t wParam,
               intptr_t lParam) -> intptr_t {
            if (message == kShowPendingText ||
                (message == platform::WM_TIMER && wParam == kPendingTextTimer)) {
                ShowPendingText(message == kShowPendingText);
                return 0;
            }
            if (OnMessage(message, wParam)) {
                return 0;
            }
            const platform::WindowProc proc = editProc_;
            const intptr_t result = proc(window, message, wParam, lParam);
            if (message == platform::WM_SETFOCUS && owner_ != nullptr) {
                owner_->NotifyFocus(true);
            }
            return result;
        });
    OnTextChanged();
    OnSensitiveChanged();
    OnFlagsChanged();
    return true;
}

bool EditControlC::OnMessage(uint32_t message, uintptr_t wParam) {
    if (wParam != platform::VK_RETURN && wParam != '\r') {
        return false;
    }
    if (message == platform::WM_KEYDOWN && wParam == platform::VK_RETURN) {
        if (command_ != nullptr) {
            command_->DoApply(platform::GetWindowText(window_));
        }
        return true;
    }
    // Enter's character and key-up make no new line and no beep.
    return message == platform::WM_CHAR || message == platform::WM_KEYUP;
}

void EditControlC::MoveTo(int x, int width) {
    if (window_ != nullptr) {
        platform::MoveWindow(window_,
                             {x + 2, verticalOffset_, x + width - 2, verticalOffset_ + height_});
        // The text one pixel below the top, clear of the frame and the right end.
        platform::RectC format{0, 1, width - 11, height_ - 1};
        platform::SendMessage(window_, platform::EM_SETRECT, 0,
                              reinterpret_cast<intptr_t>(&format));
    }
}

void EditControlC::OnWindowCommand(uint32_t code) {
    if (code != platform::EN_CHANGE || command_ == nullptr) {
        return;
    }
    const std::string text = platform::GetWindowText(window_);
    if (text != command_->GetText().View()) {
        command_->DoUpdateText(text);
    }
}

void EditControlC::OnTextChanged() {
    if (window_ == nullptr || command_ == nullptr) {
        return;
    }
    const std::string text = command_->GetText().Str();
    if (platform::GetWindowThreadId(window_) != platform::GetCurrentThreadId()) {
        // A download's thread counts its files here thousands of times a second: the window
        // shows the first text at once and then the newest once per interval, and the counting
        // goes on meanwhile.
        std::lock_guard lock(pendingMutex_);
        pendingText_ = text;
        pendingNew_ = true;
        if (!pendingWatched_) {
            pendingWatched_ = platform::PostMessage(window_, kShowPendingText, 0, 0);
        }
        return;
    }
    {
        // A text left by another thread before this one is older: it is not shown after it.
        std::lock_guard lock(pendingMutex_);
        pendingText_ = text;
        pendingNew_ = false;
    }
    ShowText(text);
}

void EditControlC::ShowPendingText(bool posted) {
    std::optional<std::string> text;
    {
        std::lock_guard lock(pendingMutex_);
        if (pendingNew_) {
            text = pendingText_;
            pendingNew_ = false;
        } else {
            pendingWatched_ = false;
        }
    }
    if (!text) {
        // Nothing new since the last look: the timer stops, and the next text is posted again.
        platform::KillTimer(window_, kPendingTextTimer);
        return;
    }
    ShowText(*text);
    if (posted &&
        platform::SetTimer(window_, kPendingTextTimer, pendingTextIntervalMs_, nullptr) == 0) {
        std::lock_guard lock(pendingMutex_);
        pendingWatched_ = false;
    }
}

void EditControlC::ShowText(const std::string& text) {
    if (IsReadOnly() || platform::GetWindowText(window_) != text) {
        platform::SetWindowText(window_, text);
    }
}

}  // namespace host
