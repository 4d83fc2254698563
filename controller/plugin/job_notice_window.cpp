/*
 * A hidden window made on the constructing thread carries job notices between threads: Post puts
 * the job pointer into the lParam of a private message queued to that window, and the thread's
 * message loop runs the window procedure, which hands the pointer to the receiver. When the window
 * cannot be made, it stays null and every Post returns false.
 */
#include "controller/plugin/job_notice_window.h"

#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/ui/window.h"

using manager::DownloadJobC;

namespace controller {

namespace {

// An application message, above WM_APP, so it does not clash with the platform's own window
// messages.
constexpr uint32_t kJobEndedMessage = platform::WM_APP + 1;

}  // namespace

JobNoticeWindowC::JobNoticeWindowC(std::function<void(DownloadJobC*)> receiver)
    : receiver_(std::move(receiver)) {
    platform::WindowParamsC params;
    params.className = "Static";
    window_ = platform::CreateWindow(params);
    if (window_ == nullptr) {
        return;
    }
    // The window shows nothing: every other message gets the default handling.
    platform::SetWindowProc(window_,
                            [this](platform::WindowHandle window, uint32_t message,
                                   uintptr_t wParam, intptr_t lParam) -> intptr_t {
                                if (message == kJobEndedMessage) {
                                    receiver_(reinterpret_cast<DownloadJobC*>(lParam));
                                    return 0;
                                }
                                return platform::DefWindowProc(window, message, wParam, lParam);
                            });
}

JobNoticeWindowC::~JobNoticeWindowC() {
    if (window_ != nullptr) {
        platform::DestroyWindow(window_);
    }
}

bool JobNoticeWindowC::Post(DownloadJobC* job) {
    return window_ != nullptr &&
           platform::PostMessage(window_, kJobEndedMessage, 0, reinterpret_cast<intptr_t>(job));
}

}  // namespace controller
