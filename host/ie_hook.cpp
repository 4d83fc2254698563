/*
 * Implements the band object's COM side. SetSite first lets go of any site the band holds: the
 * toolbar is released, its windows are destroyed, events are unadvised and pointers are dropped.
 * TakeSite then gets the new site's window and web browser service, connects to the browser's
 * events, finds the browser frame, and has the context build the toolbar inside a reflection
 * window made by ToolBarWindowsI. Invoke shows the band on the first completed navigation when the
 * settings say this is a first run, and unloads the context's plug-ins on quit. Each band holds
 * one module lock for its whole life.
 */
#include "host/ie_hook.h"

#include "host/act_ctx_scope.h"
#include "host/first_run.h"
#include "host/host_lock.h"
#include "host/toolbar.h"
#include "host/toolbar_windows.h"
#include "platform/base/key_state.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/browser/browser_services.h"
#include "platform/com/service_provider.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace host {

namespace {

// Used as both the minimum and the actual width of the band; the maximum width is given as -1.
constexpr int32_t kMinBandWidth = 80;

// The keys that the toolbar's edit fields take before the browser does.
constexpr uint32_t kEditingKeys[] = {
    0x08,  // Backspace
    0x0D,  // Enter
    0x23,  // End
    0x24,  // Home
    0x25,  // Left
    0x26,  // Up
    0x27,  // Right
    0x28,  // Down
    0x2E,  // Delete
};

// Compares a and b for equality, treating ASCII letters without regard to case; strings of
// different length differ at once.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    if (a.size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(other[i])) {
            return false;
        }
    }
    return true;
}

// The first window from `window` up through its parents that is a browser frame; none when
// there is none.
platform::WindowHandle FrameAbove(platform::WindowHandle window) {
    // The walk starts at window itself and ends when GetParent gives null.
    for (; window != nullptr; window = platform::GetParent(window)) {
        const std::string className = platform::GetClassName(window);
        // Either frame class name is accepted, compared without regard to case.
        if (EqualsIgnoringCase(className, "CabinetWClass") ||
            EqualsIgnoringCase(className, "IEFrame")) {
            return window;
        }
    }
    return nullptr;
}

// The browser frame among the windows of the calling thread, else the one above the site's
// window.
platform::WindowHandle FindFrameWindow(platform::WindowHandle siteWindow) {
    const uint32_t thread = platform::GetCurrentThreadId();
    // Among the windows listed for no parent, the first one owned by this thread that has a frame
    // at or above it wins.
    for (platform::WindowHandle window : platform::GetChildWindows(nullptr)) {
        if (platform::GetWindowThreadId(window) == thread) {
            if (platform::WindowHandle frame = FrameAbove(window)) {
                return frame;
            }
        }
    }
    return FrameAbove(siteWindow);
}

// Sets result only when the query succeeds with a non-null pointer, and clears it otherwise. The
// status is returned unchanged, so callers may ignore it and test the pointer instead.
template <typename I>
platform::HRESULT Query(platform::UnknownI* object, platform::ComPtrC<I>* result) {
    void* found = nullptr;
    const platform::HRESULT status = object->QueryInterface(I::kIid, &found);
    *result = platform::Succeeded(status) && found != nullptr
                  ? platform::ComPtrC<I>::Attach(static_cast<I*>(found))
                  : platform::ComPtrC<I>();
    return status;
}

}  // namespace

IEHookC::IEHookC(ToolBarWindowsI* windows, std::string folder)
    : windows_(windows), context_(windows, std::move(folder)) {
    // Every live band counts as one module lock; the destructor releases it.
    LockHostModule();
}

IEHookC::~IEHookC() {
    UnlockHostModule();
}

// OleWindowI and DockingWindowI are answered with the DeskBandI base pointer, and DispatchI with
// the IEHookI one. Any other id goes to ComObjectC.
void* IEHookC::FindInterface(const platform::IID& iid) {
    if (iid == platform::OleWindowI::kIid || iid == platform::DockingWindowI::kIid) {
        return static_cast<platform::DeskBandI*>(this);
    }
    if (iid == platform::DispatchI::kIid) {
        return static_cast<IEHookI*>(this);
    }
    return ComObjectC::FindInterface(iid);
}

platform::HRESULT IEHookC::SetSite(platform::UnknownI* site) {
    // The band holds one site at a time: the one it has is let go of whole first.
    LetGoOfSite();
    // inputSite_ is cleared only after LetGoOfSite has destroyed the toolbar that was given it.
    inputSite_.Reset();
    if (site == nullptr) {
        return platform::S_OK;
    }
    const platform::HRESULT status = Query(site, &inputSite_);
    // A site without the focus interface is still taken, with inputSite_ left empty. Any other
    // failure returns before site_ is set.
    if (platform::Failed(status) && status != platform::E_NOINTERFACE) {
        return status;
    }
    return TakeSite(site);
}

platform::HRESULT IEHookC::TakeSite(platform::UnknownI* site) {
    // site_ is kept even when a later step fails, so GetSite still answers and the next SetSite
    // lets go of it.
    site_ = site;
    platform::ComPtrC<platform::OleWindowI> window;
    Query(site, &window);
    siteWindow_ = nullptr;
    // siteWindow_ is reset first, so a failed GetWindow leaves it null.
    if (!window || platform::Failed(window->GetWindow(&siteWindow_)) || siteWindow_ == nullptr) {
        return platform::E_FAIL;
    }
    platform::ComPtrC<platform::ServiceProviderI> services;
    Query(site, &services);
    void* found = nullptr;
    if (!services ||
        platform::Failed(services->QueryService(platform::SID_SWebBrowserApp,
                                                platform::WebBrowserI::kIid, &found)) ||
        found == nullptr) {
        return platform::E_FAIL;
    }
    browser_ = platform::ComPtrC<platform::WebBrowserI>::Attach(
        static_cast<platform::WebBrowserI*>(found));
    context_.SetBrowser(browser_.Get());
    container_ = browser_.As<platform::ConnectionPointContainerI>();
    // Without the container the band fails here, after the browser has already been handed to the
    // context.
    if (!container_) {
        return platform::E_POINTER;
    }
    frame_ = FindFrameWindow(siteWindow_);
    context_.SetFrame(frame_);
    platform::ComPtrC<platform::ConnectionPointI> point;
    if (platform::Failed(
            container_->FindConnectionPoint(platform::WebBrowserEventsI::kIid, &point)) ||
        !point ||
        platform::Failed(
            point->Advise(static_cast<platform::WebBrowserEventsI*>(this), &cookie_))) {
        // cookie_ is zeroed so that Disconnect never unadvises a connection that was not made.
        cookie_ = 0;
        return platform::E_FAIL;
    }
    ActCtxScopeC scope;
    reflectionWindow_ =
        windows_ != nullptr ? windows_->CreateReflectionWindow(siteWindow_) : nullptr;
    // Without a reflection window no toolbar is made, yet the site stays taken and S_OK is
    // returned.
    if (reflectionWindow_ != nullptr) {
        toolbarWindow_ = context_.CreateToolBand(
            reflectionWindow_, static_cast<platform::InputObjectI*>(this), inputSite_.Get());
    }
    return platform::S_OK;
}

void IEHookC::LetGoOfSite() {
    {
        // The context releases its toolbar before the windows go. Each handle ends null whether or
        // not it was still a window.
        ActCtxScopeC scope;
        context_.ReleaseToolBar();
        for (platform::WindowHandle* window : {&toolbarWindow_, &reflectionWindow_}) {
            if (*window != nullptr && platform::IsWindow(*window)) {
                platform::DestroyWindow(*window);
            }
            *window = nullptr;
        }
    }
    // Disconnect runs before container_ is reset because it needs the container to find the
    // connection point.
    Disconnect();
    container_.Reset();
    browser_.Reset();
    site_.Reset();
    frame_ = nullptr;
    siteWindow_ = nullptr;
}

void IEHookC::Disconnect() {
    platform::ComPtrC<platform::ConnectionPointI> point;
    // Nothing is unadvised without a cookie and a container. cookie_ ends at 0 in every case, so a
    // second call does nothing.
    if (cookie_ != 0 && container_ &&
        platform::Succeeded(
            container_->FindConnectionPoint(platform::WebBrowserEventsI::kIid, &point)) &&
        point) {
        point->Unadvise(cookie_);
    }
    cookie_ = 0;
}

platform::HRESULT IEHookC::GetSite(const platform::IID& iid, void** site) {
    if (site == nullptr) {
        return platform::E_POINTER;
    }
    *site = nullptr;
    // Gives E_FAIL when there is no site; otherwise the site's own QueryInterface answers.
    return site_ ? site_->QueryInterface(iid, site) : platform::E_FAIL;
}

platform::HRESULT IEHookC::UIActivateIO(bool activate, const platform::MessageC* message) {
    // Focus moves to the first control only on an activation that comes with a message. Any other
    // call just succeeds.
    if (activate && message != nullptr) {
        context_.FocusFirstControl();
    }
    return platform::S_OK;
}

platform::HRESULT IEHookC::HasFocusIO() {
    return context_.HasFocus() ? platform::S_OK : platform::S_FALSE;
}

platform::HRESULT IEHookC::TranslateAcceleratorIO(const platform::MessageC* message) {
    if (message == nullptr) {
        return platform::S_FALSE;
    }
    // Key-down and key-up messages are kept only for the editing keys and for Ctrl with C, V or X,
    // and all others get S_FALSE. Any message that is not a key message is always dispatched.
    if (message->message == platform::WM_KEYDOWN || message->message == platform::WM_KEYUP) {
        const auto key = static_cast<uint32_t>(message->wParam);
        bool editing = false;
        for (uint32_t editingKey : kEditingKeys) {
            editing = editing || key == editingKey;
        }
        // Copy, paste and cut.
        const bool control = (platform::GetKeyState(platform::VK_CONTROL) & 0x8000) != 0;
        // Ctrl counts as held when the high bit of its key state is set. For example, holding Ctrl
        // while 'V' goes down makes the message dispatched to the toolbar.
        editing = editing || (control && (key == 'C' || key == 'V' || key == 'X'));
        if (!editing) {
            return platform::S_FALSE;
        }
    }
    // The message is translated before it is dispatched, and S_OK tells the caller it was handled
    // here.
    platform::TranslateMessage(*message);
    platform::DispatchMessage(*message);
    return platform::S_OK;
}

platform::HRESULT IEHookC::GetWindow(platform::WindowHandle* window) {
    // Gives the toolbar window, which is null before a toolbar exists; the result is S_OK either
    // way.
    if (window != nullptr) {
        *window = toolbarWindow_;
    }
    return platform::S_OK;
}

platform::HRESULT IEHookC::ContextSensitiveHelp(bool) {
    return platform::E_NOTIMPL;
}

platform::HRESULT IEHookC::ShowDW(bool show) {
    if (toolbarWindow_ != nullptr) {
        platform::ShowWindow(toolbarWindow_, show);
    }
    return platform::S_OK;
}

platform::HRESULT IEHookC::CloseDW(uint32_t) {
    // Closing only hides the toolbar; its windows are destroyed when the site is let go.
    ShowDW(false);
    return platform::S_OK;
}

platform::HRESULT IEHookC::ResizeBorderDW(const platform::BorderRectC*, platform::UnknownI*, bool) {
    return platform::E_NOTIMPL;
}

// Fills only the parts the caller's mask asks for. For example, DBIM_MINSIZE with DBIM_ACTUAL
// gives {80, 22} for both. The background colour bit is always cleared from the mask.
platform::HRESULT IEHookC::GetBandInfo(uint32_t, uint32_t, platform::DeskBandInfoC* info) {
    if (info == nullptr) {
        return platform::E_INVALIDARG;
    }
    if ((info->mask & platform::DBIM_MINSIZE) != 0) {
        info->minSize = {kMinBandWidth, kBandHeight};
    }
    if ((info->mask & platform::DBIM_MAXSIZE) != 0) {
        info->maxSize = {-1, kBandHeight};
    }
    if ((info->mask & platform::DBIM_INTEGRAL) != 0) {
        info->integral = {1, 1};
    }
    if ((info->mask & platform::DBIM_ACTUAL) != 0) {
        info->actual = {kMinBandWidth, kBandHeight};
    }
    if ((info->mask & platform::DBIM_TITLE) != 0) {
        info->title.clear();
    }
    if ((info->mask & platform::DBIM_MODEFLAGS) != 0) {
        info->modeFlags = platform::DBIMF_USECHEVRON;
    }
    info->mask &= ~platform::DBIM_BKCOLOR;
    return platform::S_OK;
}

// No names are known, so every lookup gives DISPID_UNKNOWN and fails.
platform::HRESULT IEHookC::GetIDsOfNames(const std::string&, platform::DISPID* id) {
    if (id != nullptr) {
        *id = platform::DISPID_UNKNOWN;
    }
    return platform::DISP_E_UNKNOWNNAME;
}

platform::HRESULT IEHookC::Invoke(platform::DISPID id, uint16_t, platform::DispParamsC* params,
                                  platform::VariantC*) {
    if (params == nullptr) {
        return platform::E_INVALIDARG;
    }
    // navigated_ is set on the first NavigateComplete2 even when there is no toolbar, so later
    // ones never count for this band.
    if (id == platform::DISPID_NAVIGATECOMPLETE2 && !navigated_) {
        navigated_ = true;
        // Without a toolbar there is nothing to show: the first run is kept for a band that
        // has one.
        if (ToolBarI* toolbar = context_.GetToolBar()) {
            platform::HKEY root = nullptr;
            std::string key;
            std::string valueName;
            context_.GetSettingsKey(&root, &key, &valueName);
            // IsFirstRun records the run as it answers true, so the band is shown once per user
            // across all bands.
            if (IsFirstRun(root, key)) {
                toolbar->ShowBand(context_.GetClsid());
            }
        }
    } else if (id == platform::DISPID_ONQUIT) {
        context_.Unload();
    }
    // Every event is answered with S_OK, whether it was handled or not.
    return platform::S_OK;
}

}  // namespace host
