/*
 * Shared helpers for the browser tests. RecordingSinkC records each browser event and then hands
 * it to an optional callback. The pump helpers handle the calling thread's messages, and page
 * helpers build pages and fixture addresses. ThreadRunnerC runs functions on the thread that owns
 * its hidden window through two private messages: a sent one passes a pointer to the caller's
 * function and waits for it to run, while a posted one passes a heap copy that the window
 * procedure deletes after running it.
 */
#include "tests/platform/browser/browser_test_support.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/ui/window.h"
#include "tests/support/wait_until.h"

namespace browser_test {

using namespace platform;

// With two or more arguments, the first is the browser's dispatch and the second the address; any
// other event keeps an empty address and a null browser. The recorded browser is a raw pointer
// that owns no reference.
HRESULT RecordingSinkC::Invoke(DISPID id, uint16_t, DispParamsC* params, VariantC*) {
    if (params == nullptr) {
        return E_INVALIDARG;
    }
    EventC event{id, {}, nullptr};
    if (params->args.size() >= 2) {
        event.browser = params->args[0].GetDispatch().As<WebBrowserI>().Get();
        params->args[1].GetString(&event.address);
    }
    events.push_back(event);
    // onEvent runs after the event is stored, so the callback already finds it in events.
    if (onEvent) {
        onEvent(id, *params);
    }
    return S_OK;
}

// Each step runs only if the one before it succeeded; point_ and cookie_ are kept for Disconnect.
bool RecordingSinkC::Connect(WebBrowserI* browser) {
    ComPtrC<ConnectionPointContainerI> container =
        ComPtrC<WebBrowserI>(browser).As<ConnectionPointContainerI>();
    return container &&
           Succeeded(container->FindConnectionPoint(WebBrowserEventsI::kIid, &point_)) &&
           Succeeded(point_->Advise(static_cast<WebBrowserEventsI*>(this), &cookie_));
}

HRESULT RecordingSinkC::Disconnect() {
    // Gives E_FAIL when Connect never found a connection point.
    return point_ ? point_->Unadvise(cookie_) : E_FAIL;
}

std::vector<EventC> RecordingSinkC::Of(DISPID id) const {
    std::vector<EventC> found;
    for (const EventC& event : events) {
        if (event.id == id) {
            found.push_back(event);
        }
    }
    return found;
}

// done is checked before each message; an empty queue sleeps 1 ms rather than spinning, and done
// is checked once more after the deadline.
bool PumpUntil(const std::function<bool()>& done) {
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(test_support::kWaitLimitMs);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (done()) {
            return true;
        }
        MessageC message;
        if (PeekMessage(&message, true)) {
            DispatchMessage(message);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return done();
}

// Messages posted by the dispatched ones are handled as well, since the loop stops only when the
// queue is empty.
void PumpPending() {
    MessageC message;
    while (PeekMessage(&message, true)) {
        DispatchMessage(message);
    }
}

bool IsComplete(WebBrowserI* browser) {
    ReadyState state = READYSTATE_UNINITIALIZED;
    return Succeeded(browser->GetReadyState(&state)) && state == READYSTATE_COMPLETE;
}

const char* DescribeRoute(PageRoute route) {
    switch (route) {
        case PageRoute::kScript:
            return "script";
        case PageRoute::kFrame:
            return "inline frame";
        case PageRoute::kRefresh:
            return "meta refresh";
        case PageRoute::kLink:
            return "link";
        case PageRoute::kInnerFrame:
            return "a frame of another page";
    }
    // Reached only for a value outside the enum.
    return "";
}

// For example, kScript with target "a.htm" appends <script>window.navigate('a.htm');</script> to
// the body, while kRefresh puts a zero-delay refresh in the head and leaves the body as given.
std::string MakeRoutePage(PageRoute route, const std::string& target, const std::string& body,
                          const std::string& innerPage) {
    std::string head;
    std::string content = body;
    switch (route) {
        case PageRoute::kScript:
            content += "<script>window.navigate('" + target + "');</script>";
            break;
        case PageRoute::kFrame:
            content += "<iframe src=\"" + target + "\"></iframe>";
            break;
        case PageRoute::kRefresh:
            head = "<meta http-equiv=\"refresh\" content=\"0;url=" + target + "\">";
            break;
        case PageRoute::kLink:
            content += "<a id=\"go\" name=\"go\" href=\"" + target + "\">go</a>";
            break;
        case PageRoute::kInnerFrame:
            content += "<iframe src=\"" + innerPage + "\"></iframe>";
            break;
    }
    return "<html><head>" + head + "</head><body>" + content + "</body></html>";
}

std::string FixturePath(const std::string& name) {
    return std::string(FM_FIXTURES_DIR) + "/browser/" + name;
}

std::string FixtureAddress(const std::string& name) {
    return "file://" + FixturePath(name);
}

namespace {

// Private messages in the WM_APP range, so no system message takes their values.
constexpr uint32_t kRunSent = platform::WM_APP + 0x100;
constexpr uint32_t kRunPosted = platform::WM_APP + 0x101;

intptr_t RunnerProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) {
    if (message == kRunSent) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    if (message == kRunPosted) {
        // The posted function came from new in Post; the unique_ptr deletes it after it has run.
        const std::unique_ptr<std::function<void()>> function(
            reinterpret_cast<std::function<void()>*>(lParam));
        (*function)();
        return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

ThreadRunnerC::ThreadRunnerC() {
    // The static makes the class register once per process, on the first construction; if that
    // fails, every runner's window_ stays null.
    static const bool registered = platform::RegisterWindowClass("FmTestThreadRunner", &RunnerProc);
    platform::WindowParamsC params;
    params.className = "FmTestThreadRunner";
    // The window belongs to the constructing thread, so its messages, and with them the functions,
    // run there.
    window_ = registered ? platform::CreateWindow(params) : nullptr;
}

void ThreadRunnerC::Run(const std::function<void()>& function) const {
    platform::SendMessage(window_, kRunSent, 0, reinterpret_cast<intptr_t>(&function));
}

void ThreadRunnerC::Post(std::function<void()> function) const {
    auto* posted = new std::function<void()>(std::move(function));
    // A message that failed to post will never reach RunnerProc, so the copy is deleted here.
    if (!platform::PostMessage(window_, kRunPosted, 0, reinterpret_cast<intptr_t>(posted))) {
        delete posted;
    }
}

}  // namespace browser_test
