/*
 * Keeps the process's list of open browser windows, each with its frame, its browser and, for
 * windows made by Open, an event set when its loop has ended; one mutex guards the list and the
 * opened handler. Add and Remove keep the list, and the lookups copy what they need out of it
 * under the lock. Navigate and Quit reach a window from any thread by sending its frame a message
 * that carries a BrowserWindowCallC, whose result the window's thread fills in. Open starts a
 * thread that makes the browser, hooks a sink that ends the loop on quit, runs the handler,
 * navigates and pumps messages. The opener blocks until the frame is known or creation has failed.
 */
#include "platform/browser/browser_window_list.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/base/event.h"
#include "platform/base/messages.h"
#include "platform/base/thread.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/browser/browser_window_messages.h"
#include "platform/browser/web_browser.h"
#include "platform/browser/web_browser_events.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

struct OpenWindowC {
    WindowHandle frame;
    WebBrowserC* browser;  // used on the window's own thread only
    // For a window of Open: set once its thread has quit the browser after its loop ended.
    std::shared_ptr<EventC> loopEnded;
};

// Guards both the window list and the opened handler; it is not recursive, so no code may call
// back into these functions while holding it.
std::mutex listMutex;

std::vector<OpenWindowC>& OpenWindows() {
    static std::vector<OpenWindowC> windows;
    return windows;
}

BrowserWindowListC::OpenedHandlerF& OpenedHandler() {
    static BrowserWindowListC::OpenedHandlerF handler;
    return handler;
}

// The list's entry of the window; none when it is no open browser window. Under listMutex.
OpenWindowC* FindOpenLocked(WindowHandle frame) {
    std::vector<OpenWindowC>& windows = OpenWindows();
    const auto found =
        std::find_if(windows.begin(), windows.end(),
                     [frame](const OpenWindowC& open) { return open.frame == frame; });
    // The pointer stays valid only while listMutex is held: a push_back in Add or an erase in
    // Remove may move the entries.
    return found != windows.end() ? &*found : nullptr;
}

bool IsOpen(WindowHandle frame) {
    std::lock_guard lock(listMutex);
    return FindOpenLocked(frame) != nullptr;
}

// Has no effect when the frame is not listed yet; Quit then finds no event and does not wait.
void SetLoopEnded(WindowHandle frame, std::shared_ptr<EventC> ended) {
    std::lock_guard lock(listMutex);
    if (OpenWindowC* open = FindOpenLocked(frame)) {
        open->loopEnded = std::move(ended);
    }
}

std::shared_ptr<EventC> GetLoopEnded(WindowHandle frame) {
    std::lock_guard lock(listMutex);
    const OpenWindowC* open = FindOpenLocked(frame);
    return open != nullptr ? open->loopEnded : nullptr;
}

HRESULT CallWindow(WindowHandle frame, uint32_t message, const std::string& address) {
    if (frame == nullptr || !IsOpen(frame)) {
        return E_INVALIDARG;
    }
    // The call lives on this stack, and SendMessage returns only after the window's thread has
    // handled it. If the window closed between the check and the send, result keeps its default
    // E_INVALIDARG.
    BrowserWindowCallC call;
    call.address = address;
    SendMessage(frame, message, 0, reinterpret_cast<intptr_t>(&call));
    return call.result;
}

// Ends the message loop of a window's own thread when the window quits.
class QuitLoopSinkC final : public ComObjectC<WebBrowserEventsI> {
public:
    HRESULT GetIDsOfNames(const std::string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, uint16_t, DispParamsC*, VariantC*) override {
        if (id == DISPID_ONQUIT) {
            // Posts to the thread that runs the event, the window's own thread, so GetMessage in
            // RunWindowLoop returns false.
            PostQuitMessage(0);
        }
        return S_OK;
    }
};

// What the thread of a window made by Open tells the thread that asked for it.
struct OpeningC {
    // Manual reset keeps the event set once signalled; it is null when creation failed, which Open
    // checks.
    std::unique_ptr<EventC> made = EventC::Create(EventC::ResetMode::kManual, false);
    WindowHandle frame = nullptr;
};

// Runs the thread's messages until a quit request ends the loop, then quits the browser: here
// no code that the window's bands run is on the thread's stack any more.
void RunWindowLoop(WebBrowserC& browser, const std::shared_ptr<EventC>& ended) {
    MessageC message;
    while (GetMessage(&message)) {
        // Keys the browser takes as accelerators are not dispatched again.
        if (!browser.TranslateAccelerator(message)) {
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }
    // Quit runs only after the loop, then `ended` is set, so a Quit caller on another thread
    // returns after the browser has quit.
    browser.Quit();
    if (ended) {
        ended->Set();
    }
}

void RunWindowThread(const std::shared_ptr<OpeningC>& opening, const std::string& address) {
    ComPtrC<WebBrowserC> browser = WebBrowserC::Create();
    ComPtrC<ConnectionPointI> point;
    uint32_t cookie = 0;
    ComPtrC<QuitLoopSinkC> sink = MakeComObject<QuitLoopSinkC>();
    const std::shared_ptr<EventC> ended = EventC::Create(EventC::ResetMode::kManual, false);
    if (browser && ended &&
        Succeeded(browser->FindConnectionPoint(WebBrowserEventsI::kIid, &point)) &&
        Succeeded(point->Advise(static_cast<WebBrowserEventsI*>(sink.Get()), &cookie))) {
        browser->GetWindow(&opening->frame);
        browser->LeaveQuitToMessageLoop();
        SetLoopEnded(opening->frame, ended);
    } else if (browser) {
        browser->Quit();
        browser.Reset();
    }
    // Set on success and on failure alike, so Open's infinite wait always ends; it also comes
    // before the handler and the navigation, which run on after Open returns.
    opening->made->Set();
    if (!browser) {
        return;
    }
    BrowserWindowListC::OpenedHandlerF handler;
    {
        // The handler is copied under the lock and called without it, so it may itself call
        // GetBrowser or SetOpenedHandler without deadlocking on listMutex.
        std::lock_guard lock(listMutex);
        handler = OpenedHandler();
    }
    if (handler) {
        handler(*browser);
    }
    browser->SetVisible(true);
    if (!address.empty()) {
        browser->Navigate2(address, 0, {});
    }
    RunWindowLoop(*browser, ended);
}

}  // namespace

std::vector<WindowHandle> BrowserWindowListC::GetWindows() {
    std::lock_guard lock(listMutex);
    std::vector<WindowHandle> frames;
    for (const OpenWindowC& open : OpenWindows()) {
        frames.push_back(open.frame);
    }
    return frames;
}

ComPtrC<WebBrowserC> BrowserWindowListC::GetBrowser(WindowHandle frame) {
    // The browser pointer is used only on its window's thread, so any other thread gets null.
    if (frame == nullptr || GetWindowThreadId(frame) != GetCurrentThreadId()) {
        return {};
    }
    std::lock_guard lock(listMutex);
    const OpenWindowC* open = FindOpenLocked(frame);
    return open != nullptr ? ComPtrC<WebBrowserC>(open->browser) : ComPtrC<WebBrowserC>();
}

HRESULT BrowserWindowListC::Navigate(WindowHandle frame, const std::string& address) {
    return CallWindow(frame, WM_BROWSER_NAVIGATE, address);
}

HRESULT BrowserWindowListC::Quit(WindowHandle frame) {
    // The event and the thread are looked up before the call: once quit, the window leaves the
    // list and its frame may be gone.
    const std::shared_ptr<EventC> loopEnded = GetLoopEnded(frame);
    const bool otherThread = frame != nullptr && GetWindowThreadId(frame) != GetCurrentThreadId();
    const HRESULT result = CallWindow(frame, WM_BROWSER_QUIT, {});
    // Only a caller on another thread waits; on the window's own thread the loop cannot end while
    // this call is on its stack.
    if (result == S_OK && loopEnded && otherThread) {
        WaitHandlingSentMessages(*loopEnded);
    }
    return result;
}

WindowHandle BrowserWindowListC::Open(const std::string& address) {
    auto opening = std::make_shared<OpeningC>();
    if (!opening->made) {
        return nullptr;
    }
    const std::unique_ptr<ThreadC> thread =
        ThreadC::Start([opening, address] { RunWindowThread(opening, address); });
    if (!thread) {
        return nullptr;
    }
    WaitForObject(*opening->made, kInfinite);
    return opening->frame;
}

void BrowserWindowListC::SetOpenedHandler(OpenedHandlerF handler) {
    std::lock_guard lock(listMutex);
    OpenedHandler() = std::move(handler);
}

void BrowserWindowListC::Add(WindowHandle frame, WebBrowserC* browser) {
    std::lock_guard lock(listMutex);
    // The loop-ended event starts empty until SetLoopEnded fills it.
    OpenWindows().push_back({frame, browser, nullptr});
}

void BrowserWindowListC::Remove(WindowHandle frame) {
    std::lock_guard lock(listMutex);
    std::vector<OpenWindowC>& windows = OpenWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [frame](const OpenWindowC& open) { return open.frame == frame; }),
                  windows.end());
}

}  // namespace platform
