// What the browser program does with a window whose page has loaded: takes the steps asked for
// (Play for the main job), follows a download they or the page started to its end (progress,
// then the gallery's folder and description file), and prints the toolbar, the page and the
// Download Manager when asked.
#pragma once

#include <string>

#include "apps/browser/browser_options.h"
#include "apps/browser/download_summary.h"
#include "apps/browser/window_steps.h"

namespace apps {

class DialogAnswersC;

// The page that the window showed once it had loaded, as the program saw it then.
struct LoadedPageC {
    std::string address;
    ShownPageC shown;  // its refresh; where the window went on to is found at the end
};

// Gives the exit code: 0 done, 1 a step could not be taken, a dialog could not be answered as
// asked, Play (or the page, with --wait-for-download) started no download, or the download was
// stopped or stored no file; 128 + the signal's number when a signal stopped the download.
int DriveWindow(const WindowReachC& window, const BrowserOptionsC& options, DialogAnswersC& agent,
                const LoadedPageC& loaded, StepTimingC timing = {});

}  // namespace apps
