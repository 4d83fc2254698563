// The web browser object: one per browser window, and one per frame of the page it shows.
// It belongs to the thread that made it (the window's thread); calls from other threads are
// refused with RPC_E_WRONG_THREAD (other threads reach a browser window through
// browser_window_list.h). Its events come through its connection point container
// (ConnectionPointContainerI, for WebBrowserEventsI, see web_browser_events.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/window_handle.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"

namespace platform {

class BrowserDocumentC;
class TravelLogC;

enum ReadyState : int32_t {
    READYSTATE_UNINITIALIZED = 0,  // nothing was loaded yet
    READYSTATE_LOADING = 1,        // a navigation runs and its document is not in place yet
    READYSTATE_LOADED = 2,
    READYSTATE_INTERACTIVE = 3,  // the document is in place, its frames are still loading
    READYSTATE_COMPLETE = 4,
};

// The browser's dispatch interface names no members: its automation goes through the
// operations below.
class WebBrowserI : public DispatchI {
public:
    // {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
    static constexpr IID kIid = {
        0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
    using BaseI = DispatchI;

    // Starts loading an address (see page_loader.h for the addresses a browser loads) into
    // this browser, or into the frame of this browser's page whose name is `targetFrame` (empty
    // or "_self": this browser; "_top": the top-level browser). The navigation runs while the
    // thread handles its messages and fires its events then; a newer navigation of the same
    // browser ends an older one that is still running. E_INVALIDARG for an address that no
    // loader takes or a frame name that names no frame; RPC_E_WRONG_THREAD; E_FAIL after Quit.
    virtual HRESULT Navigate2(const std::string& address, uint32_t flags,
                              const std::string& targetFrame) = 0;
    // Navigates to the entry before (or after) the current one of the travel log; E_FAIL when
    // there is none. Top-level browsers only.
    virtual HRESULT GoBack() = 0;
    virtual HRESULT GoForward() = 0;

    virtual HRESULT GetReadyState(ReadyState* state) = 0;
    // The address of the document shown; empty before the first one.
    virtual HRESULT GetLocationURL(std::string* address) = 0;
    // The title of the document shown, or its address when it has none.
    virtual HRESULT GetLocationName(std::string* name) = 0;
    // The document shown; S_FALSE and null before the first one.
    virtual HRESULT GetDocument(ComPtrC<BrowserDocumentC>* document) = 0;
    // The back and forward entries of the window; E_NOINTERFACE (and null) for a frame's
    // browser. The log belongs to the browser and lives as long as it.
    virtual HRESULT GetTravelLog(TravelLogC** log) = 0;

    // The browser window's top-level frame window (the frame's browser gives its top-level
    // browser's); it holds the view window (class "Internet Explorer_Server") that shows the
    // page.
    virtual HRESULT GetWindow(WindowHandle* window) = 0;
    // The size of the area that shows the page.
    virtual HRESULT SetClientSize(int32_t width, int32_t height) = 0;
    virtual HRESULT GetClientSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT SetVisible(bool visible) = 0;
    virtual HRESULT GetVisible(bool* visible) = 0;

    // Shows (or hides) the band of the component class `classId` (its class id as text, in
    // braces) in the browser windows, and remembers that for the windows opened later
    // (browser_bars.h). E_INVALIDARG for a text that is no class id; E_FAIL when it cannot be
    // remembered.
    virtual HRESULT ShowBrowserBar(const std::string& classId, bool show) = 0;

    // Fires OnQuit, takes the window off the list of open browser windows, lets go of the
    // document, the sinks and the windows. Later navigations fail. Top-level browsers only
    // (E_FAIL for a frame's).
    virtual HRESULT Quit() = 0;

protected:
    ~WebBrowserI() = default;
};

}  // namespace platform
