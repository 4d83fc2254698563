// The web browser object of this platform (see web_browser_interface.h for what it offers).
//
// Windows: a top-level browser has a frame window of the class "IEFrame". Its first child
// ("WorkerW") holds the rebar ("ReBarWindow32") of the window's bands and spans the top of the
// frame, as high as the rebar's rows (none without bands); the view window ("Internet
// Explorer_Server") fills the rest below it. A hidden browser has no rebar: its view fills the
// frame. A frame's browser has a view window of its own below the view window of the browser
// that holds it.
//
// Navigation: Navigate2 posts the steps of the navigation to the browser's view window, and
// the thread runs them as it handles its messages: BeforeNavigate2; then the page is loaded
// (page_loader.h) and replaces the document, NavigateComplete2 fires and the frames start
// loading into browsers of their own; when every frame has completed, DocumentComplete fires
// and, for a navigation started through Navigate2, DownloadComplete. A navigation that starts
// while another of the same browser runs ends the older one: nothing more of it fires. A
// frame whose navigation is replaced this way still counts for its page, which completes when
// the newer one does. While BeforeNavigate2 fires, the page that asked for the navigation (a
// frame's source: the page that holds the frame) is the requesting page (page_request.h); a
// page from the web is refused local addresses, and its frames with such a source stay empty.
//
// Frames: a page and its frames load at most kMaxPageFrames frames in all, nested at most
// kMaxFrameDepth deep, and a frame never shows the page of a browser that holds it; the pages of
// the frames share the script budget of the top-level page (page_budget.h). Each frame refused
// goes to the page log (page_script_log.h).
//
// Page script (page_script.h): once the new document is in place and NavigateComplete2 has
// fired, the page's script elements run; once the page and its frames have loaded, its load
// event fires (and a meta refresh starts its delay) just before DocumentComplete. What a page
// asks for runs afterwards: its navigations go through Navigate2 (and so BeforeNavigate2) when
// the thread next handles its messages, its timers fire as the view window's timers.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/message.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/page_host.h"
#include "platform/browser/travel_log.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/com/apartment.h"
#include "platform/com/connection_point.h"

namespace platform {

class BrowserBarHostI;

// What a page's window.close() asks of the page dialog answerer (page_dialog_answerer.h) before
// its window closes: the window closes only when the answer is OK.
inline constexpr char kPageCloseQuestion[] =
    "The webpage you are viewing is trying to close the window.\n\nDo you want to close this "
    "window?";

class WebBrowserC final : public ComObjectC<WebBrowserI, ConnectionPointContainerI>,
                          public PageHostI {
public:
    // A new browser window on the calling thread, hidden, without a document, on the list of
    // open browser windows until it quits. Null when its windows cannot be made.
    static ComPtrC<WebBrowserC> Create();
    // The same, for a page that the browser runs on its own (a context-menu extension, an HTML
    // dialog): never on the list of open browser windows.
    static ComPtrC<WebBrowserC> CreateHidden();

    // WebBrowserI
    HRESULT Navigate2(const std::string& address, uint32_t flags,
                      const std::string& targetFrame) override;
    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT GetReadyState(ReadyState* state) override;
    HRESULT GetLocationURL(std::string* address) override;
    HRESULT GetLocationName(std::string* name) override;
    HRESULT GetDocument(ComPtrC<BrowserDocumentC>* document) override;
    HRESULT GetTravelLog(TravelLogC** log) override;
    HRESULT GetWindow(WindowHandle* window) override;
    HRESULT SetClientSize(int32_t width, int32_t height) override;
    HRESULT GetClientSize(int32_t* width, int32_t* height) override;
    HRESULT SetVisible(bool visible) override;
    HRESULT GetVisible(bool* visible) override;
    HRESULT ShowBrowserBar(const std::string& classId, bool show) override;
    HRESULT Quit() override;

    // DispatchI: no members.
    HRESULT GetIDsOfNames(const std::string& name, DISPID* id) override;
    HRESULT Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC* result) override;

    // ConnectionPointContainerI: one point, for WebBrowserEventsI.
    HRESULT FindConnectionPoint(const IID& iid, ComPtrC<ConnectionPointI>* point) override;

    // The bands of a top-level browser window: the frame's first child holds the rebar whose
    // bands they are (null for a frame's browser and for a hidden one); ShowBrowserBar has
    // `host` show or hide them. The host is not owned; null takes it away.
    WindowHandle GetRebarWindow() const { return rebarWindow_; }
    void SetBarHost(BrowserBarHostI* host) { barHost_ = host; }
    // The window's message loop offers every message here before translating and dispatching
    // it: true when the window's bands took it.
    bool TranslateAccelerator(const MessageC& message);
    // The window that shows the page.
    WindowHandle GetViewWindow() const { return viewWindow_; }
    // Places the bar area across the top of the frame, as high as the rebar, and the page's
    // view below it.
    void LayOutFrame();

    // The name of a frame's browser (its frame element's name); empty for a top-level one.
    const std::string& GetFrameName() const { return frameName_; }
    // Why the page shown is not the one last asked for, in words ("HTTP 404 Not Found", "no
    // such host: example.invalid"); empty when it loaded well.
    const std::string& GetLoadFailure() const { return loadFailure_; }

    // For the pages of an HTML dialog and of a context-menu extension (top-level browsers;
    // the pages of their frames see the same): window.dialogArguments, external.menuArguments,
    // window.returnValue, and what window.close() does (without a handler it asks the page
    // dialog answerer, then quits the browser window).
    void SetDialogArguments(const VariantC& arguments) { dialogArguments_ = arguments; }
    void SetMenuArguments(const VariantC& arguments) { menuArguments_ = arguments; }
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }

    // For a browser window whose thread quits it once the thread's own message loop has ended
    // (a window of BrowserWindowListC::Open): from then on a request to quit that comes as a
    // message (BrowserWindowListC::Quit, a page closing its window) ends the thread's loops
    // instead of quitting at once. Such a message may be handled by a loop that code of a band
    // runs while it waits; quitting there would unload the band under its own feet. The quit
    // request ends each loop in turn (each posts it again) up to the thread's own.
    void LeaveQuitToMessageLoop() { quitByLoop_ = true; }

    // PageHostI
    void NavigateFromPage(const std::string& address, const std::string& targetFrame) override;
    uintptr_t StartPageTimer(uint32_t delayMs) override;
    void StopPageTimer(uintptr_t id) override;
    WindowHandle GetPageOwnerWindow() override;
    void CloseFromPage() override;
    VariantC GetDialogArguments() override;
    void SetReturnValue(const VariantC& value) override;
    VariantC GetReturnValue() override;
    VariantC GetMenuArguments() override;

private:
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);
    friend class BrowserDocumentC;

    enum class StepKind { kBegin, kLoad };

    struct NavigationC {
        uint64_t id = 0;
        std::string address;
        uint32_t flags = 0;
        std::string targetFrame;
        // The address of the page that asked for the navigation (a frame's source: the page
        // that holds the frame); empty when the user or the system's code did.
        std::string requester;
        // A frame's page loaded for the page that holds it: its end is reported to the parent
        // browser's navigation of this id.
        std::optional<uint64_t> parentNavigationId;
        // The travel log entry that Back or Forward goes to.
        std::optional<uint64_t> travelEntryId;
        ReadyState stateIfCancelled = READYSTATE_UNINITIALIZED;
        bool documentReplaced = false;
        size_t framesPending = 0;
    };

    // The window procedures reach the browser through this link, which the browser cuts when
    // it goes.
    struct WindowLinkC {
        std::atomic<WebBrowserC*> browser{nullptr};
    };

    explicit WebBrowserC(WebBrowserC* parent);
    ~WebBrowserC() override;

    bool MakeWindows(WindowHandle parentView);
    bool MakeBarWindows();
    int32_t GetBarHeight() const;
    static intptr_t HandleFrameMessage(const std::shared_ptr<WindowLinkC>& link,
                                       WindowHandle window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam);
    static intptr_t HandleViewMessage(const std::shared_ptr<WindowLinkC>& link, WindowHandle window,
                                      uint32_t message, uintptr_t wParam, intptr_t lParam);
    void DestroyWindows();

    WebBrowserC* GetTopLevel();
    WebBrowserC* FindFrame(const std::string& name);
    // How many browsers hold this one as a frame, one inside the other (0 at the top).
    int GetDepth() const;
    // Whether this browser, or one that holds it as a frame, shows the page of `address`.
    bool ShowsOrHolds(const std::string& address) const;

    // Navigate2 on behalf of the page at `requester` (empty: the user or the system's code).
    HRESULT NavigateFor(const std::string& requester, const std::string& address, uint32_t flags,
                        const std::string& targetFrame);
    // E_ACCESSDENIED (and a line in the page log) when the requesting page may not load the
    // address (MayPageLoad).
    HRESULT StartNavigation(const std::string& text, uint32_t flags, const std::string& targetFrame,
                            std::optional<uint64_t> parentNavigationId,
                            std::optional<uint64_t> travelEntryId,
                            const std::string& requester = {});
    HRESULT Travel(int offset);
    bool PostStep(uint64_t id, StepKind step);
    void RunStep(uint64_t id, StepKind step);
    bool IsCurrent(uint64_t id) const;
    void BeginNavigation();
    void LoadNavigation();
    void LoadFrames(uint64_t id);
    void OnFrameFinished(uint64_t parentNavigationId);
    void CompleteNavigation();
    void EndNavigation();
    // The document of `*address`, which becomes the address that redirects led to; `failure`
    // receives why it is not the page asked for (empty when it is).
    ComPtrC<BrowserDocumentC> LoadDocument(std::string* address, std::string* failure);
    // Logs a bound's stop of the page of `address` ("the page was stopped: ...") when its
    // failure is told nobody: for a frame, not for the window's own page.
    void LogUntoldStop(const std::string& address, const std::string& stop) const;
    void ReplaceDocument(ComPtrC<BrowserDocumentC> document);
    void RecordTravel(const NavigationC& navigation);

    // Fires the event on this browser's sinks and then on those of the browsers above it.
    void FireEvent(DISPID id, DispParamsC& params);
    DispParamsC MakeBrowserEventParams(const std::string& address);

    // This browser is no longer shown (it quit, or its page went): ends its navigation, closes
    // its document, lets go of its sinks and destroys its windows.
    void Close();

    // A request to quit that came as a message: quits now, or ends the thread's message loops
    // (see LeaveQuitToMessageLoop).
    HRESULT QuitOnRequest();

    // The page's requests, run as the thread handles the view window's messages.
    void RunPageNavigation(uint64_t id);
    void RunPageTimer(uintptr_t id);

    // A navigation that the shown page asked for and that has not started yet.
    struct PageNavigationC {
        uint64_t id = 0;
        std::string address;
        std::string targetFrame;
        const BrowserDocumentC* document = nullptr;
    };

    const ApartmentC apartment_;
    WebBrowserC* parent_;  // the browser whose page holds this frame; none at the top
    std::string frameName_;
    std::string loadFailure_;  // of the page shown
    const std::shared_ptr<WindowLinkC> link_;
    WindowHandle frameWindow_ = nullptr;  // top-level browsers only
    WindowHandle viewWindow_ = nullptr;
    WindowHandle barArea_ = nullptr;  // top-level browser windows only
    WindowHandle rebarWindow_ = nullptr;
    BrowserBarHostI* barHost_ = nullptr;
    ComPtrC<DispatchConnectionPointC> events_;
    ComPtrC<BrowserDocumentC> document_;
    ReadyState readyState_ = READYSTATE_UNINITIALIZED;
    std::optional<NavigationC> navigation_;  // the one that runs
    uint64_t lastNavigationId_ = 0;
    TravelLogC travelLog_;
    bool quitting_ = false;
    bool quitByLoop_ = false;  // see LeaveQuitToMessageLoop
    bool closed_ = false;
    std::optional<PageNavigationC> pageNavigation_;
    uint64_t lastPageNavigationId_ = 0;
    uintptr_t lastPageTimerId_ = 0;
    VariantC dialogArguments_;
    VariantC menuArguments_;
    VariantC returnValue_;
    std::function<void()> closeHandler_;
};

}  // namespace platform
