// The steps a person takes on the browser window, from the program's thread: pressing a toolbar
// command, pressing keys on the page, filling a page's field, clicking a page's element, choosing
// an entry of an element's context menu. Each is carried out on the window's thread
// (WindowThreadCallC) with the messages it leads to; what goes wrong is written to the standard
// error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/browser/browser_options.h"
#include "platform/base/thread_checker.h"
#include "platform/base/window_handle.h"

namespace platform {
class WebBrowserI;
}

namespace apps {

class DialogAnswersC;

// The window of the browser program and how the program reaches its thread.
struct WindowReachC {
    // The window's browser, for work that runs on the window's thread (through `call`).
    platform::WebBrowserI& GetBrowser() const {
        windowThread.AssertCurrent();
        return *browser;
    }

    platform::WindowHandle frame = nullptr;
    platform::WindowHandle call = nullptr;  // WindowThreadCallC's window
    platform::WebBrowserI* browser FM_GUARDED_BY(windowThread) = nullptr;
    // The window's thread: the first that asks for the browser, which only work run through
    // `call` does.
    const platform::ThreadCheckerC windowThread{platform::ThreadCheckerC::Binding::kFirstCheck};
};

struct StepTimingC {
    uint32_t pollMs = 200;          // between two looks at a page or a window
    uint32_t windowWaitMs = 10000;  // for a page to load or a window to appear
};

// False when the step could not be taken, or a dialog it opened could not be answered as the
// command line asked.
bool TakeStep(const WindowReachC& window, const BrowserStepC& step, DialogAnswersC& agent,
              const StepTimingC& timing);

// Writes each notice of the agent (DialogAnswersC::TakeNotices) to the standard error.
void PrintNotices(const std::vector<std::string>& notices);

// Waits until the page and its frames have loaded; false when the time ran out or the window
// was closed.
bool WaitForPage(const WindowReachC& window, const StepTimingC& timing);

}  // namespace apps
