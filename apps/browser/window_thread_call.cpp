/*
 * Runs a function on a window's thread by sending a private message to a hidden window of its own
 * class, whose procedure calls the function. The send blocks the caller until the procedure
 * returns.
 */
#include "apps/browser/window_thread_call.h"

#include "platform/base/messages.h"
#include "platform/ui/window.h"

namespace apps {

namespace {

constexpr char kClassName[] = "FetchmereBrowserCall";
constexpr uint32_t kRunMessage = platform::WM_USER + 1;
constexpr intptr_t kRan = 1;

intptr_t CallProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                  intptr_t lParam) {
    if (message == kRunMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return kRan;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

platform::WindowHandle WindowThreadCallC::Create(platform::WindowHandle frame) {
    // The class is registered once, by the first Create, through a function-local static.
    static const bool registered = platform::RegisterWindowClass(kClassName, CallProc);
    (void)registered;
    platform::WindowParamsC params;
    params.className = kClassName;
    params.owner = frame;
    return platform::CreateWindow(params);
}

bool WindowThreadCallC::Run(platform::WindowHandle window, const std::function<void()>& work) {
    return platform::SendMessage(window, kRunMessage, 0, reinterpret_cast<intptr_t>(&work)) == kRan;
}

}  // namespace apps
