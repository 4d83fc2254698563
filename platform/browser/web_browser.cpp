/*
 * Implements the browser object. A top-level browser has a frame window holding a bar area with a
 * rebar above a view window; a frame browser has only a view, inside its parent's view. Window
 * procedures reach the browser only through the shared WindowLinkC, whose pointer DestroyWindows
 * clears, so messages that arrive after teardown do nothing. A navigation runs as steps posted to
 * the view window. Begin fires BeforeNavigate2; Load fetches and installs the document, runs its
 * scripts and starts one child browser per frame; completion comes once every frame has finished.
 * Each step first checks IsCurrent, so a newer navigation, Quit or Close silently drops an older
 * one.
 */
#include "platform/browser/web_browser.h"

#include <algorithm>
#include <mutex>

#include "platform/base/messages.h"
#include "platform/base/thread_checker.h"
#include "platform/base/thread_info.h"
#include "platform/base/timers.h"
#include "platform/browser/browser_bar_host.h"
#include "platform/browser/browser_bars.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/browser_window_messages.h"
#include "platform/browser/page_dialog_answerer.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_request.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/res_address.h"
#include "platform/browser/user_agent.h"
#include "platform/browser/web_browser_events.h"
#include "platform/browser/xml_page_style.h"
#include "platform/com/guid.h"
#include "platform/html/html_element.h"
#include "platform/ui/rebar.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

namespace platform {

namespace {

constexpr char kFrameClass[] = "IEFrame";
constexpr char kViewClass[] = "Internet Explorer_Server";
// The frame's first child: the area above the page that holds the rebar of the bands.
constexpr char kBarAreaClass[] = "WorkerW";
// The initial frame, 800 by 600, as left, top, right, bottom; a top-level view starts at this size
// too.
constexpr RectC kInitialFrameRect = {0, 0, 800, 600};

// Posted to a browser's view window: wParam the navigation's id, lParam the step.
constexpr uint32_t WM_BROWSER_STEP = WM_USER + 0x0310;
// Posted to a browser's window when the browser went on another thread: the window's own
// thread destroys it.
constexpr uint32_t WM_BROWSER_DESTROY = WM_USER + 0x0311;
// Posted to a browser's view window: wParam the id of a navigation that the page asked for.
constexpr uint32_t WM_BROWSER_PAGE_NAVIGATE = WM_USER + 0x0312;
// Posted to a browser's view window: the page closes its window.
constexpr uint32_t WM_BROWSER_PAGE_CLOSE = WM_USER + 0x0313;

// call_once registers the three classes once per process, even when browsers are created
// repeatedly or from several threads; each window gets its real procedure afterwards through
// SetWindowProc.
void RegisterWindowClasses() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        RegisterWindowClass(kFrameClass, DefWindowProc);
        RegisterWindowClass(kViewClass, DefWindowProc);
        RegisterWindowClass(kBarAreaClass, DefWindowProc);
    });
}

}  // namespace

// A visible top-level browser with bands. It is added to BrowserWindowListC only after every
// window was made; a browser that failed is closed and never listed.
ComPtrC<WebBrowserC> WebBrowserC::Create() {
    InstallResXmlLoader();
    ComPtrC<WebBrowserC> browser = MakeComObject<WebBrowserC>(nullptr);
    if (!browser->MakeWindows(nullptr) || !browser->MakeBarWindows()) {
        browser->Close();
        return {};
    }
    BrowserWindowListC::Add(browser->frameWindow_, browser.Get());
    return browser;
}

// A hidden browser has a frame and a view but no bar area and no rebar, so GetBarHeight is 0 and
// LayOutFrame gives the view the whole frame; it is not added to the window list.
ComPtrC<WebBrowserC> WebBrowserC::CreateHidden() {
    InstallResXmlLoader();
    ComPtrC<WebBrowserC> browser = MakeComObject<WebBrowserC>(nullptr);
    if (!browser->MakeWindows(nullptr)) {
        browser->Close();
        return {};
    }
    return browser;
}

// link_ is shared with the window procedures and outlives the browser; events_ is the only
// connection point, for WebBrowserEventsI sinks.
WebBrowserC::WebBrowserC(WebBrowserC* parent)
    : parent_(parent),
      link_(std::make_shared<WindowLinkC>()),
      events_(MakeComObject<DispatchConnectionPointC>(WebBrowserEventsI::kIid)) {
    link_->browser = this;
}

WebBrowserC::~WebBrowserC() {
    Close();
}

// --- Windows ---

bool WebBrowserC::MakeWindows(WindowHandle parentView) {
    // With no parentView, a frame window is made and the view fills it; otherwise the view is made
    // inside the parent's view at that view's full size. The procedures capture the shared link by
    // value, not the browser, so they stay valid after the browser is gone.
    RegisterWindowClasses();
    const std::shared_ptr<WindowLinkC> link = link_;
    RectC viewRect = kInitialFrameRect;
    if (parentView == nullptr) {
        WindowParamsC frame;
        frame.className = kFrameClass;
        frame.rect = kInitialFrameRect;
        frameWindow_ = CreateWindow(frame);
        if (frameWindow_ == nullptr) {
            return false;
        }
        SetWindowProc(frameWindow_, [link](WindowHandle window, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam) {
            return HandleFrameMessage(link, window, message, wParam, lParam);
        });
    } else {
        const RectC parentRect = GetWindowRect(parentView);
        viewRect = {0, 0, parentRect.Width(), parentRect.Height()};
    }
    WindowParamsC view;
    view.className = kViewClass;
    view.style = WS_CHILD | WS_VISIBLE;
    view.parent = parentView != nullptr ? parentView : frameWindow_;
    view.rect = {0, 0, viewRect.Width(), viewRect.Height()};
    viewWindow_ = CreateWindow(view);
    if (viewWindow_ == nullptr) {
        return false;
    }
    SetWindowProc(viewWindow_,
                  [link](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
                      return HandleViewMessage(link, window, message, wParam, lParam);
                  });
    return true;
}

bool WebBrowserC::MakeBarWindows() {
    const std::shared_ptr<WindowLinkC> link = link_;
    const int32_t width = GetWindowRect(frameWindow_).Width();
    WindowParamsC area;
    area.className = kBarAreaClass;
    area.style = WS_CHILD | WS_VISIBLE;
    area.parent = frameWindow_;
    area.rect = {0, 0, width, 0};
    barArea_ = CreateWindow(area);
    if (barArea_ == nullptr) {
        return false;
    }
    SetWindowProc(
        barArea_,
        [link](WindowHandle window, uint32_t message, uintptr_t wParam,
               intptr_t lParam) -> intptr_t {
            // lParam is read as a notify header only once the message is known to be WM_NOTIFY; a
            // change in rebar height (bands shown, hidden or wrapped) lays the frame out again.
            const auto* header = reinterpret_cast<const NotifyHeaderC*>(lParam);
            if (message == WM_NOTIFY && header != nullptr && header->code == RBN_HEIGHTCHANGE) {
                if (WebBrowserC* browser = link->browser.load()) {
                    browser->LayOutFrame();
                }
                return 0;
            }
            return DefWindowProc(window, message, wParam, lParam);
        });
    WindowParamsC rebar;
    rebar.className = kRebarClass;
    rebar.style = WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT | RBS_BANDBORDERS;
    rebar.parent = barArea_;
    rebar.rect = {0, 0, width, 0};
    // The view was made first; the bar area goes before it, as the frame's first child.
    rebarWindow_ = CreateWindow(rebar);
    // A failure here leaves MakeBarWindows false, and Create then closes the browser.
    if (rebarWindow_ == nullptr ||
        !SetWindowPos(barArea_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
        return false;
    }
    LayOutFrame();
    return true;
}

void WebBrowserC::LayOutFrame() {
    // The bar height comes from the rebar and is clamped to the frame's height. For example, with
    // a frame 600 high and a rebar of 80, the bar area and rebar span 0 to 80 and the view spans
    // 80 to 600. A frame browser has no frame window and returns at once.
    FM_CHECK_THREAD(apartment_);
    if (frameWindow_ == nullptr || viewWindow_ == nullptr) {
        return;
    }
    const RectC frame = GetWindowRect(frameWindow_);
    const int32_t width = frame.Width();
    int32_t barHeight = 0;
    if (barArea_ != nullptr) {
        barHeight = rebarWindow_ != nullptr
                        ? static_cast<int32_t>(SendMessage(rebarWindow_, RB_GETBARHEIGHT, 0, 0))
                        : 0;
        barHeight = std::clamp(barHeight, 0, frame.Height());
        MoveWindow(barArea_, {0, 0, width, barHeight});
        if (rebarWindow_ != nullptr) {
            MoveWindow(rebarWindow_, {0, 0, width, barHeight});
        }
    }
    MoveWindow(viewWindow_, {0, barHeight, width, frame.Height()});
}

// The bar area's real height, 0 for browsers without bars.
int32_t WebBrowserC::GetBarHeight() const {
    return barArea_ != nullptr ? GetWindowRect(barArea_).Height() : 0;
}

intptr_t WebBrowserC::HandleFrameMessage(const std::shared_ptr<WindowLinkC>& link,
                                         WindowHandle window, uint32_t message, uintptr_t wParam,
                                         intptr_t lParam) {
    // Null once DestroyWindows ran; the size handler then does nothing.
    WebBrowserC* browser = link->browser.load();
    switch (message) {
        case WM_SIZE:
            if (browser != nullptr) {
                browser->LayOutFrame();
            }
            break;
        case WM_BROWSER_NAVIGATE:
        case WM_BROWSER_QUIT: {
            // Cross-thread calls carry a BrowserWindowCallC; the call runs on this window's thread
            // and its result is written back into the call. keep holds a reference across the
            // call, since Quit closes the browser.
            auto* call = reinterpret_cast<BrowserWindowCallC*>(lParam);
            if (browser == nullptr || call == nullptr) {
                return 0;
            }
            const ComPtrC<WebBrowserC> keep(browser);
            call->result = message == WM_BROWSER_NAVIGATE ? browser->Navigate2(call->address, 0, {})
                                                          : browser->QuitOnRequest();
            return 0;
        }
        // Posted by DestroyWindows when the browser was closed on another thread, because Win32
        // destroys a window only on the thread that created it.
        case WM_BROWSER_DESTROY:
            DestroyWindow(window);
            return 0;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t WebBrowserC::HandleViewMessage(const std::shared_ptr<WindowLinkC>& link,
                                        WindowHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
    switch (message) {
        // The step kind travels in lParam; RunStep drops steps whose navigation id is no longer
        // current.
        case WM_BROWSER_STEP:
            if (WebBrowserC* browser = link->browser.load()) {
                browser->RunStep(wParam, static_cast<StepKind>(lParam));
            }
            return 0;
        case WM_BROWSER_PAGE_NAVIGATE:
            if (WebBrowserC* browser = link->browser.load()) {
                browser->RunPageNavigation(wParam);
            }
            return 0;
        case WM_BROWSER_PAGE_CLOSE:
            if (WebBrowserC* browser = link->browser.load()) {
                const ComPtrC<WebBrowserC> keep(browser->GetTopLevel());
                keep->QuitOnRequest();
            }
            return 0;
        case WM_TIMER:
            // Page timers fire once.
            KillTimer(window, wParam);
            if (WebBrowserC* browser = link->browser.load()) {
                browser->RunPageTimer(wParam);
            }
            return 0;
        case WM_BROWSER_DESTROY:
            DestroyWindow(window);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

void WebBrowserC::DestroyWindows() {
    // The link is cleared first, so any message handled during or after destruction finds no
    // browser. Destroying the frame takes the view, the bar area and the rebar with it as its
    // children; a frame browser destroys just its view.
    link_->browser = nullptr;
    // The frame window takes the view window with it.
    const WindowHandle window = frameWindow_ != nullptr ? frameWindow_ : viewWindow_;
    frameWindow_ = nullptr;
    viewWindow_ = nullptr;
    barArea_ = nullptr;
    rebarWindow_ = nullptr;
    if (window == nullptr) {
        return;
    }
    if (apartment_.IsCurrentThread()) {
        DestroyWindow(window);
    } else {
        PostMessage(window, WM_BROWSER_DESTROY, 0, 0);
    }
}

// --- WebBrowserI ---

HRESULT WebBrowserC::Navigate2(const std::string& address, uint32_t flags,
                               const std::string& targetFrame) {
    // A call from the host: no requesting page, so MayPageLoad judges the address without a page's
    // address.
    return NavigateFor({}, address, flags, targetFrame);
}

HRESULT WebBrowserC::NavigateFor(const std::string& requester, const std::string& address,
                                 uint32_t flags, const std::string& targetFrame) {
    // Every public entry point first checks that it runs on the browser's apartment thread and
    // returns that check's failure.
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (closed_ || quitting_) {
        return E_FAIL;
    }
    // "_top" goes to the top-level browser; empty or "_self" stays here. Any other name, "_blank"
    // or "_parent" included, must be a frame name found by FindFrame, else E_INVALIDARG, which
    // RunPageNavigation relies on.
    WebBrowserC* target = this;
    if (targetFrame == "_top") {
        target = GetTopLevel();
    } else if (!targetFrame.empty() && targetFrame != "_self") {
        target = FindFrame(targetFrame);
        if (target == nullptr) {
            return E_INVALIDARG;
        }
    }
    return target->StartNavigation(address, flags, targetFrame, std::nullopt, std::nullopt,
                                   requester);
}

HRESULT WebBrowserC::GoBack() {
    return Travel(-1);
}

HRESULT WebBrowserC::GoForward() {
    return Travel(1);
}

HRESULT WebBrowserC::GetReadyState(ReadyState* state) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (state == nullptr) {
        return E_POINTER;
    }
    *state = readyState_;
    return S_OK;
}

HRESULT WebBrowserC::GetLocationURL(std::string* address) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (address == nullptr) {
        return E_POINTER;
    }
    *address = document_ ? document_->GetAddress() : std::string();
    return S_OK;
}

HRESULT WebBrowserC::GetLocationName(std::string* name) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (name == nullptr) {
        return E_POINTER;
    }
    name->clear();
    // The document's title, else its address; empty without a document.
    if (document_) {
        *name = document_->GetHtmlDocument()->GetTitle();
        if (name->empty()) {
            *name = document_->GetAddress();
        }
    }
    return S_OK;
}

HRESULT WebBrowserC::GetDocument(ComPtrC<BrowserDocumentC>* document) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (document == nullptr) {
        return E_POINTER;
    }
    *document = document_;
    // S_FALSE with a null document before the first load and after Close.
    return document_ ? S_OK : S_FALSE;
}

HRESULT WebBrowserC::GetTravelLog(TravelLogC** log) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (log == nullptr) {
        return E_POINTER;
    }
    *log = parent_ == nullptr ? &travelLog_ : nullptr;
    return *log != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT WebBrowserC::GetWindow(WindowHandle* window) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = GetTopLevel()->frameWindow_;
    return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT WebBrowserC::SetClientSize(int32_t width, int32_t height) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    // Each size must lie within 0 to 65535.
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) {
        return E_INVALIDARG;
    }
    const WindowHandle window = frameWindow_ != nullptr ? frameWindow_ : viewWindow_;
    const RectC rect = GetWindowRect(window);
    // The frame holds the bands above the page.
    const int32_t frameHeight = height + (window == frameWindow_ ? GetBarHeight() : 0);
    return MoveWindow(window, {rect.left, rect.top, rect.left + width, rect.top + frameHeight})
               ? S_OK
               : E_FAIL;
}

HRESULT WebBrowserC::GetClientSize(int32_t* width, int32_t* height) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    if (viewWindow_ == nullptr) {
        return E_FAIL;
    }
    const RectC rect = GetWindowRect(viewWindow_);
    *width = rect.Width();
    *height = rect.Height();
    return S_OK;
}

HRESULT WebBrowserC::SetVisible(bool visible) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    const WindowHandle window = frameWindow_ != nullptr ? frameWindow_ : viewWindow_;
    if (window == nullptr) {
        return E_FAIL;
    }
    ShowWindow(window, visible);
    return S_OK;
}

HRESULT WebBrowserC::GetVisible(bool* visible) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (visible == nullptr) {
        return E_POINTER;
    }
    *visible = viewWindow_ != nullptr && IsWindowVisible(viewWindow_);
    return S_OK;
}

bool WebBrowserC::TranslateAccelerator(const MessageC& message) {
    FM_CHECK_THREAD(apartment_);
    // Keys go to the bar host only while the browser is open.
    return barHost_ != nullptr && !closed_ && barHost_->TranslateKey(message);
}

HRESULT WebBrowserC::ShowBrowserBar(const std::string& classId, bool show) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    GuidC bar;
    if (!ParseGuid(classId, &bar)) {
        return E_INVALIDARG;
    }
    // A frame forwards to its top-level browser, which owns the bands. The choice is remembered
    // before any host is told; a browser without a bar host only remembers it.
    if (parent_ != nullptr) {
        return GetTopLevel()->ShowBrowserBar(classId, show);
    }
    if (!RememberBrowserBar(bar, show)) {
        return E_FAIL;
    }
    if (barHost_ != nullptr && !closed_) {
        barHost_->ShowBar(bar, show);
    }
    return S_OK;
}

HRESULT WebBrowserC::Quit() {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (parent_ != nullptr) {
        return E_FAIL;
    }
    if (quitting_ || closed_) {
        return S_OK;
    }
    // keep holds the browser while OnQuit sinks run. quitting_ is set first, so IsCurrent rejects
    // every pending step and NavigateFor refuses new ones during and after the event; Close then
    // tears everything down.
    const ComPtrC<WebBrowserC> keep(this);
    quitting_ = true;
    navigation_.reset();
    DispParamsC none;
    events_->Fire(DISPID_ONQUIT, none);
    Close();
    return S_OK;
}

// With quitByLoop_, the request posts WM_QUIT to end the thread's message loop instead of closing
// here; without it, the request is a plain Quit, which does its own thread check.
HRESULT WebBrowserC::QuitOnRequest() {
    if (!quitByLoop_) {
        return Quit();
    }
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (parent_ != nullptr) {
        return E_FAIL;
    }
    if (!quitting_ && !closed_) {
        PostQuitMessage(0);
    }
    return S_OK;
}

// The browser has no late-bound members of its own: every name is unknown, and every call fails as
// member not found.
HRESULT WebBrowserC::GetIDsOfNames(const std::string&, DISPID* id) {
    if (id != nullptr) {
        *id = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT WebBrowserC::Invoke(DISPID, uint16_t, DispParamsC*, VariantC*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT WebBrowserC::FindConnectionPoint(const IID& iid, ComPtrC<ConnectionPointI>* point) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    if (point == nullptr) {
        return E_POINTER;
    }
    if (iid != WebBrowserEventsI::kIid) {
        *point = nullptr;
        return E_NOINTERFACE;
    }
    *point = ComPtrC<ConnectionPointI>(events_.Get());
    return S_OK;
}

// --- Frames ---

WebBrowserC* WebBrowserC::GetTopLevel() {
    // Follows parent_ up to the browser that has none. GetDepth counts those steps: 0 for the top
    // level, 1 for its frames.
    WebBrowserC* browser = this;
    while (browser->parent_ != nullptr) {
        browser = browser->parent_;
    }
    return browser;
}

int WebBrowserC::GetDepth() const {
    int depth = 0;
    for (const WebBrowserC* browser = parent_; browser != nullptr; browser = browser->parent_) {
        ++depth;
    }
    return depth;
}

bool WebBrowserC::ShowsOrHolds(const std::string& address) const {
    // Addresses that differ in their fragment alone name the same page.
    const auto page = [](const std::string& text) { return text.substr(0, text.find('#')); };
    for (const WebBrowserC* browser = this; browser != nullptr; browser = browser->parent_) {
        if (browser->document_ && page(browser->document_->GetAddress()) == page(address)) {
            return true;
        }
    }
    return false;
}

// Depth-first and in document order; the first browser with that name wins, searching a frame's
// own frames before its later siblings.
WebBrowserC* WebBrowserC::FindFrame(const std::string& name) {
    if (!document_) {
        return nullptr;
    }
    for (const ComPtrC<WebBrowserC>& frame : document_->GetFrames()) {
        if (frame->frameName_ == name) {
            return frame.Get();
        }
        if (WebBrowserC* inner = frame->FindFrame(name)) {
            return inner;
        }
    }
    return nullptr;
}

// --- Navigation ---

HRESULT WebBrowserC::StartNavigation(const std::string& text, uint32_t flags,
                                     const std::string& targetFrame,
                                     std::optional<uint64_t> parentNavigationId,
                                     std::optional<uint64_t> travelEntryId,
                                     const std::string& requester) {
    // MakePageAddress turns the text into the address to load, or fails with E_INVALIDARG. A
    // refusal by MayPageLoad is logged and gives E_ACCESSDENIED, before any state changes.
    NavigationC navigation;
    if (!MakePageAddress(text, &navigation.address)) {
        return E_INVALIDARG;
    }
    // A frame's source is asked for by the page that holds the frame.
    navigation.requester = parentNavigationId && parent_ != nullptr && parent_->document_
                               ? parent_->document_->GetAddress()
                               : requester;
    if (!MayPageLoad(navigation.requester, navigation.address)) {
        LogPageRefusal(navigation.requester,
                       "a web page may not open the local address " + navigation.address);
        return E_ACCESSDENIED;
    }
    // A navigation that the page asked for and that has not started yet gives way to this one.
    pageNavigation_.reset();
    navigation.id = ++lastNavigationId_;
    navigation.flags = flags;
    navigation.targetFrame = targetFrame;
    navigation.travelEntryId = travelEntryId;
    navigation.parentNavigationId = parentNavigationId;
    // The ready state to return to if this navigation stops without replacing the document. An
    // earlier navigation that never replaced its document passes on its own saved state. For
    // example, with COMPLETE, nav1 sets LOADING; nav2 then saves COMPLETE rather than LOADING.
    navigation.stateIfCancelled = readyState_;
    // A new navigation that is not a frame's initial load, started while another is running, takes
    // over that navigation's parent link. The parent's count of pending frames then still receives
    // its OnFrameFinished, and a top-level browser has no link to take.
    const bool inheritsParentLoad = !parentNavigationId && navigation_;
    if (navigation_) {
        if (inheritsParentLoad) {
            navigation.parentNavigationId = navigation_->parentNavigationId;
        }
        if (!navigation_->documentReplaced) {
            navigation.stateIfCancelled = navigation_->stateIfCancelled;
        }
    }
    navigation_ = navigation;
    readyState_ = READYSTATE_LOADING;
    // The first step is posted, not run, so the caller returns before BeforeNavigate2 fires. If
    // posting fails, the state is restored, and a navigation that took over a parent link still
    // reports itself finished.
    if (!PostStep(navigation.id, StepKind::kBegin)) {
        readyState_ = navigation.stateIfCancelled;
        if (inheritsParentLoad) {
            EndNavigation();
        } else {
            navigation_.reset();
        }
        return E_FAIL;
    }
    return S_OK;
}

// Only the top-level browser travels. The entry's id goes with the navigation so that RecordTravel
// makes that entry current instead of adding one; from index 2, GoBack loads index 1 and keeps the
// forward entries.
HRESULT WebBrowserC::Travel(int offset) {
    if (const HRESULT wrongThread = apartment_.Check(); Failed(wrongThread)) {
        return wrongThread;
    }
    TravelEntryC entry;
    if (closed_ || quitting_ || parent_ != nullptr ||
        !travelLog_.GetRelativeEntry(offset, &entry)) {
        return E_FAIL;
    }
    return StartNavigation(entry.address, 0, {}, std::nullopt, entry.id);
}

bool WebBrowserC::PostStep(uint64_t id, StepKind step) {
    return viewWindow_ != nullptr &&
           PostMessage(viewWindow_, WM_BROWSER_STEP, id, static_cast<intptr_t>(step));
}

// Steps of a superseded, quit or closed navigation are dropped. keep holds the browser, since
// event sinks and scripts run during a step.
void WebBrowserC::RunStep(uint64_t id, StepKind step) {
    if (!IsCurrent(id)) {
        return;
    }
    const ComPtrC<WebBrowserC> keep(this);
    if (step == StepKind::kBegin) {
        BeginNavigation();
    } else {
        LoadNavigation();
    }
}

bool WebBrowserC::IsCurrent(uint64_t id) const {
    return !closed_ && !quitting_ && navigation_ && navigation_->id == id;
}

void WebBrowserC::BeginNavigation() {
    // A copy, because sinks may start another navigation that replaces navigation_. The arguments
    // are browser, address, flags, target, post data, headers and a by-reference cancel flag.
    const NavigationC navigation = *navigation_;
    bool cancel = false;
    DispParamsC params = MakeBrowserEventParams(navigation.address);
    params.args.push_back(VariantC::Int32(static_cast<int32_t>(navigation.flags)));
    params.args.push_back(VariantC::String(navigation.targetFrame));
    params.args.push_back(VariantC());  // post data
    params.args.push_back(VariantC());  // headers
    params.args.push_back(VariantC::BoolRef(&cancel));
    {
        const RequestingPageScopeC requester(navigation.requester);
        FireEvent(DISPID_BEFORENAVIGATE2, params);
    }
    // A sink may have navigated, quit or closed; the old navigation then just stops. Cancel, or a
    // failed post of the load step, restores the saved ready state and ends it.
    if (!IsCurrent(navigation.id)) {
        return;
    }
    if (cancel || !PostStep(navigation.id, StepKind::kLoad)) {
        readyState_ = navigation.stateIfCancelled;
        EndNavigation();
    }
}

void WebBrowserC::LoadNavigation() {
    const uint64_t id = navigation_->id;
    std::string address = navigation_->address;
    // Only frames are checked here. The top-level page is never its own ancestor, and LoadFrames
    // already refuses the direct cases.
    if (parent_ != nullptr && parent_->ShowsOrHolds(address)) {
        // A page that frames itself, directly or through others, would load for ever.
        LogPageError(address, "the frame was not loaded: a page that holds it has its address");
        readyState_ = navigation_->stateIfCancelled;
        EndNavigation();
        return;
    }
    std::string failure;
    ComPtrC<BrowserDocumentC> document = LoadDocument(&address, &failure);
    // LoadDocument can take time, and a sink or another call may have superseded this navigation
    // meanwhile; the new document is then closed unused.
    if (!IsCurrent(id)) {
        if (document) {
            document->Close();
        }
        return;
    }
    if (!document) {
        readyState_ = navigation_->stateIfCancelled;
        EndNavigation();
        return;
    }
    // From here a later navigation no longer inherits this one's stateIfCancelled, and the address
    // becomes the one loaded after redirects.
    navigation_->documentReplaced = true;
    navigation_->address = address;
    loadFailure_ = std::move(failure);
    if (parent_ != nullptr && parent_->document_) {
        // The frame draws on its parent page's budget, so TakeFrame limits frames counted over the
        // whole page with all its frames.
        document->ShareBudget(parent_->document_->GetBudget());
    }
    ReplaceDocument(std::move(document));
    document_->Attach(this);
    readyState_ = READYSTATE_INTERACTIVE;
    RecordTravel(*navigation_);
    DispParamsC params = MakeBrowserEventParams(address);
    FireEvent(DISPID_NAVIGATECOMPLETE2, params);
    // Every event or script run may navigate, quit or close, so the navigation is checked again
    // after each one.
    if (!IsCurrent(id)) {
        return;
    }
    const ComPtrC<BrowserDocumentC> shown = document_;
    shown->RunScripts();
    if (!IsCurrent(id)) {
        return;
    }
    LoadFrames(id);
}

// Each frame element is checked in order, with an empty source treated as about:blank. It is
// refused when its address is this page's or an ancestor's, when it would nest deeper than
// kMaxFrameDepth (the top level's frames are at depth 1), or when the page's budget has no frame
// left. A refusal is logged and skipped.
void WebBrowserC::LoadFrames(uint64_t id) {
    size_t pending = 0;
    const int depth = GetDepth() + 1;
    for (HtmlElementC* element : document_->GetHtmlDocument()->GetFrames()) {
        const std::string source = element->GetSrc().empty() ? "about:blank" : element->GetSrc();
        std::string address;
        std::string refusal;
        if (MakePageAddress(source, &address) && ShowsOrHolds(address)) {
            // A page that frames itself, directly or through others, would load for ever.
            refusal = "a page that holds it has its address";
        } else if (depth > kMaxFrameDepth) {
            refusal = "frames nest more than " + std::to_string(kMaxFrameDepth) + " deep";
        } else if (!document_->GetBudget()->TakeFrame()) {
            refusal = "the page has loaded " + std::to_string(kMaxPageFrames) + " frames";
        }
        if (!refusal.empty()) {
            LogPageError(document_->GetAddress(),
                         "the frame " + source + " was not loaded: " + refusal);
            continue;
        }
        ComPtrC<WebBrowserC> frame = MakeComObject<WebBrowserC>(this);
        if (!frame->MakeWindows(viewWindow_)) {
            frame->Close();
            continue;
        }
        // The name is set before the frame navigates, so FindFrame can target it at once. The
        // frame browser is added to the document even when its navigation fails to start, but only
        // started ones are counted as pending.
        frame->frameName_ = element->GetName();
        document_->AddFrameBrowser(frame);
        if (Succeeded(frame->StartNavigation(source, 0, {}, id, std::nullopt))) {
            ++pending;
        }
    }
    navigation_->framesPending = pending;
    if (pending == 0) {
        // With no frames pending, the page completes right away.
        CompleteNavigation();
    }
}

// Reports that come after a newer navigation, before this document was replaced, or after the
// count reached zero are ignored. The last one completes the page while keep holds the browser.
void WebBrowserC::OnFrameFinished(uint64_t parentNavigationId) {
    if (!IsCurrent(parentNavigationId) || !navigation_->documentReplaced ||
        navigation_->framesPending == 0) {
        return;
    }
    if (--navigation_->framesPending == 0) {
        const ComPtrC<WebBrowserC> keep(this);
        CompleteNavigation();
    }
}

void WebBrowserC::CompleteNavigation() {
    const NavigationC navigation = *navigation_;
    const ComPtrC<BrowserDocumentC> shown = document_;
    // The document's load handling runs before the ready state turns complete and DocumentComplete
    // fires. DownloadComplete fires only for a navigation that is not part of a parent's load.
    shown->OnLoaded();
    if (!IsCurrent(navigation.id)) {
        return;
    }
    readyState_ = READYSTATE_COMPLETE;
    DispParamsC params = MakeBrowserEventParams(navigation.address);
    FireEvent(DISPID_DOCUMENTCOMPLETE, params);
    if (!IsCurrent(navigation.id)) {
        return;
    }
    if (!navigation.parentNavigationId) {
        DispParamsC none;
        FireEvent(DISPID_DOWNLOADCOMPLETE, none);
        if (!IsCurrent(navigation.id)) {
            return;
        }
    }
    EndNavigation();
}

void WebBrowserC::EndNavigation() {
    // The parent id is read before the reset. Reporting to the parent may complete the parent's
    // navigation, and so on up the chain.
    const std::optional<uint64_t> parentNavigationId = navigation_->parentNavigationId;
    navigation_.reset();
    if (parentNavigationId && parent_ != nullptr) {
        const ComPtrC<WebBrowserC> parent(parent_);
        parent->OnFrameFinished(*parentNavigationId);
    }
}

void WebBrowserC::LogUntoldStop(const std::string& address, const std::string& stop) const {
    // The window's own page tells its failure (GetLoadFailure); a frame's is told nobody.
    if (!stop.empty() && parent_ != nullptr) {
        LogPageError(address, stop);
    }
}

// The address alone may mark an XML page; otherwise the content is fetched, the address follows
// any change reported in content.address, and the content type may mark XML. Any failure falls
// through to kBlankPageHtml, so a failed load still yields a document, with the reason kept in
// failure. Null comes only when even the blank page cannot be parsed.
ComPtrC<BrowserDocumentC> WebBrowserC::LoadDocument(std::string* address, std::string* failure) {
    const std::string userAgent = GetBrowserUserAgentText();
    PageContentC content;
    bool loaded = false;
    bool xml = IsXmlPage(*address, {});
    if (!xml) {
        loaded = LoadPageContent(*address, &content);
        *failure = content.failure;
        LogUntoldStop(*address, content.stop);
        if (!content.address.empty()) {
            *address = content.address;
        }
        xml = loaded && IsXmlPage(*address, content.contentType);
    }
    if (xml) {
        // The XML service reads the document itself, with its own encoding rules.
        const XmlDocumentC document = XmlDocumentC::Create();
        const size_t maxNodes = GetXmlPageBounds(*address).maxDocumentNodes;
        document.SetNodeLimit(maxNodes);
        if (document.Load(*address)) {
            if (ComPtrC<BrowserDocumentC> page =
                    BrowserDocumentC::CreateXml(*address, document, userAgent)) {
                return page;
            }
        }
        loaded = false;
        // A page with too many nodes gets its own message; any other XML failure keeps an earlier
        // failure text, if there is one.
        if (document.GetParseError().tooManyNodes) {
            *failure = "the XML document has more than " + std::to_string(maxNodes) + " nodes";
            LogUntoldStop(*address, "the page was stopped: " + *failure);
        } else if (failure->empty()) {
            *failure = "the XML document could not be read";
        }
    }
    std::unique_ptr<HtmlDocumentC> html;
    if (loaded) {
        html = HtmlDocumentC::Parse(content.bytes, *address);
        if (html && html->IsCut()) {
            LogPageError(*address, "the page was cut short: " + html->GetCutReason());
        }
    }
    if (!html) {
        html = HtmlDocumentC::Parse(kBlankPageHtml, *address);
    }
    return html ? BrowserDocumentC::CreateHtml(std::move(html), userAgent)
                : ComPtrC<BrowserDocumentC>();
}

void WebBrowserC::ReplaceDocument(ComPtrC<BrowserDocumentC> document) {
    // document_ already holds the new document while the old one closes.
    ComPtrC<BrowserDocumentC> old = std::exchange(document_, std::move(document));
    if (old) {
        old->Close();
    }
}

// Frames record nothing. The title comes from GetLocationName, so it is the address when the page
// has none. A travel navigation makes its entry current and refreshes that entry's title; if the
// entry has gone, the page is added as a new entry like any other.
void WebBrowserC::RecordTravel(const NavigationC& navigation) {
    if (parent_ != nullptr) {
        return;
    }
    std::string title;
    GetLocationName(&title);
    if (navigation.travelEntryId && travelLog_.MakeCurrent(*navigation.travelEntryId)) {
        travelLog_.SetCurrentTitle(title);
        return;
    }
    travelLog_.AddEntry(document_->GetAddress(), title);
}

// --- What the page asks for ---

void WebBrowserC::NavigateFromPage(const std::string& address, const std::string& targetFrame) {
    FM_CHECK_THREAD(apartment_);
    if (closed_ || quitting_ || viewWindow_ == nullptr) {
        return;
    }
    // Posted, so the page's script finishes before anything navigates. A newer request replaces
    // the pending one, and only the latest id runs. The document is remembered so that a request
    // outliving its page is dropped.
    pageNavigation_ =
        PageNavigationC{++lastPageNavigationId_, address, targetFrame, document_.Get()};
    PostMessage(viewWindow_, WM_BROWSER_PAGE_NAVIGATE, pageNavigation_->id, 0);
}

void WebBrowserC::RunPageNavigation(uint64_t id) {
    if (!pageNavigation_ || pageNavigation_->id != id) {
        return;
    }
    const PageNavigationC request = *std::exchange(pageNavigation_, std::nullopt);
    if (request.document != document_.Get()) {
        return;
    }
    const ComPtrC<WebBrowserC> keep(this);
    const std::string requester = request.document->GetAddress();
    // A target that names no frame gives E_INVALIDARG, and the page is then shown here with no
    // target.
    if (NavigateFor(requester, request.address, 0, request.targetFrame) == E_INVALIDARG &&
        !request.targetFrame.empty()) {
        // A target that names no frame of this window shows the page here.
        NavigateFor(requester, request.address, 0, {});
    }
}

uintptr_t WebBrowserC::StartPageTimer(uint32_t delayMs) {
    FM_CHECK_THREAD(apartment_);
    if (closed_ || viewWindow_ == nullptr) {
        return 0;
    }
    // Ids come from a counter. The result is SetTimer's, 0 on failure, and also 0 when the browser
    // is closed or has no view.
    const uintptr_t id = ++lastPageTimerId_;
    return SetTimer(viewWindow_, id, delayMs, nullptr);
}

void WebBrowserC::StopPageTimer(uintptr_t id) {
    if (viewWindow_ != nullptr) {
        KillTimer(viewWindow_, id);
    }
}

void WebBrowserC::RunPageTimer(uintptr_t id) {
    if (document_) {
        // Timer ids go to whatever document is shown now, and shown holds it while its handler
        // runs.
        const ComPtrC<BrowserDocumentC> shown = document_;
        shown->OnTimer(id);
    }
}

WindowHandle WebBrowserC::GetPageOwnerWindow() {
    return GetTopLevel()->frameWindow_;
}

void WebBrowserC::CloseFromPage() {
    WebBrowserC* top = GetTopLevel();
    // The top-level browser's close handler takes precedence over everything else. Without one,
    // the user is asked to confirm, and the close is posted so that window.close() returns to its
    // script before the top-level browser quits through QuitOnRequest.
    if (top->closeHandler_) {
        const std::function<void()> handler = top->closeHandler_;
        handler();
        return;
    }
    if (viewWindow_ != nullptr &&
        GetPageDialogAnswerer().Confirm(GetPageOwnerWindow(), kPageCloseQuestion)) {
        PostMessage(viewWindow_, WM_BROWSER_PAGE_CLOSE, 0, 0);
    }
}

VariantC WebBrowserC::GetDialogArguments() {
    // Dialog arguments, return value and menu arguments all live on the top-level browser, so
    // every frame shares them.
    return GetTopLevel()->dialogArguments_;
}

void WebBrowserC::SetReturnValue(const VariantC& value) {
    GetTopLevel()->returnValue_ = value;
}

VariantC WebBrowserC::GetReturnValue() {
    return GetTopLevel()->returnValue_;
}

VariantC WebBrowserC::GetMenuArguments() {
    return GetTopLevel()->menuArguments_;
}

// --- Events ---

void WebBrowserC::FireEvent(DISPID id, DispParamsC& params) {
    // Fires on this browser and then on each ancestor, so a frame's events also reach the
    // top-level browser's sinks. Each connection point is held while it fires, since sinks may
    // close the browser; a closed browser has no parent_, which ends the walk.
    ComPtrC<WebBrowserC> browser(this);
    while (browser) {
        const ComPtrC<DispatchConnectionPointC> events = browser->events_;
        events->Fire(id, params);
        browser = ComPtrC<WebBrowserC>(browser->parent_);
    }
}

DispParamsC WebBrowserC::MakeBrowserEventParams(const std::string& address) {
    DispParamsC params;
    // The first argument is the browser that raised the event, so sinks shared through ancestors
    // can tell which frame it came from.
    params.args.push_back(VariantC::Dispatch(ComPtrC<DispatchI>(static_cast<WebBrowserI*>(this))));
    params.args.push_back(VariantC::String(address));
    return params;
}

// Repeated calls do nothing. closed_ is set first, so IsCurrent rejects any step still posted.
// Sinks are disconnected before the windows go, and the top-level link is cut when parent_ is
// cleared. The travel log is emptied and the ready state returns to uninitialized.
void WebBrowserC::Close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    navigation_.reset();
    if (frameWindow_ != nullptr) {
        BrowserWindowListC::Remove(frameWindow_);
    }
    ComPtrC<BrowserDocumentC> document = std::move(document_);
    if (document) {
        document->Close();
    }
    document.Reset();
    events_->DisconnectAll();
    DestroyWindows();
    pageNavigation_.reset();
    dialogArguments_ = VariantC();
    menuArguments_ = VariantC();
    closeHandler_ = nullptr;
    parent_ = nullptr;
    travelLog_.Clear();
    readyState_ = READYSTATE_UNINITIALIZED;
}

}  // namespace platform
