// What the browser program does with a window whose page has loaded: presses the commands asked
// for (Play for the main job), follows a download they started to its end with its progress on
// the standard output, prints the gallery's folder and description file, and prints the
// toolbar and the Download Manager when asked.
#pragma once

#include <cstdint>

#include "apps/browser/browser_options.h"
#include "platform/base/window_handle.h"

class DialogAnswersC;
namespace platform {
class WebBrowserI;
}

struct DriveTimingC {
    uint32_t pollMs = 200;          // between two looks at the download's progress
    uint32_t windowWaitMs = 10000;  // for the Download Manager window to appear
};

// `call` runs work on the window's thread (WindowThreadCallC), where `browser` is used. Gives
// the exit code: 0 done,
// 1 a command could not be pressed, a dialog could not be answered as asked, Play started no
// download, or the download was stopped or stored no file.
int DriveWindow(platform::WindowHandle frame, platform::WindowHandle call,
                platform::WebBrowserI* browser, const BrowserOptionsC& options,
                DialogAnswersC& agent, DriveTimingC timing = {});
