/*
 * Shows an HTML page as a modal dialog in a hidden browser that it makes visible. It disables the
 * owner and hooks the frame's window procedure so that closing, OK or Cancel end the dialog. It
 * pumps messages until the page loads or the load time-out passes, and then until the dialog is
 * closed. Afterwards it reads the return value, quits the browser and re-enables the owner.
 */
#include "platform/browser/html_dialog.h"

#include <cstdlib>
#include <memory>

#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/ui_agent.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// The pixels of a feature such as "dialogWidth:340px"; 0 when it is not given.
int32_t Feature(const std::string& options, const std::string& name) {
    const size_t at = options.find(name + ":");
    if (at == std::string::npos) {
        return 0;
    }
    // strtol reads the digits and stops at "px": for "dialogWidth:340px;dialogHeight:200px",
    // "dialogWidth" gives 340. Text that is not a number gives 0.
    return static_cast<int32_t>(std::strtol(options.c_str() + at + name.size() + 1, nullptr, 10));
}

struct DialogStateC {
    bool closed = false;
    WindowProc frameProc;
};

// Pumps the thread's messages until `done` or the time has passed; false when a quit request
// came (posted again for the thread's own loop).
template <typename Done>
bool PumpUntil(Done done, uint32_t timeoutMs) {
    const uint32_t start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound.
        const uint32_t waited = GetTickCount() - start;
        if (timeoutMs != kInfinite && waited >= timeoutMs) {
            return true;
        }
        // The wait lasts only for what is left of the time: with a 5000 ms time-out and 3000 ms
        // gone, it waits up to 2000 ms and then dispatches one message.
        MsgWaitForObjects({}, timeoutMs == kInfinite ? kInfinite : timeoutMs - waited);
        if (DispatchNextMessage() == PumpResult::kQuit) {
            return false;
        }
    }
    return true;
}

}  // namespace

HRESULT ShowHtmlDialog(WindowHandle owner, const std::string& address, const VariantC& arguments,
                       const std::string& options, VariantC* result, uint32_t loadTimeoutMs) {
    if (address.empty()) {
        return E_INVALIDARG;
    }
    ComPtrC<WebBrowserC> browser = WebBrowserC::CreateHidden();
    WindowHandle frame = nullptr;
    if (!browser || browser->GetWindow(&frame) < 0 || frame == nullptr) {
        return E_FAIL;
    }
    // Shared because the close handler and the frame's window procedure both hold it, and either
    // may run after this function has returned.
    auto state = std::make_shared<DialogStateC>();
    browser->SetDialogArguments(arguments);
    browser->SetCloseHandler([state] { state->closed = true; });
    // Closing the window, Escape or the agent's default answer end the dialog as a person would.
    state->frameProc = SetWindowProc(frame, [state](WindowHandle window, uint32_t message,
                                                    uintptr_t wParam, intptr_t lParam) {
        const bool endsDialog =
            message == WM_CLOSE ||
            (message == WM_COMMAND && (CommandId(wParam) == IDOK || CommandId(wParam) == IDCANCEL));
        if (endsDialog) {
            state->closed = true;
            return intptr_t{0};
        }
        return state->frameProc(window, message, wParam, lParam);
    });
    const int32_t width = Feature(options, "dialogWidth");
    const int32_t height = Feature(options, "dialogHeight");
    // Both sizes must be given and positive; otherwise the browser keeps its own size.
    if (width > 0 && height > 0) {
        browser->SetClientSize(width, height);
    }
    // EnableWindow gives whether the owner was already disabled, so only an owner that was enabled
    // is enabled again afterwards.
    const bool ownerWasEnabled = owner != nullptr && !EnableWindow(owner, false);
    browser->SetVisible(true);
    bool running = browser->Navigate2(address, 0, "") >= 0;
    if (running) {
        // A load time-out still counts as running, so the dialog is shown with its page
        // unfinished; only a quit request stops it.
        running = PumpUntil(
            [&] {
                ReadyState ready = READYSTATE_UNINITIALIZED;
                return state->closed ||
                       (browser->GetReadyState(&ready) >= 0 && ready == READYSTATE_COMPLETE);
            },
            loadTimeoutMs);
    }
    if (running && !state->closed) {
        GetUiAgent().OnModalDialog(frame);
        // Ends when the dialog is closed or its frame window has been destroyed.
        PumpUntil([&] { return state->closed || !IsWindow(frame); }, kInfinite);
    }
    if (result != nullptr) {
        *result = browser->GetReturnValue();
    }
    browser->SetCloseHandler(nullptr);
    browser->Quit();
    if (ownerWasEnabled) {
        EnableWindow(owner, true);
    }
    // S_OK when the page loaded or timed out, or when the dialog was closed; E_FAIL when
    // navigation failed or a quit request came during the load.
    return running || state->closed ? S_OK : E_FAIL;
}

}  // namespace platform

extern "C" platform::HRESULT ShowHTMLDialog(platform::WindowHandle owner, const char* address,
                                            const platform::VariantC* arguments,
                                            const char* options, platform::VariantC* result) {
    // Null pointers become an empty address (which then gives E_INVALIDARG), empty options and an
    // empty argument.
    return platform::ShowHtmlDialog(owner, address != nullptr ? address : "",
                                    arguments != nullptr ? *arguments : platform::VariantC(),
                                    options != nullptr ? options : "", result);
}
