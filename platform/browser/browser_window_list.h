// The process's list of open browser windows: every top-level browser from its creation to its
// Quit, known by its frame window. Other threads reach a browser window only through here:
// their requests run on the window's own thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/window_handle.h"
#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"

namespace platform {

class WebBrowserC;

class BrowserWindowListC {
public:
    // Runs on the thread of every window that Open makes, before it navigates (the browser
    // program loads its toolbars there).
    using OpenedHandlerF = std::function<void(WebBrowserC& browser)>;

    // The frame windows of the open browser windows, in the order they opened. Any thread.
    static std::vector<WindowHandle> GetWindows();

    // The browser of an open browser window, on that window's own thread; null on any other
    // thread and for any other window.
    static ComPtrC<WebBrowserC> GetBrowser(WindowHandle frame);

    // Any thread: runs Navigate2 (no flags, no target frame) or Quit on the window's thread and
    // gives its result. The caller waits for it, handling the messages sent to its own thread
    // meanwhile. E_INVALIDARG when the window is no open browser window (or it closes first).
    // A window of Open quits once its thread is back in its own message loop (the request may
    // come while a loop of the window's bands runs); a caller on another thread waits for that.
    static HRESULT Navigate(WindowHandle frame, const std::string& address);
    static HRESULT Quit(WindowHandle frame);

    // Opens a new, visible browser window on a thread of its own, which runs the window's
    // messages until a quit request ends its loop and then quits it; navigates it to the address
    // unless that is empty. Gives its frame window once it is open (the navigation runs on), null
    // when it could not be made.
    static WindowHandle Open(const std::string& address);

    // Sets the handler that Open runs (process-wide; an empty function removes it).
    static void SetOpenedHandler(OpenedHandlerF handler);

private:
    friend class WebBrowserC;

    // For browsers, on their own thread, when they are made and when they quit.
    static void Add(WindowHandle frame, WebBrowserC* browser);
    static void Remove(WindowHandle frame);
};

}  // namespace platform
